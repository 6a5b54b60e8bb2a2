#include "tools/extract_iso_process_wnd.h"

#include <cstdio>

#include "base/format.h"
#include "base/status.h"
#include "platform/shell/shell_open.h"
#include "ui/message_box.h"
#include "ui/progress.h"

namespace ziduvo::tools {

CExtractISOProcessWnd::CExtractISOProcessWnd(Catalogue& catalogue, ExtractJob job)
    : catalogue_(catalogue), job_(std::move(job)) {
  SetSkinFile("xml\\ExtractISOProcessWnd.xml");
}

// Normally the worker has ended before the window closes. Should the window go early, the work
// is cancelled and waited for: a worker never outlives its window.
CExtractISOProcessWnd::~CExtractISOProcessWnd() {
  cancelRequested_ = true;
  if (worker_.joinable()) worker_.join();
}

ExtractOutcome CExtractISOProcessWnd::TakeOutcome() {
  if (worker_.joinable()) {
    cancelRequested_ = true;
    worker_.join();
  }
  return std::move(outcome_);
}

void CExtractISOProcessWnd::InitWindow() {
  cancelRequested_ = false;
  workFinished_ = false;
  percent_ = FindControl("percent");
  progress_ = dynamic_cast<ui::Progress*>(FindControl("progress"));
  stage_ = FindControl("Stage");
  title_ = FindControl("Title");
  btnOpen_ = FindControl("BtnOpen");
  btnCancel_ = FindControl("BtnCancel");
}

std::string CExtractISOProcessWnd::Message(const std::string& key) {
  return Catalogue::text(catalogue_.section("Messages"), key);
}

void CExtractISOProcessWnd::Prepare() {
  ApplySection(catalogue_.section("ExtractISOWnd"));
  if (title_) title_->SetText(Message("MSG0618"));
  if (btnOpen_) btnOpen_->SetText(Message("MSG0619"));
  if (job_.listingMode) {
    if (btnOpen_) btnOpen_->SetVisible(false);
    if (btnCancel_) btnCancel_->SetVisible(false);
  }
  if (started_) return;  // one worker per window
  started_ = true;
  worker_ = std::thread(&CExtractISOProcessWnd::RunWorker, this, Id());
}

// Worker thread: touches only the job, the cancel flag and the outcome, and speaks to the
// window by posting. A post to a window that has gone is dropped.
void CExtractISOProcessWnd::RunWorker(winsys::WindowId window) {
  int lastPercent = -1;
  int64_t lastSecondsLeft = -2;
  auto progress = [&](void*, int32_t percent, int64_t secondsLeft) -> int32_t {
    if (percent != lastPercent || secondsLeft != lastSecondsLeft)
      winsys::PostMessage(window, kMsgProgress, static_cast<uintptr_t>(percent), static_cast<intptr_t>(secondsLeft));
    lastPercent = percent;
    lastSecondsLeft = secondsLeft;
    return 0;
  };
  auto onStage = [window](ConversionStage stage) {
    winsys::PostMessage(window, kMsgStage, static_cast<uintptr_t>(stage));
  };
  outcome_ = RunExtractJob(job_, [this] { return cancelRequested_.load(); }, progress, onStage);
  winsys::PostMessage(window, kMsgWorkDone);
}

intptr_t CExtractISOProcessWnd::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgProgress:
      ShowProgress(static_cast<int>(wParam), static_cast<int64_t>(lParam));
      return 0;
    case kMsgStage:
      ShowProgress(0, -1);  // each stage counts from 0 again
      return 0;
    case kMsgWorkDone:
      OnWorkDone();
      return 0;
    case winsys::kMsgSysCommand:
      // The window manager's close is the close button's.
      if (wParam == winsys::kScClose) {
        if (workFinished_) Close(kDone);
        else AskToCancel();
        return 0;
      }
      break;
    default:
      break;
  }
  return CPopUpWnd::HandleMessage(message, wParam, lParam);
}

intptr_t CExtractISOProcessWnd::MessageHandler(uint32_t message, uintptr_t wParam, intptr_t, bool& handled) {
  if (message == winsys::kMsgKeyDown && (wParam == winsys::kKeyEscape || wParam == winsys::kKeyReturn)) handled = true;
  return 0;
}

void CExtractISOProcessWnd::ShowProgress(int percent, int64_t secondsLeft) {
  if (cancelling_ || workFinished_) return;
  char text[32];
  std::snprintf(text, sizeof text, " %d%%", percent);
  if (percent_) percent_->SetText(Message("MSG0201") + text);
  if (progress_) progress_->SetValue(percent);
  if (stage_ && !job_.listingMode)
    stage_->SetText(secondsLeft < 0 ? Message("MSG0304") : Message("MSG0305") + " " + FormatDuration(secondsLeft));
}

void CExtractISOProcessWnd::OnClick(ui::TNotifyUI& msg) {
  if (!msg.sender) return;
  const std::string& name = msg.sender->Name();
  if (name == "closebtn" || name == "BtnCancel") {
    if (workFinished_) Close(kDone);
    else AskToCancel();
  } else if (name == "BtnOpen") {
    if (!job_.outputFolder.empty()) shell::ShellOpen(job_.outputFolder);
  } else {
    CPopUpWnd::OnClick(msg);
  }
}

// The question holds no lock: the work goes on meanwhile. Should it end while the question is
// up, its own result stands; a yes that comes too late changes nothing.
void CExtractISOProcessWnd::AskToCancel() {
  if (asking_ || cancelling_) return;
  asking_ = true;
  int answer = ShowBox(ui::kBoxQuestion, "MSG0403", 370, 170);
  asking_ = false;
  if (workFinished_) {
    Finish();
    return;
  }
  if (answer != ui::kCloseOk) return;
  cancelRequested_ = true;
  cancelling_ = true;  // the window closes with 2 when the worker reports its end
}

void CExtractISOProcessWnd::OnWorkDone() {
  if (worker_.joinable()) worker_.join();  // its last act was the post: this returns at once
  workFinished_ = true;
  if (!asking_) Finish();
}

// A cancel confirmed too late for the work to see it leaves the finished work standing.
void CExtractISOProcessWnd::Finish() {
  if (IsClosing()) return;
  if (outcome_.status == kCancelled || (cancelling_ && outcome_.status != 0)) Close(kCancelledOrNoDvd);
  else if (job_.listingMode) FinishListing();
  else FinishConversion();
}

// A listing that failed says so, whatever level it was for; a top level without VIDEO_TS is no
// DVD.
void CExtractISOProcessWnd::FinishListing() {
  if (outcome_.status != 0) {
    ShowBox(ui::kBoxError, "MSG0640", 380, 170, outcome_.error);
    Close(kFailed);
  } else if (IsTopLevel(job_.innerPath) && !HasVideoTsFolder(outcome_.entries)) {
    ShowBox(ui::kBoxInformation, "MSG0613", 370, 170);
    Close(kCancelledOrNoDvd);
  } else {
    Close(kDone);
  }
}

void CExtractISOProcessWnd::FinishConversion() {
  if (outcome_.status != 0) {
    Close(kFailed);
    return;
  }
  if (percent_) percent_->SetText(Message("MSG0402"));
  if (progress_) progress_->SetValue(100);
  if (btnCancel_) btnCancel_->SetEnabled(true);
  shell::ShellOpen(job_.outputFolder);
  Close(kDone);
}

int CExtractISOProcessWnd::ShowBox(int kind, const std::string& key, int width, int height,
                                   const std::string& detail) {
  std::string text = Message(key);
  if (!detail.empty()) text += "\n" + detail;
  ui::CMessageBox box;
  if (kind == ui::kBoxQuestion) box.SetEscapeAnswersNo(true);
  return ui::ShowMessageBox(kind, box, this, text, width, height, Message(ui::LookOfKind(kind).titleKey));
}

}  // namespace ziduvo::tools
