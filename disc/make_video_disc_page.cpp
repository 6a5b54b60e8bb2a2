/*
 * Runs the video page's Burn. MakeVideoDisc first checks that there are rows. For a burn it then
 * checks the media fit and asks about erasing; for ISO or folder output it asks for a folder. It
 * then marks the project as video and sets up the report. RunBurnWindow shows the burn window
 * modally with the request's settings, and ReportOutcome finishes the report and shows failures in
 * an error box.
 */
#include "disc/make_video_disc_page.h"

#include "base/status.h"
#include "disc/burn_data_disc_page.h"
#include "disc/burn_iso_process_wnd.h"
#include "disc/disc_box_wnd.h"
#include "reports/report_writer.h"

namespace ziduvo::disc {

namespace {

bool FitsChosenMedia(const VideoDiscRequest& request) {
  // With no recorder or no media-type row, the media counts as not fitting, and the burn stops
  // with the warning box.
  if (!request.recorder || !request.mediaCapacity) return false;
  uint64_t total = 0;
  for (const ProjectItem& item : request.project->items) total += item.sizeBytes;
  // Only project items are summed against the selected row's capacity. For example, 3,000,000,000
  // plus 1,500,000,000 bytes gives 4,500,000,000, which fits the 4,692,251,770-byte DVD row.
  return total <= *request.mediaCapacity;
}


struct WindowOutcome {
  int32_t result = 0;
  std::string resultPath;
};

WindowOutcome RunBurnWindow(const VideoDiscRequest& request, const std::string& outputFolder, bool eraseFirst) {
  auto* window = new CBurnISOProcessWnd(*request.messages, *request.burnWindowTexts);
  window->project = request.project;
  window->isoType = request.isoType;
  window->closeMedia = request.closeMedia ? 1 : 0;
  window->ejectWhenDone = request.eject ? 1 : 0;
  window->volumeLabel = request.volumeLabel;
  window->recorder = request.recorder;
  window->eraseFirst = eraseFirst;
  window->mode = request.outputType;
  window->outputFolder = outputFolder;
  window->videoWorkFolder = request.workFolder;
  window->videoTools = request.tools;
  window->Create(request.owner, CBurnISOProcessWnd::kWidth, CBurnISOProcessWnd::kHeight);
  window->ShowModal();
  // The result and path are copied out before Delete ends the window.
  WindowOutcome outcome{window->result, window->resultPath};
  window->Delete();
  return outcome;
}

const char* InfoTitleKey(int32_t outputType) {
  switch (outputType) {
    case CBurnISOProcessWnd::kModeIsoFile: return "REVAreded";
    case CBurnISOProcessWnd::kModeDvdFolder: return "DVDFolderBurned";
    default: return "DVDDiscBurned";
  }
}

void ReportOutcome(const VideoDiscRequest& request, const WindowOutcome& outcome) {
  Catalogue::Section& messages = *request.messages;
  CReportWriter* report = request.reports;
  if (report) {
    // The report's location is set only when the window produced a path.
    if (!outcome.resultPath.empty()) report->SetFileLocation(outcome.resultPath);
    report->MarkFinished();
    report->ClearObjects();
  }
  if (outcome.result == 0) {
    // A success without a report shows no box.
    if (!report) return;
    WriteCompletedDiscReport(*report, messages, InfoTitleKey(request.outputType), request.rows);
    return;
  }
  const std::string text = VideoDiscFailureText(messages, outcome.result);
  if (report) FillFailedDiscReport(*report, messages, text);
  ShowDiscBox(request.owner, messages, {ui::kBoxError, text, 450, 180});
}

}  // namespace

std::string VideoDiscFailureText(Catalogue::Section& messages, int32_t result) {
  switch (result) {
    case kMediaNotBlank: return Catalogue::text(messages, "MSG0602");
    case kMediaNotSupported: return Catalogue::text(messages, "MSG0603");
    case kImageUnavailable: return Catalogue::text(messages, "MSG0608");
    // This result shows the generic failure text followed by a second line.
    case kAuthoredFolderEmpty: return Catalogue::text(messages, "MSG0615") + "\r\n" + Catalogue::text(messages, "MSG0627");
    default: return Catalogue::text(messages, "MSG0615");
  }
}

std::optional<int32_t> MakeVideoDisc(const VideoDiscRequest& request) {
  Catalogue::Section& messages = *request.messages;
  if (request.rows.empty()) {
    ShowDiscBox(request.owner, messages, {ui::kBoxInformation, Catalogue::text(messages, "MSG0203"), 300, 170});
    return std::nullopt;
  }
  // Only output type 1 burns; types 2 and 3 skip the media checks and need a folder instead.
  const bool burn = request.outputType == CBurnISOProcessWnd::kModeBurn;
  bool eraseFirst = false;
  if (burn) {
    if (!FitsChosenMedia(request)) {
      ShowDiscBox(request.owner, messages, {ui::kBoxWarning, Catalogue::text(messages, "MSG0208"), 400, 170});
      return std::nullopt;
    }
    // A false return stops without a box. eraseFirst carries the user's choice on to the window.
    if (!AskToEraseWrittenDisc(request.owner, messages, request.recorder->uniqueId, &eraseFirst)) return std::nullopt;
  }
  std::string outputFolder;
  if (!burn) {
    outputFolder = request.pickFolder ? request.pickFolder() : "";
    if (outputFolder.empty()) return std::nullopt;
  }
  // The project is marked as video before the report and the window read it.
  request.project->kind = kVideoProject;
  if (request.reports)
    SetUpDiscReport(*request.reports, messages, "ZiduvoDVD", request.isoType, request.rows.size(),
                    request.recorder ? request.recorder->displayName : "");
  const WindowOutcome outcome = RunBurnWindow(request, outputFolder, eraseFirst);
  ReportOutcome(request, outcome);
  // The window's result is returned even when it is a failure; nullopt means a check stopped the
  // command before the window opened.
  return outcome.result;
}

}  // namespace ziduvo::disc
