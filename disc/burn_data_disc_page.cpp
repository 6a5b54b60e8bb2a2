/*
 * Runs the data-disc burn of the creator page and fills its report. BurnDataDisc checks, in order,
 * that the compilation has rows, that it fits the chosen media and the disc in the drive, and that
 * a written disc may be erased. It stops with a message box and no result at the first check that
 * fails. Otherwise it marks the project as a data project, sets up the report, runs the modal burn
 * window, and passes the window's result to ReportOutcome. The report helpers are shared with the
 * other disc page.
 */
#include "disc/burn_data_disc_page.h"

#include <algorithm>

#include "base/status.h"
#include "disc/burn_iso_process_wnd.h"
#include "disc/disc_box_wnd.h"
#include "reports/report_writer.h"

namespace ziduvo::disc {

namespace {

// Sum of the items' sizes; an empty project gives 0.
uint64_t CompilationBytes(const DiscProject& project) {
  uint64_t total = 0;
  for (const ProjectItem& item : project.items) total += item.sizeBytes;
  return total;
}

// The compilation must fit the chosen media type and, when the drive can tell, the disc in it:
// a CD in a drive that also writes DVDs is no 4.7 GB disc.
bool FitsChosenMedia(const DataDiscRequest& request) {
  // Having no recorder or no media row selected counts as not fitting.
  if (!request.recorder || !request.mediaCapacity) return false;
  const uint64_t total = CompilationBytes(*request.project);
  if (total > *request.mediaCapacity) return false;
  const uint64_t disc = GetMediaCapacityBytes(request.recorder->uniqueId);
  // A drive that reports 0 counts as unable to tell, so only the media type limits. Otherwise both
  // limits apply: 800 MB fails against a 700 MB disc even when the media type allows 4.7 GB.
  return disc == 0 || total <= disc;
}


// The window is allocated, run modally and read, then released through Delete(). The fields set
// here are what its worker thread burns with.
int32_t RunBurnWindow(const DataDiscRequest& request, bool eraseFirst) {
  auto* window = new CBurnISOProcessWnd(*request.messages, *request.burnWindowTexts);
  window->project = request.project;
  window->isoType = request.isoType;
  window->closeMedia = request.closeMedia ? 1 : 0;
  window->ejectWhenDone = request.eject ? 1 : 0;
  window->volumeLabel = request.volumeLabel;
  window->recorder = request.recorder;
  window->eraseFirst = eraseFirst;
  window->Create(request.owner, CBurnISOProcessWnd::kWidth, CBurnISOProcessWnd::kHeight);
  window->ShowModal();
  const int32_t result = window->result;
  window->Delete();
  return result;
}

void ReportOutcome(const DataDiscRequest& request, int32_t result) {
  Catalogue::Section& messages = *request.messages;
  CReportWriter* report = request.reports;
  if (report) {
    // Marked finished, and any earlier objects cleared, before either outcome adds its own
    // objects.
    report->MarkFinished();
    report->ClearObjects();
  }
  if (result == 0) {
    // Without a report, a success shows nothing more.
    if (!report) return;
    WriteCompletedDiscReport(*report, messages, "CDDiscBurned", request.rows);
    return;
  }
  // A failure always shows the message box. The report, when there is one, is filled but not
  // written here.
  const std::string text = Catalogue::text(messages, DataBurnFailureMessage(result));
  if (report) FillFailedDiscReport(*report, messages, text);
  ShowDiscBox(request.owner, messages, {ui::kBoxError, text, 380, 170});
}

}  // namespace

const char* DataBurnFailureMessage(int32_t result) {
  switch (result) {
    case kMediaNotBlank: return "MSG0602";
    case kMediaNotSupported: return "MSG0603";
    case kImageUnavailable: return "MSG0608";
    default: return "MSG0616";
  }
}

const char* IsoTypeReportKey(int32_t isoType) {
  switch (isoType) {
    case kIsoTypeJoliet: return "Joliet";
    case kIsoTypeIso9660: return "Iso9660";
    case kIsoTypeUdf: return "Isoudf";
    default: return nullptr;
  }
}

bool AskToEraseWrittenDisc(ui::WindowImplBase* owner, Catalogue::Section& messages, const std::string& recorderId,
                           bool* erase) {
  // 0 (blank) goes on with no question. 1 (written) goes on only if the user answers OK, and the
  // answer is stored in *erase. Any other value informs the user and stops.
  switch (CheckMediaBlank(recorderId)) {
    case 0:
      // *erase is left untouched, so the caller's initial value stands.
      return true;
    case 1:
      *erase = ShowDiscBox(owner, messages, {ui::kBoxQuestion, Catalogue::text(messages, "MSG0610"), 380, 170, true}) ==
               ui::kCloseOk;
      return *erase;
    default:
      ShowDiscBox(owner, messages, {ui::kBoxInformation, Catalogue::text(messages, "MSG0612"), 380, 170});
      return false;
  }
}

void SetUpDiscReport(CReportWriter& report, Catalogue::Section& messages, const char* actionKey, int32_t isoType,
                     size_t rows, const std::string& location) {
  report.LoadTemplate("ReportTheme/iso-ziduvo.html");
  report.SetAction(Catalogue::text(messages, actionKey));
  // Only the three known ISO types set a backup type; other values leave it unset.
  if (const char* key = IsoTypeReportKey(isoType)) report.SetBackupType(Catalogue::text(messages, key));
  report.itemCount = static_cast<int>(rows);
  report.SetFileLocation(location);
  report.MarkStarted();
}

void WriteCompletedDiscReport(CReportWriter& report, Catalogue::Section& messages, const char* infoTitleKey,
                              const std::vector<std::string>& rows) {
  report.SetState(Catalogue::text(messages, "Completed"));
  report.SetErrors(Catalogue::text(messages, "None"));
  report.SetInfoTitle(Catalogue::text(messages, infoTitleKey));
  report.SetObjectTitle(Catalogue::text(messages, "Object"));
  for (const std::string& row : rows) report.AddObject(row);
  // Only completed reports are written by these helpers.
  report.WriteReport("iso-ziduvo.html");
}

void FillFailedDiscReport(CReportWriter& report, Catalogue::Section& messages, const std::string& failure) {
  report.SetState(Catalogue::text(messages, "NotCompleted"));
  report.SetErrors(Catalogue::text(messages, "Error"));
  report.SetInfoTitle(Catalogue::text(messages, "BurnDVDFailed"));
  report.SetObjectTitle(Catalogue::text(messages, "Hint"));
  report.AddObject(failure);
}

std::optional<int32_t> BurnDataDisc(const DataDiscRequest& request) {
  Catalogue::Section& messages = *request.messages;
  // An empty compilation stops before any drive is queried.
  if (request.rows.empty()) {
    ShowDiscBox(request.owner, messages, {ui::kBoxInformation, Catalogue::text(messages, "MSG0617"), 300, 170});
    return std::nullopt;
  }
  if (!FitsChosenMedia(request)) {
    ShowDiscBox(request.owner, messages, {ui::kBoxWarning, Catalogue::text(messages, "MSG0208"), 400, 170});
    return std::nullopt;
  }
  bool eraseFirst = false;
  // recorder is not null here, because FitsChosenMedia returns false for a null one.
  if (!AskToEraseWrittenDisc(request.owner, messages, request.recorder->uniqueId, &eraseFirst)) return std::nullopt;
  // Set before the window runs, since the window's job takes the video path when kind is
  // kVideoProject.
  request.project->kind = kDataProject;
  if (request.reports)
    SetUpDiscReport(*request.reports, messages, "ZiduvoCD", request.isoType, request.rows.size(),
                    request.recorder->displayName);
  const int32_t result = RunBurnWindow(request, eraseFirst);
  ReportOutcome(request, result);
  return result;
}

}  // namespace ziduvo::disc
