#include "disc/burn_iso_process_wnd.h"

#include <algorithm>

#include "base/format.h"
#include "disc/data_writer.h"
#include "disc/disc_box_wnd.h"
#include "platform/winsys/ui_thread.h"
#include "ui/message_box.h"
#include "ui/progress.h"

namespace ziduvo::disc {

namespace {

constexpr int64_t kSectorBytes = 2048;
// A speed measured over less time than this jumps about too much to show.
constexpr auto kSpeedSettleTime = std::chrono::milliseconds(500);

int32_t ClampPercent(int64_t percent) { return static_cast<int32_t>(std::clamp<int64_t>(percent, 0, 100)); }

}  // namespace

CBurnISOProcessWnd::CBurnISOProcessWnd(Catalogue::Section& messages, const Catalogue::Section& windowTexts)
    : messages_(messages), windowTexts_(windowTexts) {}

CBurnISOProcessWnd::~CBurnISOProcessWnd() {
  if (worker_.joinable()) worker_.join();
}

std::string CBurnISOProcessWnd::Text(const std::string& key) { return Catalogue::text(messages_, key); }

// The user's locale was set once when the display opened; setting it here, with other threads
// running, would race with them.
void CBurnISOProcessWnd::InitWindow() {
  cancel_ = false;
  ApplySection(windowTexts_);
  stage_ = FindControl("Stage");
  title_ = FindControl("Title");
  percent_ = FindControl("percent");
  speed_ = FindControl("speed");
  progress_ = dynamic_cast<ui::Progress*>(FindControl("progress"));
}

void CBurnISOProcessWnd::Prepare() {
  if (stage_) stage_->SetText(Text("WaitMoment"));
  worker_ = std::thread([this] { WorkerMain(); });
}

// ---------------------------------------------------------------------------------------------
// The worker.

void CBurnISOProcessWnd::WorkerMain() {
  resultPath.clear();
  int code = kCloseDone;
  if (project != nullptr && (recorder != nullptr || mode != kModeBurn)) code = RunJob();
  // The last act: after this the window may join the thread and close.
  PostMessage(kMsgBurnJobDone, static_cast<uintptr_t>(code));
}

int CBurnISOProcessWnd::RunJob() {
  if (project->kind == kVideoProject) return RunVideoJob();
  return RunDataJob();
}


int CBurnISOProcessWnd::RunDataJob() {
  const std::string& id = recorder->uniqueId;
  if (eraseFirst) {
    // Erasing takes a while on a real disc: it runs here, not on the user-interface thread.
    if (HRESULT erased = QuickEraseMedia(id, &error); erased != 0) {
      result = erased;
      return kCloseDone;
    }
  }
  if (!WaitForFittingDisc()) {
    result = kCancelled;
    return kCloseCancelled;
  }
  PostTitle("MSG0623");
  result = BurnProject(
      *project, isoType, volumeLabel, id, ejectWhenDone != 0, closeMedia != 0, this, &ReportBurnProgress,
      [this](mastering::WriteAction action, const WriteProgress& progress) { return OnWriterStep(action, progress); },
      &error);
  return result == kCancelled ? kCloseCancelled : kCloseDone;
}

bool CBurnISOProcessWnd::WaitForFittingDisc() {
  for (;;) {
    if (cancel_) return false;
    if (FitsOnMedia(*project, recorder->uniqueId)) return true;
    // Declining to retry ends the job like a cancel: nothing was written.
    if (AskFromWorker("MSG0611") != ui::kCloseOk) return false;
  }
}

int CBurnISOProcessWnd::AskFromWorker(const std::string& messageId) {
  int answer = ui::kCloseNotOk;
  winsys::RunOnUiThreadAndWait([&] {
    answer = ShowDiscBox(this, messages_, {ui::kBoxQuestion, Text(messageId), 380, 170, false});
  });
  return answer;
}

void CBurnISOProcessWnd::PostTitle(const std::string& messageId) {
  {
    std::lock_guard<std::mutex> hold(pendingMutex_);
    pending_.title = messageId;
  }
  PostRefresh();
}

void CBurnISOProcessWnd::PostPercent(int32_t percent) {
  {
    std::lock_guard<std::mutex> hold(pendingMutex_);
    pending_.percent = percent;
  }
  PostRefresh();
}

// The writer's thread must never wait for the user: the answer comes from the cancel flag at
// once, and the step is shown when the user-interface thread gets to it.
intptr_t CBurnISOProcessWnd::OnWriterStep(mastering::WriteAction action, const WriteProgress& progress) {
  if (cancel_) return 0;
  {
    std::lock_guard<std::mutex> hold(pendingMutex_);
    pending_.write.emplace(action, progress);
  }
  PostRefresh();
  return 1;
}

// One refresh message at a time, however fast the worker reports.
void CBurnISOProcessWnd::PostRefresh() {
  if (!refreshPosted_.exchange(true)) PostMessage(kMsgBurnRefresh);
}

int32_t CBurnISOProcessWnd::ReportBurnProgress(void* window, int32_t percent) {
  auto* self = static_cast<CBurnISOProcessWnd*>(window);
  if (self == nullptr) return 0;
  if (self->cancel_) return kCancelled;
  percent = ClampPercent(percent);
  if (winsys::IsUiThread()) self->ShowPercent(percent);
  else self->PostPercent(percent);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The user-interface thread.

void CBurnISOProcessWnd::ApplyPending() {
  refreshPosted_ = false;
  Pending now;
  {
    std::lock_guard<std::mutex> hold(pendingMutex_);
    std::swap(now, pending_);
  }
  if (now.title && title_) title_->SetText(Text(*now.title));
  if (now.percent) ShowPercent(*now.percent);
  if (now.write) OnWriteProgress(now.write->first, now.write->second);
}

void CBurnISOProcessWnd::ShowPercent(int32_t percent) {
  percent = ClampPercent(percent);
  if (percent_) percent_->SetText(Text("MSG0201") + " " + std::to_string(percent) + "%");
  if (progress_) progress_->SetValue(percent);
}

intptr_t CBurnISOProcessWnd::OnWriteProgress(mastering::WriteAction action, const WriteProgress& progress) {
  int32_t answer = 0;
  if (action == mastering::WriteAction::kWritingData) {
    if (progress.sectorCount > 0) {
      int64_t done = int64_t{progress.lastWrittenLba} - progress.startLba;
      answer = ReportBurnProgress(this, ClampPercent(done * 100 / progress.sectorCount));
    } else if (cancel_) {
      answer = kCancelled;
    }
  } else if (action == mastering::WriteAction::kCompleted) {
    answer = ReportBurnProgress(this, 100);
  }
  if (answer == 0 && winsys::IsUiThread()) ShowSpeedAndTimeLeft(action, progress);
  return answer == 0 ? 1 : 0;
}

// Speed from this window's own clock over the sectors written since the first step seen; the
// time left is the writer's estimate.
void CBurnISOProcessWnd::ShowSpeedAndTimeLeft(mastering::WriteAction action, const WriteProgress& progress) {
  if (!speed_) return;
  using mastering::WriteAction;
  if (action == WriteAction::kCompleted) {
    speed_->SetText("");
    return;
  }
  if (action != WriteAction::kWritingData && action != WriteAction::kFinalization) return;
  std::string text;
  if (action == WriteAction::kWritingData && progress.sectorCount > 0) {
    const auto now = std::chrono::steady_clock::now();
    const int64_t written = std::max<int64_t>(0, int64_t{progress.lastWrittenLba} - progress.startLba + 1);
    if (!writeStart_) {
      writeStart_ = now;
      writeStartSectors_ = written;
    }
    const auto spent = now - *writeStart_;
    if (spent >= kSpeedSettleTime) {
      const double seconds = std::chrono::duration<double>(spent).count();
      const auto bytesPerSecond = static_cast<int64_t>(double(written - writeStartSectors_) * kSectorBytes / seconds);
      text = Text("WriteSpeed") + " " + FormatSize(bytesPerSecond) + "/s   ";
    }
  }
  text += progress.remainingTime > 0 ? Text("MSG0305") + " " + FormatDuration(progress.remainingTime)
                                     : Text("MSG0304");
  speed_->SetText(text);
}

void CBurnISOProcessWnd::OnClick(ui::TNotifyUI& msg) {
  if (!msg.sender) return;
  const std::string& name = msg.sender->Name();
  if (name == "closebtn" || name == "BtnCancel") AskCancel();
  else CPopUpWnd::OnClick(msg);
}

void CBurnISOProcessWnd::SetButtonsEnabled(bool enabled) {
  for (const char* name : {"closebtn", "BtnCancel"})
    if (ui::Control* button = FindControl(name)) button->SetEnabled(enabled);
}

// No lock is held while the question is open: the job goes on meanwhile, and a job that ends
// first takes the question away.
void CBurnISOProcessWnd::AskCancel() {
  if (cancelQuestion_ || cancel_ || doneCode_) return;
  SetButtonsEnabled(false);
  ui::CMessageBox box;
  cancelQuestion_ = &box;
  int answer = ShowDiscBox(box, this, messages_, {ui::kBoxQuestion, Text("MSG0204"), 380, 170, true});
  cancelQuestion_ = nullptr;
  if (doneCode_) {
    Close(*doneCode_);
    return;
  }
  if (answer == ui::kCloseOk) cancel_ = true;
  else SetButtonsEnabled(true);
}

void CBurnISOProcessWnd::OnJobDone(int closeCode) {
  if (worker_.joinable()) worker_.join();
  ApplyPending();
  doneCode_ = closeCode;
  if (cancelQuestion_) {
    cancelQuestion_->Close(ui::kCloseNotOk);  // AskCancel closes this window when it returns
    return;
  }
  Close(closeCode);
}

intptr_t CBurnISOProcessWnd::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_DISC_WRITE_PROGRESS:
      if (lParam == 0) return cancel_ ? 0 : 1;
      return OnWriteProgress(static_cast<mastering::WriteAction>(wParam), *reinterpret_cast<const WriteProgress*>(lParam));
    case kMsgBurnRefresh:
      ApplyPending();
      return 0;
    case kMsgBurnJobDone:
      OnJobDone(static_cast<int>(wParam));
      return 0;
    case winsys::kMsgSysCommand:
      // The window manager's close button is the window's own: it asks before cancelling.
      if (wParam == winsys::kScClose) {
        AskCancel();
        return 0;
      }
      break;
    default:
      break;
  }
  return CPopUpWnd::HandleMessage(message, wParam, lParam);
}

intptr_t CBurnISOProcessWnd::MessageHandler(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }

}  // namespace ziduvo::disc
