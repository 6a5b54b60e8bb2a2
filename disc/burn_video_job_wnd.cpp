// The burn window's video job: converting, authoring, then the disc, an ISO file or a folder.
#include "base/paths.h"
#include "base/status.h"
#include "disc/burn_iso_process_wnd.h"
#include "platform/shell/shell_open.h"
#include "tools/video_disc_job.h"

namespace ziduvo::disc {

namespace {

// The writing stage has two titles: the disc burn gets its own, and the ISO file and DVD folder
// modes share the other.
const char* TitleFor(tools::VideoDiscStage stage, int32_t mode) {
  switch (stage) {
    case tools::VideoDiscStage::kTranscoding: return "MSG0620";
    case tools::VideoDiscStage::kAuthoring: return "MSG0621";
    case tools::VideoDiscStage::kWriting: break;
  }
  return mode == CBurnISOProcessWnd::kModeBurn ? "MSG0622" : "MSG0624";
}

}  // namespace

int CBurnISOProcessWnd::RunVideoJob() {
  tools::VideoDiscJob job;
  job.mode = mode;
  job.outputFolder = outputFolder;
  job.workParent = videoWorkFolder;
  job.tools = videoTools;
  job.isoType = isoType;
  job.volumeLabel = volumeLabel;
  job.eject = ejectWhenDone != 0;
  job.closeMedia = closeMedia != 0;
  if (recorder != nullptr) job.recorderId = recorder->uniqueId;
  job.window = [this](mastering::WriteAction action, const WriteProgress& progress) { return OnWriterStep(action, progress); };
  // The job calls this at its disc check: a quick erase first if the page asked, its failure
  // returned as is, then the wait for a fitting disc, where a declined retry becomes kCancelled.
  job.checkDisc = [this] {
    if (eraseFirst) {
      if (HRESULT erased = QuickEraseMedia(recorder->uniqueId, &error); erased != 0) return erased;
    }
    return WaitForFittingDisc() ? 0 : kCancelled;
  };
  // Starts at transcoding, so a job that fails before any onStage call counts as failing before
  // writing and closes like a cancel.
  tools::VideoDiscStage reached = tools::VideoDiscStage::kTranscoding;
  job.onStage = [this, &reached](tools::VideoDiscStage stage) {
    reached = stage;
    PostTitle(TitleFor(stage, mode));
  };
  job.progress = &ReportBurnProgress;
  job.context = this;

  tools::VideoDiscOutcome outcome;
  tools::RunVideoDiscJob(*project, job, &outcome);
  result = outcome.status;
  error = outcome.error;
  resultPath = outcome.resultPath;
  if (result == kCancelled) return kCloseCancelled;
  // On success the shell opens the output folder for an ISO file, and the result path itself
  // otherwise.
  if (result == 0 && !resultPath.empty()) shell::ShellOpen(mode == kModeIsoFile ? outputFolder : resultPath);
  // A job that failed before writing ends like a cancel; a failed write ran to its end.
  return result != 0 && reached != tools::VideoDiscStage::kWriting ? kCloseCancelled : kCloseDone;
}

}  // namespace ziduvo::disc
