#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/catalogue.h"
#include "disc/disc_project.h"
#include "disc/recorders.h"
#include "disc/write_progress.h"
#include "tools/dvd_authoring.h"
#include "ui/popup_window.h"

namespace ziduvo::ui {
class CMessageBox;
class Progress;
}  // namespace ziduvo::ui

// The modal progress window every disc job of the creator page runs under. It owns the worker
// thread, shows the stage, the percentage, the write speed and the time left, asks before it
// cancels, and leaves the job's outcome in `result` for the page that opened it.
//
// Threads: the window's handlers run on the user-interface thread; the job runs on the worker,
// which touches no control: it posts what is to be shown and asks its questions through the
// user-interface thread. The cancel flag is the only state both sides write.
namespace ziduvo::disc {

// Private messages of the burn window.
inline constexpr uint32_t kMsgBurnRefresh = 0x834B;  // the worker has something to show
inline constexpr uint32_t kMsgBurnJobDone = 0x834C;  // wParam = close code; the worker's last act

class CBurnISOProcessWnd : public ui::CPopUpWnd {
 public:
  static constexpr int kWidth = 350;
  static constexpr int kHeight = 200;
  // What a job run in mode 1 does; modes 2 and 3 belong to video projects.
  static constexpr int32_t kModeBurn = 1, kModeIsoFile = 2, kModeDvdFolder = 3;

  // `messages` is the catalogue's "Messages" section, `windowTexts` the window's own section
  // (control name -> text); both outlive the window.
  CBurnISOProcessWnd(Catalogue::Section& messages, const Catalogue::Section& windowTexts);
  // Joins the worker if it still runs (it cannot once the window has closed).
  ~CBurnISOProcessWnd() override;

  std::string GetWindowClassName() const override { return "UIBurnISOProcessWnd"; }
  std::string GetSkinFile() override { return "xml\\BurnISOProcessWnd.xml"; }
  void InitWindow() override;
  // Starts the worker.
  void Prepare() override;
  // closebtn and BtnCancel ask whether to cancel.
  void OnClick(ui::TNotifyUI& msg) override;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // Escape and Enter do nothing: only the buttons act.
  intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;

  // The project's progress function, any thread: kCancelled once the user confirmed Cancel,
  // otherwise 0 with the percentage (clamped to 0-100) shown.
  static int32_t ReportBurnProgress(void* window, int32_t percent);

  // One step of the disc write; the answer of WM_DISC_WRITE_PROGRESS (1 go on, 0 cancel).
  // On the user-interface thread it shows the step; a record whose sector count is 0 leaves
  // the percentage as it is.
  intptr_t OnWriteProgress(mastering::WriteAction action, const WriteProgress& progress);

  bool CancelRequested() const { return cancel_; }

  // --- The job, filled by the page between construction and showing. ---
  DiscProject* project = nullptr;
  const RecorderEntry* recorder = nullptr;
  int32_t closeMedia = 1;
  int32_t ejectWhenDone = 1;
  int32_t mode = kModeBurn;
  std::string outputFolder;
  std::string resultPath;
  int32_t isoType = kIsoTypeJoliet;
  std::string volumeLabel;
  // Quick-erase the disc in the worker before the job (the page asked the user).
  bool eraseFirst = false;
  // Video projects: where the job makes its working folder, and the tools it runs.
  std::string videoWorkFolder;
  tools::DvdTools videoTools;
  // The outcome: 0, the failure of the stage that failed, or kCancelled; read after the
  // modal loop. `error` holds the recorder's own words about a failure.
  int32_t result = 0;
  std::string error;

 protected:
  // The job on the worker thread; returns the close code (1 ran to its end, 2 cancelled).
  virtual int RunJob();
  // Data project in mode 1: erase if asked, the disc check, the burn.
  int RunDataJob();
  // Video projects: converting, authoring, then burning, an ISO file or a DVD folder.
  virtual int RunVideoJob();

  // Worker side: the disc check until a disc the project fits on is in the drive; false when
  // the user declined to retry or cancelled.
  bool WaitForFittingDisc();
  // Worker side: asks a question over this window on the user-interface thread, waits for
  // the answer and returns it.
  int AskFromWorker(const std::string& messageId);
  // Worker side: what the labels are to show next.
  void PostTitle(const std::string& messageId);
  void PostPercent(int32_t percent);
  intptr_t OnWriterStep(mastering::WriteAction action, const WriteProgress& progress);

 private:
  struct Pending {
    std::optional<std::string> title;
    std::optional<int32_t> percent;
    std::optional<std::pair<mastering::WriteAction, WriteProgress>> write;
  };

  void WorkerMain();
  void PostRefresh();
  void ApplyPending();
  void ShowPercent(int32_t percent);
  void ShowSpeedAndTimeLeft(mastering::WriteAction action, const WriteProgress& progress);
  void AskCancel();
  void OnJobDone(int closeCode);
  void SetButtonsEnabled(bool enabled);
  std::string Text(const std::string& key);

  Catalogue::Section& messages_;
  const Catalogue::Section& windowTexts_;
  ui::Control* stage_ = nullptr;
  ui::Control* title_ = nullptr;
  ui::Control* percent_ = nullptr;
  ui::Control* speed_ = nullptr;
  ui::Progress* progress_ = nullptr;

  std::atomic<bool> cancel_{false};
  std::thread worker_;

  std::mutex pendingMutex_;  // guards pending_ only, never held across a call out
  Pending pending_;
  std::atomic<bool> refreshPosted_{false};

  // User-interface thread only.
  ui::CMessageBox* cancelQuestion_ = nullptr;
  std::optional<int> doneCode_;
  std::optional<std::chrono::steady_clock::time_point> writeStart_;
  int64_t writeStartSectors_ = 0;
};

}  // namespace ziduvo::disc
