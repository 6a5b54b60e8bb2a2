#include "imaging/create_image_process_wnd.h"

#include "base/format.h"
#include "base/status.h"
#include "platform/winsys/messages.h"
#include "ui/message_box.h"
#include "ui/progress.h"

namespace ziduvo::imaging {
namespace {

constexpr int kQuestionWidth = 400, kQuestionHeight = 170;

std::string FileNamePart(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int CloseCodeOf(int32_t result) {
  if (result == 0) return kCloseDone;
  return result == kCancelled ? kCloseCancelled : kCloseFailed;
}

}  // namespace

CCreateImageProcessWnd::CCreateImageProcessWnd(Catalogue& catalogue, CopyRegion region, std::string imagePath,
                                               CopierFactory makeCopier)
    : catalogue_(catalogue), region_(std::move(region)), imagePath_(std::move(imagePath)), makeCopier_(std::move(makeCopier)) {}

CCreateImageProcessWnd::~CCreateImageProcessWnd() { StopWorker(); }

// A window torn down early (its owner closing) still stops and joins its worker first.
void CCreateImageProcessWnd::StopWorker() {
  if (!worker_.joinable()) return;
  cancelRequested_ = true;
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  resume_.notify_all();
  worker_.join();
}

std::string CCreateImageProcessWnd::Message(const char* key) {
  return Catalogue::text(catalogue_.section("Messages"), key);
}

void CCreateImageProcessWnd::InitWindow() {
  stage_ = FindControl("stage");
  percent_ = FindControl("percent");
  time_ = FindControl("time");
  progress_ = dynamic_cast<ui::Progress*>(FindControl("progress"));
  sectors_ = FindControl("sectors");
}

void CCreateImageProcessWnd::Prepare() {
  ApplySection(catalogue_.section("CreateImageWnd"));
  if (stage_) stage_->SetText(Message("MSG0302") + " " + FileNamePart(imagePath_));
  worker_ = std::thread([this] { Work(); });
}

void CCreateImageProcessWnd::Work() {
  {
    std::unique_ptr<CRawDiskCopier> copier = makeCopier_ ? makeCopier_() : std::make_unique<CRawDiskCopier>();
    copier->SetProgress([this](void*, int32_t percent, uint64_t done, uint64_t total, int32_t secondsLeft) {
      return OnProgress({percent, done, total, secondsLeft});
    });
    copyResult_ = copier->Copy(region_, imagePath_, this);
    failure_ = copier->failure();
  }
  // The last act: the window joins the thread when this arrives, and only then reads the result.
  winsys::PostMessage(Id(), kMsgCopyDone);
}

// Worker thread. Waits while the cancel question is open, so an answer of no loses nothing.
int32_t CCreateImageProcessWnd::OnProgress(const Progress& progress) {
  std::unique_lock lock(mutex_);
  resume_.wait(lock, [this] { return !paused_ || cancelRequested_; });
  if (cancelRequested_) return kCancelled;
  latest_ = progress;
  // One message in flight, and a few a second: painting every 64 KiB block would cost the copy
  // a processor.
  const auto now = std::chrono::steady_clock::now();
  const bool post = !progressPosted_ && now - lastPost_ >= kRepaintInterval;
  if (post) {
    progressPosted_ = true;
    lastPost_ = now;
  }
  lock.unlock();
  if (post) winsys::PostMessage(Id(), kMsgProgress);
  return 0;
}

void CCreateImageProcessWnd::ShowProgress() {
  Progress shown;
  {
    std::lock_guard lock(mutex_);
    shown = latest_;
    progressPosted_ = false;
  }
  if (percent_) percent_->SetText(Message("MSG0301") + " " + std::to_string(shown.percent) + "%");
  if (progress_) progress_->SetValue(shown.percent);
  if (time_)
    time_->SetText(shown.secondsLeft == -1 ? Message("MSG0304")
                                           : Message("MSG0305") + " " + FormatDuration(shown.secondsLeft));
  if (sectors_)
    sectors_->SetText(Message("MSG0303") + " " + std::to_string(shown.sectorsDone) + " / " +
                      std::to_string(shown.totalSectors));
}

void CCreateImageProcessWnd::OnClick(ui::TNotifyUI& msg) {
  if (!msg.sender) return;
  const std::string& name = msg.sender->Name();
  if (name == "closebtn" || name == "cancelbtn") AskCancel();
}

// The question is asked with no lock held; the worker waits on its own at its next block, and
// the event loop (and the window) keeps running.
void CCreateImageProcessWnd::AskCancel() {
  if (asking_ || copyDone_ || IsClosing()) return;
  asking_ = true;
  {
    std::lock_guard lock(mutex_);
    paused_ = true;
  }
  ui::CMessageBox box;
  box.SetEscapeAnswersNo(true);
  const int answer =
      ui::ShowMessageBox(ui::kBoxQuestion, box, this, Message("MSG0306"), kQuestionWidth, kQuestionHeight,
                         Message("MSG0504"));
  asking_ = false;
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
    if (answer == ui::kCloseOk) cancelRequested_ = true;
  }
  resume_.notify_all();
  // The copy may have ended while the question was open: its result stands.
  if (copyDone_) CloseWithResult();
}

void CCreateImageProcessWnd::OnCopyDone() {
  if (worker_.joinable()) worker_.join();
  copyDone_ = true;
  if (!asking_) CloseWithResult();
}

void CCreateImageProcessWnd::CloseWithResult() { Close(CloseCodeOf(copyResult_)); }

intptr_t CCreateImageProcessWnd::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == kMsgProgress) {
    ShowProgress();
    return 0;
  }
  if (message == kMsgCopyDone) {
    OnCopyDone();
    return 0;
  }
  // The desktop's close request is the close button: it asks, it does not pull the window away.
  if (message == winsys::kMsgSysCommand && wParam == winsys::kScClose) {
    AskCancel();
    return 0;
  }
  return CPopUpWnd::HandleMessage(message, wParam, lParam);
}

intptr_t CCreateImageProcessWnd::MessageHandler(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }

}  // namespace ziduvo::imaging
