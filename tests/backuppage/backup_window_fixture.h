#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/catalogue.h"
#include "imaging/disk_list_ui.h"
#include "imaging/raw_disk_copier.h"
#include "mainwnd/main_wnd.h"
#include "platform/winsys/ui_thread.h"
#include "reports/report_writer.h"
#include "tests/imaging/fake_disks.h"
#include "ui/automation.h"
#include "ui/fonts.h"
#include "ui/notify.h"

// The real main window on its byte-backup page, over a fake /sys tree whose disks are image
// files, with a real report writer in a scratch data folder. Modal windows are answered by a
// script of steps that run inside their loops.
namespace ziduvo::test {

using testing::ScratchFolder;

class BackupMainWnd : public CMainWnd {
 public:
  using CMainWnd::CMainWnd;
  using CMainWnd::FillDiskList;
  void OnFinalMessage() override {}
};

// A copier that pauses on every read (so a copy lasts long enough to be cancelled) or fails
// every read from a given byte on, as a damaged disk does.
class TestCopier : public imaging::CRawDiskCopier {
 public:
  std::chrono::milliseconds delay{0};
  uint64_t failFrom = UINT64_MAX;
  int openError = 0;
  std::atomic<int>* reads = nullptr;

 protected:
  int OpenSource(const std::string& path) override {
    if (openError != 0) {
      errno = openError;
      return -1;
    }
    return CRawDiskCopier::OpenSource(path);
  }
  ssize_t ReadSource(int fd, void* buffer, size_t length, uint64_t offset) override {
    if (reads) ++*reads;
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    if (offset >= failFrom) {
      errno = EIO;
      return -1;
    }
    if (offset + length > failFrom) length = static_cast<size_t>(failFrom - offset);
    return CRawDiskCopier::ReadSource(fd, buffer, length, offset);
  }
};

// Steps that wait for a condition on the user-interface thread, then act; each runs once, in order.
class Script {
 public:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  void Then(std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(ready), std::move(act)});
    if (steps_.size() == 1) Poll();
  }
  bool Done() const { return steps_.empty(); }

 private:
  // The next poll is queued before a step acts: acting may open a modal loop that lasts until
  // a later step closes it.
  void Poll() {
    winsys::RunOnUiThread([this] {
      if (steps_.empty()) return;
      if (!steps_.front().ready()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Poll();
        return;
      }
      Step step = std::move(steps_.front());
      steps_.pop_front();
      if (!steps_.empty()) Poll();
      step.act();
    });
  }
  std::deque<Step> steps_;
};

class BackupWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(winsys::OpenDisplay(error)) << error;
    ui::RegisterBundledFonts();
  }

  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path build = ZIDUVO_BUILD_DIR;
    fs::copy(build / "Languages", program_ / "Languages", fs::copy_options::recursive);
    fs::copy(build / "ReportTheme", program_ / "ReportTheme", fs::copy_options::recursive);
    fs::copy_file(build / "config.ini", program_ / "config.ini");
    catalogue_ = std::make_unique<Catalogue>(program_ / "config.ini", program_ / "Languages/");
    ReportActions actions{[this](const std::string& text) { presented_.push_back(text); },
                          [this](const std::string& path) {
                            opened_.push_back(path);
                            return true;
                          }};
    reports_ = std::make_unique<CReportWriter>(data_ / "Report/", program_.string() + "/", actions);
  }

  void TearDown() override {
    if (window_) window_->Close();
    RunFor(50);
    window_.reset();
    winsys::DrainPendingEvents();
  }

  // Opens the main window over the fake disks and shows the byte-backup page.
  BackupMainWnd& Open() {
    window_ = std::make_unique<BackupMainWnd>(*catalogue_, reports_.get());
    imaging::ByteBackupSetup& setup = window_->BackupSetup();
    setup.roots = disks_.roots;
    setup.makeCopier = [this]() -> std::unique_ptr<imaging::CRawDiskCopier> {
      auto copier = std::make_unique<TestCopier>();
      copier->delay = readDelay_;
      copier->failFrom = failFrom_;
      copier->openError = openError_;
      copier->reads = &reads_;
      return copier;
    };
    if (!desktopPicker_) setup.pickSavePath = [this](const std::string& folder, const std::string& name) {
      picks_.push_back({folder, name});
      if (onPick_) onPick_();
      if (answers_.empty()) return std::vector<std::string>{};
      std::vector<std::string> answer = answers_.front();
      answers_.pop_front();
      return answer;
    };
    setup.openForBackup = [this](const std::string& path, storage::OpenedForBackup done) {
      openForBackup_(path, std::move(done));
    };
    window_->Create(nullptr, CMainWnd::kTitle, 1000, 650);
    window_->ShowWindow(true, true);
    EXPECT_TRUE(RunUntil([&] { return window_->Mode() != MainMode::kNone; }));
    window_->FindControl("OptByteBackup")->Activate();
    return *window_;
  }

  imaging::CDiskListUI& List() { return *dynamic_cast<imaging::CDiskListUI*>(window_->FindControl("DiskList")); }
  std::string Cell(int row, int column) { return List().RowAt(row)->ColumnText(column); }

  // Selects row `row` and presses "Create Image"; returns when the whole action has ended.
  void CreateImageOf(int row) {
    List().SelectRow(row);
    window_->SendNotify(window_->FindControl("BtnCreateDiskImg"), ui::notify::kClick);
  }

  static ui::WindowImplBase* Newest(const std::string& cls) {
    const auto& windows = ui::WindowImplBase::OpenWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if ((*it)->GetWindowClassName() == cls && !(*it)->IsClosing()) return *it;
    return nullptr;
  }
  static std::string TextOf(const std::string& cls, const std::string& control) {
    ui::WindowImplBase* window = Newest(cls);
    ui::Control* found = window ? window->FindControl(control) : nullptr;
    return found ? found->Text() : "";
  }
  static void Click(const std::string& cls, const std::string& control) {
    Newest(cls)->FindControl(control)->Activate();
  }
  // When a message box opens: remember its title and text, then press `button`.
  void AnswerBox(const std::string& button) {
    script_.Then([] { return Newest("UIMessageBox") != nullptr; }, [this, button] {
      boxes_.push_back(TextOf("UIMessageBox", "title") + ": " + TextOf("UIMessageBox", "message"));
      Click("UIMessageBox", button);
    });
  }
  std::string Msg(const std::string& key) { return Catalogue::text(catalogue_->section("Messages"), key); }

  static bool RunUntil(const std::function<bool()>& done, int tenthsOfSeconds = 50) {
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

  fake::FakeDisks disks_;
  ScratchFolder programFolder_;
  ScratchFolder data_;
  ScratchFolder out_{"byte backup é"};
  std::filesystem::path program_ = programFolder_.str();
  std::unique_ptr<Catalogue> catalogue_;
  std::unique_ptr<CReportWriter> reports_;
  std::unique_ptr<BackupMainWnd> window_;
  std::vector<std::string> presented_, opened_, boxes_;
  std::vector<std::pair<std::string, std::string>> picks_;  // folder, name
  std::deque<std::vector<std::string>> answers_;
  std::function<void()> onPick_;
  bool desktopPicker_ = false;  // the shared save picker, answered through automation
  std::function<void(const std::string&, storage::OpenedForBackup)> openForBackup_;
  Script script_;
  std::chrono::milliseconds readDelay_{0};
  uint64_t failFrom_ = UINT64_MAX;
  int openError_ = 0;
  std::atomic<int> reads_{0};
};

}  // namespace ziduvo::test
