#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "base/catalogue.h"
#include "tools/extract_job.h"
#include "ui/popup_window.h"

namespace ziduvo::ui {
class Progress;
}

// The modal window behind every slow step of the converter page: it lists one folder level of
// the loaded image or folder, or converts the DVD to a video file, on a worker thread of its
// own, with a progress bar, time left and a confirmed cancel.
//
// Close codes: 1 done (the listing is usable, the video is written), 2 cancelled or no
// VIDEO_TS at the top level, 3 failed. The worker never touches the window: it posts its
// progress and, as its last act, its end; the window joins it before it reads the outcome.
namespace ziduvo::tools {

class CExtractISOProcessWnd : public ui::CPopUpWnd {
 public:
  static constexpr int kDone = 1, kCancelledOrNoDvd = 2, kFailed = 3;
  static constexpr int kWidth = 350, kHeight = 200;

  // Texts come from `catalogue` ("Messages", "ExtractISOWnd").
  CExtractISOProcessWnd(Catalogue& catalogue, ExtractJob job);
  ~CExtractISOProcessWnd() override;

  std::string GetWindowClassName() const override { return "UIExtractISOProcessWnd"; }
  void InitWindow() override;
  void Prepare() override;
  // closebtn and BtnCancel: close once the work has ended, else ask to cancel. BtnOpen: open
  // the output folder.
  void OnClick(ui::TNotifyUI& msg) override;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // Escape and Enter do nothing here: only the buttons end the work.
  intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;

  // What the worker produced; call once the modal loop has returned (a worker still running
  // then is cancelled and waited for).
  ExtractOutcome TakeOutcome();

  // Messages from the worker.
  static constexpr uint32_t kMsgProgress = winsys::kMsgUser + 0x0301;  // percent, seconds left
  static constexpr uint32_t kMsgStage = winsys::kMsgUser + 0x0302;     // ConversionStage
  static constexpr uint32_t kMsgWorkDone = winsys::kMsgUser + 0x0303;

 private:
  void RunWorker(winsys::WindowId window);
  void ShowProgress(int percent, int64_t secondsLeft);
  void OnWorkDone();
  void AskToCancel();
  void Finish();
  void FinishListing();
  void FinishConversion();
  int ShowBox(int kind, const std::string& key, int width, int height, const std::string& detail = {});
  std::string Message(const std::string& key);

  Catalogue& catalogue_;
  const ExtractJob job_;  // read by the worker; never changed while it runs
  ExtractOutcome outcome_;  // written by the worker; read after the join
  std::thread worker_;
  std::atomic<bool> cancelRequested_{false};
  bool started_ = false;  // the rest: user-interface thread only
  bool workFinished_ = false;
  bool asking_ = false;
  bool cancelling_ = false;
  ui::Control* percent_ = nullptr;
  ui::Progress* progress_ = nullptr;
  ui::Control* stage_ = nullptr;
  ui::Control* title_ = nullptr;
  ui::Control* btnOpen_ = nullptr;
  ui::Control* btnCancel_ = nullptr;
};

}  // namespace ziduvo::tools
