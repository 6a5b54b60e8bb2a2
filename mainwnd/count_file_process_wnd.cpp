#include "mainwnd/count_file_process_wnd.h"

#include "base/status.h"
#include "platform/winsys/messages.h"
#include "ui/message_box.h"

namespace ziduvo {

namespace {

std::string TextOf(const std::map<std::string, std::string>& section, const std::string& key) {
  auto found = section.find(key);
  return found == section.end() ? std::string() : found->second;
}

}  // namespace

CCountFileProcessWnd::CCountFileProcessWnd(std::vector<disc::ProjectItem> batch, disc::DiscProject* project,
                                           const std::map<std::string, std::string>& messages,
                                           const std::map<std::string, std::string>& windowTexts)
    : batch_(std::move(batch)),
      results_(batch_.size(), ItemResult::kNotAdded),
      project_(project),
      messages_(messages),
      windowTexts_(windowTexts) {
  SetSkinFile(GetSkinFile());
}

CCountFileProcessWnd::~CCountFileProcessWnd() {
  // The window only closes once the worker has posted its outcome; this is the last guard.
  cancelled_ = true;
  if (worker_.joinable()) worker_.join();
}

int CCountFileProcessWnd::NextDotCount(int dotCount) {
  if (dotCount > 6) dotCount = 1;
  return dotCount + 1;
}

void CCountFileProcessWnd::Prepare() {
  cancelled_ = false;
  done_ = false;
  percent_ = FindControl("percent");
  filePath_ = FindControl("LblFilePath");
  ApplySection(windowTexts_);
  // Both timers run on this thread; the worker only leaves its news for them.
  if (percent_) {
    percent_->OnNotify([this](ui::TNotifyUI& msg) {
      if (msg.type == ui::notify::kTimer && msg.wParam == kAnimationTimer) OnAnimationTick();
    });
    SetTimer(percent_, kAnimationTimer, kAnimationPeriodMs);
  }
  if (filePath_) {
    filePath_->OnNotify([this](ui::TNotifyUI& msg) {
      if (msg.type == ui::notify::kTimer && msg.wParam == kPathTimer) OnPathTick();
    });
    SetTimer(filePath_, kPathTimer, kPathPeriodMs);
  }
  worker_ = std::thread([this] { RunWorker(); });
}

// Every item is looked at in order. After a confirmed cancel nothing more is added, and the
// item being counted at that moment is taken out again: what the project holds is exactly what
// was counted whole, and each item's result says so.
void CCountFileProcessWnd::RunWorker() {
  int32_t last = 0;
  auto onFile = [](void* context, const disc::ProjectItem& file) {
    return static_cast<CCountFileProcessWnd*>(context)->OnFileCounted(file.path, file.sizeBytes);
  };
  for (size_t i = 0; i < batch_.size(); ++i) {
    if (!project_) break;
    if (cancelled_) {
      last = kCancelled;
      continue;
    }
    int32_t result = disc::AddItem(*project_, batch_[i], this, onFile);
    if (result == 1) {
      results_[i] = ItemResult::kAlreadyThere;
    } else if (cancelled_ || result == kCancelled) {
      disc::RemoveItem(*project_, batch_[i]);
      result = kCancelled;
    } else {
      results_[i] = ItemResult::kAdded;
      batch_[i].sizeBytes = project_->items.back().sizeBytes;
    }
    last = result;
  }
  int code = last == 0 ? kDone : last == kCancelled ? kCancelled : kFailed;
  done_ = true;
  PostMessage(kMsgWorkerDone, static_cast<uintptr_t>(code));
}

int32_t CCountFileProcessWnd::OnFileCounted(const std::string& path, uint64_t size) {
  if (cancelled_) return kCancelled;
  countedBytes_ += size;
  std::lock_guard lock(pathLock_);
  latestPath_ = path;
  pathChanged_ = true;
  return 0;
}

void CCountFileProcessWnd::OnAnimationTick() {
  dotCount_ = NextDotCount(dotCount_);
  if (percent_) percent_->SetText(TextOf(messages_, "WaitMoment") + " " + std::string(dotCount_, '.'));
}

void CCountFileProcessWnd::OnPathTick() {
  std::string path;
  {
    std::lock_guard lock(pathLock_);
    if (!pathChanged_) return;
    path = latestPath_;
    pathChanged_ = false;
  }
  if (filePath_) filePath_->SetText(path);
}

void CCountFileProcessWnd::OnClick(ui::TNotifyUI& msg) {
  const std::string name = msg.sender ? msg.sender->Name() : "";
  if (name == "closebtn" || name == "BtnCancel") AskToCancel();
  else CPopUpWnd::OnClick(msg);
}

// The question is asked with no lock held: the worker counts on meanwhile, and the main loop
// keeps running. A yes only raises the flag; the worker stops at its next file and posts its
// outcome, which closes the window.
void CCountFileProcessWnd::AskToCancel() {
  if (asking_ || IsClosing()) return;
  if (done_) {
    if (worker_.joinable()) worker_.join();
    Close(kDone);
    return;
  }
  asking_ = true;
  ui::CMessageBox box;
  box.SetEscapeAnswersNo(true);  // a yes throws the count away: a stray Escape must not
  int answer = ui::ShowMessageBox(ui::kBoxQuestion, box, this, TextOf(messages_, "MSG0403"), 370, 170,
                                  TextOf(messages_, ui::LookOfKind(ui::kBoxQuestion).titleKey));
  asking_ = false;
  if (answer == ui::kCloseOk) cancelled_ = true;
  if (pendingCode_ != 0) OnWorkerDone(pendingCode_);
}

void CCountFileProcessWnd::OnWorkerDone(int code) {
  if (IsClosing()) return;
  if (asking_) {
    pendingCode_ = code;  // closes once the question is answered
    return;
  }
  pendingCode_ = 0;
  if (worker_.joinable()) worker_.join();
  KillTimers(percent_);
  KillTimers(filePath_);
  OnPathTick();
  Close(code);
}

intptr_t CCountFileProcessWnd::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == kMsgWorkerDone) {
    OnWorkerDone(static_cast<int>(wParam));
    return 0;
  }
  if (message == winsys::kMsgSysCommand && wParam == winsys::kScClose) {
    AskToCancel();  // the window manager's close button is the cancel button
    return 0;
  }
  return CPopUpWnd::HandleMessage(message, wParam, lParam);
}

intptr_t CCountFileProcessWnd::MessageHandler(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }

}  // namespace ziduvo
