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

#include "platform/winsys/ui_thread.h"
#include "reports/report_writer.h"
#include "tests/mainwnd/main_window_fixture.h"
#include "tests/tools/dvd_support.h"
#include "tools/deploy_transcoder.h"
#include "ui/automation.h"
#include "ui/list.h"
#include "ui/window_impl_base.h"

// The real main window on its converter page, with the real tools and a report writer whose
// opened pages are recorded. A script drives it from a thread of its own, as an automation
// client would, while the test's thread runs the main loop (modal windows included).
namespace ziduvo::test {

// The script's side: automation commands and looks at the windows on the user-interface thread.
class Driver {
 public:
  std::string Do(const std::string& command) { return ui::ExecuteAutomationCommand(command); }

  template <typename F>
  auto OnUi(F read) {
    decltype(read()) value{};
    winsys::RunOnUiThreadAndWait([&] { value = read(); });
    return value;
  }

  bool WaitFor(const std::function<bool()>& onUi, int seconds = 60) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (OnUi(onUi)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  static ui::WindowImplBase* Newest(const std::string& cls) {
    const auto& windows = ui::WindowImplBase::OpenWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if ((*it)->GetWindowClassName() == cls) return *it;
    return nullptr;
  }
  bool WaitForWindow(const std::string& cls, bool open = true, int seconds = 60) {
    return WaitFor([&] { return (Newest(cls) != nullptr) == open; }, seconds);
  }
  // The text of a control of the newest window of `cls`; "" when there is none.
  std::string Text(const std::string& cls, const std::string& control) {
    return OnUi([&] {
      ui::WindowImplBase* window = Newest(cls);
      ui::Control* found = window ? window->FindControl(control) : nullptr;
      return found ? found->Text() : std::string();
    });
  }
  // Column 0 of every row of a list or tree of the main window.
  std::vector<std::string> Rows(const std::string& control) {
    return OnUi([&] {
      std::vector<std::string> rows;
      auto* list = dynamic_cast<ui::List*>(ui::WindowImplBase::OpenWindows().front()->FindControl(control));
      for (int i = 0; list && i < list->RowCount(); ++i) rows.push_back(list->RowAt(i)->ColumnText(0));
      return rows;
    });
  }
  // Waits for a message box with `text` and presses one of its buttons.
  bool Answer(const std::string& text, const std::string& button) {
    if (!WaitFor([&] {
          ui::WindowImplBase* box = Newest("UIMessageBox");
          return box && box->FindControl("message") && box->FindControl("message")->Text() == text;
        }))
      return false;
    return Do("click UIMessageBox " + button) == "ok" && WaitForWindow("UIMessageBox", false);
  }
};

class ConverterPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(winsys::OpenDisplay(error)) << error;
    ui::RegisterBundledFonts();
  }

  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path build = ZIDUVO_BUILD_DIR;
    fs::copy(build / "Languages", program_.path() / "Languages", fs::copy_options::recursive);
    fs::copy_file(build / "config.ini", program_.path() / "config.ini");
    dataFolder_ = testing::TestDataFolder();  // XDG_DATA_HOME, the transcoder deployed
    catalogue_ = std::make_unique<Catalogue>(program_ / "config.ini", program_ / "Languages/");
    ReportActions actions{[this](const std::string& text) { presented_.push_back(text); },
                          [this](const std::string& path) { return reportsOpened_.push_back(path), true; }};
    reports_ = std::make_unique<CReportWriter>(reportFolder_.str(), build.string() + "/", actions);
    shell::SetShellOpenHandler([this](const std::string& target) { return opened_.push_back(target), true; });
    window_ = std::make_unique<TestMainWnd>(*catalogue_, reports_.get());
    window_->Create(nullptr, CMainWnd::kTitle, 1000, 650);
    window_->ShowWindow(true, true);
    ASSERT_TRUE(RunUntil([&] { return window_->Mode() != MainMode::kNone; }));
    ui::ExecuteAutomationCommand("click OptConvert");
    ASSERT_TRUE(RunUntil([&] { return window_->CurrentPage() == CMainWnd::kPageExtractor; }));
  }

  void TearDown() override {
    window_.reset();
    shell::SetShellOpenHandler({});
    winsys::DrainPendingEvents();
    tools::DeployTranscoder();  // undoes a test's own transcoder
  }

  // Runs the main context until `done` or `seconds` have passed.
  static bool RunUntil(const std::function<bool()>& done, int seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      winsys::DrainPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  // Runs `script` on a thread of its own while this thread runs the main loop.
  void Drive(const std::function<void(Driver&)>& script, int seconds = 300) {
    std::atomic<bool> done{false};
    std::thread driver([&] {
      Driver d;
      script(d);
      done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done.load(); }, seconds)) << "the script did not finish";
    driver.join();
  }

  std::string Message(const std::string& key) { return Catalogue::text(catalogue_->section("Messages"), key); }

  testing::ScratchFolder program_{"program"};
  testing::ScratchFolder reportFolder_{"reports"};
  testing::ScratchFolder output_{"vidéos out"};
  std::string dataFolder_;
  std::unique_ptr<Catalogue> catalogue_;
  std::unique_ptr<CReportWriter> reports_;
  std::unique_ptr<TestMainWnd> window_;
  std::vector<std::string> opened_, reportsOpened_, presented_;
};

}  // namespace ziduvo::test
