#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/catalogue.h"
#include "imaging/raw_disk_copier.h"
#include "ui/popup_window.h"

namespace ziduvo::ui {
class Progress;
}

// The modal window that runs one raw disk copy on a worker, shows its progress and closes with
// 1 (done), 2 (cancelled) or 3 (failed). Cancelling asks first; the copy waits at its next block
// while the question is open and goes on unharmed when the answer is no. Escape and Enter do
// nothing here, and a close request from the desktop is the same as the close button.
namespace ziduvo::imaging {

// Makes the copier a job runs with; tests hand in copiers that are slow or fail.
using CopierFactory = std::function<std::unique_ptr<CRawDiskCopier>()>;

class CCreateImageProcessWnd : public ui::CPopUpWnd {
 public:
  // Copies `region` into `imagePath`; texts come from `catalogue`.
  CCreateImageProcessWnd(Catalogue& catalogue, CopyRegion region, std::string imagePath, CopierFactory makeCopier = {});
  ~CCreateImageProcessWnd() override;

  std::string GetWindowClassName() const override { return "UICreateImageProcessWnd"; }
  std::string GetSkinFile() override { return "xml\\CreateImageProcessWnd.xml"; }
  void InitWindow() override;
  void Prepare() override;
  void OnClick(ui::TNotifyUI& msg) override;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;

  // After the modal loop: the copier's result and, for a failure, what failed.
  int32_t CopyResult() const { return copyResult_; }
  const CopyFailure& Failure() const { return failure_; }
  const std::string& ImagePath() const { return imagePath_; }

  // Private messages from the worker: new progress to show; the copy has returned.
  static constexpr uint32_t kMsgProgress = winsys::kMsgUser + 0x101;
  static constexpr uint32_t kMsgCopyDone = winsys::kMsgUser + 0x102;
  // The labels follow the copy at most this often.
  static constexpr std::chrono::milliseconds kRepaintInterval{50};

 private:
  struct Progress {
    int32_t percent = 0;
    uint64_t sectorsDone = 0;
    uint64_t totalSectors = 0;
    int32_t secondsLeft = -1;
  };

  void Work();
  int32_t OnProgress(const Progress& progress);
  void ShowProgress();
  void AskCancel();
  void OnCopyDone();
  void CloseWithResult();
  void StopWorker();
  std::string Message(const char* key);

  Catalogue& catalogue_;
  const CopyRegion region_;
  const std::string imagePath_;
  CopierFactory makeCopier_;

  ui::Control* stage_ = nullptr;
  ui::Control* percent_ = nullptr;
  ui::Control* time_ = nullptr;
  ui::Progress* progress_ = nullptr;
  ui::Control* sectors_ = nullptr;

  std::thread worker_;
  std::atomic<bool> cancelRequested_{false};
  std::mutex mutex_;  // guards what follows; never held across a question or a toolkit call
  std::condition_variable resume_;
  bool paused_ = false;
  bool progressPosted_ = false;
  Progress latest_;
  std::chrono::steady_clock::time_point lastPost_;

  // User-interface thread only (the worker's are read after it is joined).
  bool asking_ = false;
  bool copyDone_ = false;
  int32_t copyResult_ = 0;
  CopyFailure failure_;
};

}  // namespace ziduvo::imaging
