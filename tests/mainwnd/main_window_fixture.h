/*
 * Gives each main-window test a private program folder with copies of the built Languages folder
 * and config.ini, a scratch data folder set as XDG_DATA_HOME, a Catalogue over those copies, and a
 * handler that records ShellOpen targets in `opened_`. Open creates a TestMainWnd and waits until
 * it has initialised. Tests then drive it with RunUntil and RunFor, which drain pending
 * window-system events between short sleeps.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/catalogue.h"
#include "mainwnd/main_wnd.h"
#include "platform/shell/shell_open.h"
#include "platform/winsys/ui_thread.h"
#include "tests/support/scratch_folder.h"
#include "ui/fonts.h"

// The real main window over the shipped skin, with its texts from a private copy of the program
// folder's config.ini and language files, its data folder in a scratch folder, and ShellOpen
// recorded instead of run.
namespace ziduvo::test {

using testing::ScratchFolder;
using testing::WriteText;
using testing::ReadText;

class TestMainWnd : public CMainWnd {
 public:
  using CMainWnd::CMainWnd;
  // Counts the final message instead of acting on it, so a test can see that the window closed.
  void OnFinalMessage() override { finalMessages++; }
  // Records each refresh mode instead of filling the disk list, so a test can count refreshes.
  void FillDiskList(DiskFill mode) override { fills.push_back(mode); }

  int finalMessages = 0;
  std::vector<DiskFill> fills;
};

class MainWindowTest : public ::testing::Test {
 protected:
  // Runs once per suite: the display has to be open before any window is created.
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(winsys::OpenDisplay(error)) << error;
    ui::RegisterBundledFonts();
  }

  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path build = ZIDUVO_BUILD_DIR;
    // Working on copies lets a language change write to config.ini without touching the build
    // folder.
    fs::copy(build / "Languages", program_ / "Languages", fs::copy_options::recursive);
    fs::copy_file(build / "config.ini", program_ / "config.ini");
    ::setenv("XDG_DATA_HOME", data_.str().c_str(), 1);
    catalogue_ = std::make_unique<Catalogue>(program_ / "config.ini", program_ / "Languages/");
    shell::SetShellOpenHandler([this](const std::string& target) {
      opened_.push_back(target);
      return true;
    });
  }

  void TearDown() override {
    // The window is destroyed first, while the recording handler is still installed, and pending
    // events are drained afterwards.
    window_.reset();
    shell::SetShellOpenHandler({});
    winsys::DrainPendingEvents();
  }

  // Opens the window and waits for its initialisation to have run.
  TestMainWnd& Open(const ui::SkinSource* skin = nullptr) {
    window_ = std::make_unique<TestMainWnd>(*catalogue_);
    if (skin) window_->SetSkinSource(skin);
    window_->Create(nullptr, CMainWnd::kTitle, 800, 600);
    window_->ShowWindow(true, true);
    EXPECT_TRUE(RunUntil([&] { return window_->Mode() != MainMode::kNone; }));
    return *window_;
  }

  // Runs the main context until `done` or about three seconds have passed.
  static bool RunUntil(const std::function<bool()>& done, int tenthsOfSeconds = 30) {
    // tenthsOfSeconds × 10 rounds of about 10 ms each; the default 30 gives 300 rounds. `done` is
    // checked once more after the loop, so success in the last round still counts.
    for (int i = 0; i < tenthsOfSeconds * 10 && !done(); ++i) {
      winsys::DrainPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  static void RunFor(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      winsys::DrainPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string Text(const std::string& name) {
    ui::Control* control = window_->FindControl(name);
    // A missing control yields "<no Name>" instead of a null dereference, and a failed expectation
    // then names the control.
    return control ? control->Text() : "<no " + name + ">";
  }
  bool Shown(const std::string& name) {
    // Walks up from the control through its parents and fails on the first one that is hidden. A
    // missing control skips the loop and fails the final check.
    for (ui::Control* c = window_->FindControl(name); c; c = c->Parent())
      if (!c->IsVisible()) return false;
    return window_->FindControl(name) != nullptr;
  }

  ScratchFolder programFolder_;
  ScratchFolder data_;
  // Initialised from `programFolder_`, which is declared above it and so is constructed first.
  std::filesystem::path program_ = programFolder_.str();
  std::unique_ptr<Catalogue> catalogue_;
  std::unique_ptr<TestMainWnd> window_;
  std::vector<std::string> opened_;
};

}  // namespace ziduvo::test
