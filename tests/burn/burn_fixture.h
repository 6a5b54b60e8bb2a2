#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/catalogue.h"
#include "base/settings.h"
#include "disc/recorders.h"
#include "platform/mastering/recorder/libburn_service.h"
#include "platform/shell/shell_open.h"
#include "platform/winsys/ui_thread.h"
#include "reports/report_writer.h"
#include "tests/support/scratch_folder.h"
#include "ui/automation.h"
#include "ui/fonts.h"
#include "ui/window_impl_base.h"

// The burn tests' world: a private program folder (language files, report templates), a data
// folder with the report folder, the shipped catalogue over them, a report writer whose opening
// and messages are recorded, and image recorders from a settings file of their own.
namespace ziduvo::test {

using testing::ScratchFolder;

// One automation command on the user-interface thread, from the script's thread.
inline std::string Cmd(const std::string& line) { return ui::ExecuteAutomationCommand(line); }

// Polls `done` every 10 ms for up to `ms`.
inline bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
  for (int waited = 0; waited < ms && !done(); waited += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

inline bool IsOpen(const std::string& windowClass) { return Cmd("windows").find(windowClass) != std::string::npos; }

// The text of the newest message box once one is open; "" when none came.
inline std::string AwaitBox() {
  if (!WaitFor([] { return IsOpen("UIMessageBox"); })) return "";
  std::string text = Cmd("text UIMessageBox message");
  return text.rfind("ok ", 0) == 0 ? text.substr(3) : text;
}

// Presses Escape in the newest window of `windowClass`.
inline void PressEscape(const std::string& windowClass) {
  winsys::RunOnUiThreadAndWait([&] {
    const auto& windows = ui::WindowImplBase::OpenWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if ((*it)->GetWindowClassName() == windowClass) {
        (*it)->PressKey(27);
        return;
      }
  });
}

// Runs `page` on the test's (user-interface) thread while `steps` drive the windows from a
// thread of their own, the way a user would: the page's modal loops answer the script's
// commands. Once the steps are done, any box still open is noted in `*stray` and dismissed, so
// that a test that goes wrong fails instead of hanging.
inline void RunPage(const std::function<void()>& page, const std::function<void()>& steps,
                    std::vector<std::string>* stray = nullptr) {
  std::atomic<bool> pageDone{false};
  std::atomic<bool> scriptDone{false};
  std::thread script([&] {
    steps();
    while (!pageDone) {
      // A box the steps answered may take a turn to go.
      if (IsOpen("UIMessageBox") && !WaitFor([] { return !IsOpen("UIMessageBox"); }, 300)) {
        std::string text = Cmd("text UIMessageBox message");
        if (stray && text.rfind("ok ", 0) == 0) stray->push_back(text.substr(3));
        Cmd("click UIMessageBox okbtn");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    scriptDone = true;
  });
  page();
  pageDone = true;
  while (!scriptDone) {
    winsys::DrainPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  script.join();
}

class BurnFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(winsys::OpenDisplay(error)) << error;
    ui::RegisterBundledFonts();
  }

  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path build = ZIDUVO_BUILD_DIR;
    for (const char* folder : {"Languages", "ReportTheme"})
      fs::copy(build / folder, program_.path() / folder, fs::copy_options::recursive);
    fs::copy_file(build / "config.ini", program_.path() / "config.ini");
    catalogue_ = std::make_unique<Catalogue>(program_ / "config.ini", program_.str() + "Languages/");
    ReportActions actions{[this](const std::string& text) { presented_.push_back(text); },
                          [this](const std::string& path) {
                            opened_.push_back(path);
                            return true;
                          }};
    reports_ = std::make_unique<CReportWriter>(data_.str() + "Report/", program_.str(), actions);
    shell::SetShellOpenHandler([this](const std::string& target) {
      opened_.push_back(target);
      return true;
    });
  }

  void TearDown() override {
    EXPECT_TRUE(stray_.empty()) << "boxes nobody expected: " << ::testing::PrintToString(stray_);
    shell::SetShellOpenHandler({});
    mastering::InstallRecorderService(nullptr);
    winsys::DrainPendingEvents();
  }

  Catalogue::Section& Messages() { return catalogue_->section("Messages"); }
  std::string Text(const std::string& key) { return Catalogue::text(Messages(), key); }

  // Installs the image recorders of `lines` ("Name=MEDIA,PATH") as the process's recorders and
  // returns them as the page lists them.
  std::vector<disc::RecorderEntry> UseImageRecorders(const std::string& lines) {
    testing::WriteText(settingsFile_, "[ImageRecorders]\n" + lines + "\n");
    service_ = std::make_unique<mastering::LibburnRecorderService>(Settings(settingsFile_), data_.str());
    mastering::InstallRecorderService(service_.get());
    std::vector<disc::RecorderEntry> recorders;
    disc::EnumerateRecorders(&recorders);
    std::vector<disc::RecorderEntry> images;
    for (const disc::RecorderEntry& r : recorders)
      if (r.uniqueId.rfind("stdio:", 0) == 0) images.push_back(r);
    return images;
  }

  ScratchFolder program_{"burn program"};
  ScratchFolder data_{"burn data"};
  std::string settingsFile_ = data_ / "settings.ini";
  std::unique_ptr<Catalogue> catalogue_;
  std::unique_ptr<CReportWriter> reports_;
  std::unique_ptr<mastering::LibburnRecorderService> service_;
  std::vector<std::string> stray_;  // boxes left open after a script ended
  std::vector<std::string> presented_;
  std::vector<std::string> opened_;
};

}  // namespace ziduvo::test
