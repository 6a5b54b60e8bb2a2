#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "disc/disc_project.h"
#include "ui/popup_window.h"

// The small modal window that adds a batch of chosen files and folders to the disc project.
// Its worker hands each item to AddItem, which walks folders and reports every file; the window
// shows the file being counted and a waiting animation, and lets the user cancel.
//
// Threads: the worker touches the project, the batch results and the counters only; it never
// calls the toolkit. Its last act is posting its outcome; the window then joins it and closes.
// The window never closes while the worker runs.
namespace ziduvo {

class CCountFileProcessWnd : public ui::CPopUpWnd {
 public:
  // Close codes: the worker's outcome, as its last item's.
  static constexpr int kDone = 1, kCancelled = 2, kFailed = 3;
  static constexpr uintptr_t kAnimationTimer = 1000;
  static constexpr unsigned kAnimationPeriodMs = 100;
  static constexpr uintptr_t kPathTimer = 1001;
  static constexpr unsigned kPathPeriodMs = 50;  // the path label repaints no more often

  // What became of one item of the batch.
  enum class ItemResult {
    kAdded,         // in the project now, `sizes` holds its counted size
    kAlreadyThere,  // the project held its path before (an earlier batch or earlier in this one)
    kNotAdded,      // cancelled before or while it was counted: nothing of it is in the project
  };

  // `project` may be null: then nothing is added and the batch ends as done. `messages` is the
  // catalogue's "Messages" section, `windowTexts` its "CountFileWnd" section.
  CCountFileProcessWnd(std::vector<disc::ProjectItem> batch, disc::DiscProject* project,
                       const std::map<std::string, std::string>& messages,
                       const std::map<std::string, std::string>& windowTexts);
  ~CCountFileProcessWnd() override;

  std::string GetWindowClassName() const override { return "UIExtractISOProcessWnd"; }
  std::string GetSkinFile() override { return "xml\\CountFileProcessWnd.xml"; }
  void Prepare() override;
  void OnClick(ui::TNotifyUI& msg) override;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // No key closes this window.
  intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;

  // After the modal loop: the batch with each item's size (a folder's as counted), what became
  // of each item, and the bytes reported before any cancel.
  const std::vector<disc::ProjectItem>& Batch() const { return batch_; }
  const std::vector<ItemResult>& Results() const { return results_; }
  uint64_t CountedBytes() const { return countedBytes_; }
  bool WorkerFinished() const { return done_; }

  // The waiting line after `dotCount` ticks' worth of dots (2..7, then 2 again).
  static int NextDotCount(int dotCount);

 protected:
  // Worker thread, once per file reported: 0 to go on, kCancelled once the user confirmed.
  virtual int32_t OnFileCounted(const std::string& path, uint64_t size);

 private:
  static constexpr uint32_t kMsgWorkerDone = 0x0401;

  void RunWorker();
  void OnAnimationTick();
  void OnPathTick();
  void AskToCancel();
  void OnWorkerDone(int code);
  void Cleanup();

  std::vector<disc::ProjectItem> batch_;
  std::vector<ItemResult> results_;
  disc::DiscProject* project_;
  const std::map<std::string, std::string>& messages_;
  const std::map<std::string, std::string>& windowTexts_;

  std::atomic<bool> cancelled_{false};
  std::atomic<bool> done_{false};
  std::atomic<uint64_t> countedBytes_{0};
  std::mutex pathLock_;     // guards latestPath_ and pathChanged_
  std::string latestPath_;  // the last file the worker reported
  bool pathChanged_ = false;
  int dotCount_ = 1;
  bool asking_ = false;
  int pendingCode_ = 0;  // the worker's code, when it ended while the question was open
  std::thread worker_;
  ui::Control* percent_ = nullptr;
  ui::Control* filePath_ = nullptr;
};

}  // namespace ziduvo
