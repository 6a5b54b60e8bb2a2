// The report page of the real main window: rows newest first, open, export, empty.
#include <gtest/gtest.h>

#include <filesystem>

#include "mainwnd/main_wnd.h"
#include "tests/burn/burn_fixture.h"
#include "ui/list.h"

namespace ziduvo::test {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::WriteText;

// Keeps the real main window but empties its final-message handling and FillDiskList, so the
// test's unique_ptr alone decides when the window goes.
class PageMainWnd : public CMainWnd {
 public:
  using CMainWnd::CMainWnd;
  void OnFinalMessage() override {}
  void FillDiskList(DiskFill) override {}
};

class ReportPageTest : public BurnFixture {
 protected:
  void SetUp() override {
    BurnFixture::SetUp();
    folder_ = reports_->ReportFolder();
    // Two reports whose names sort by time, plus a ".HTML" file that the page is expected neither
    // to list nor to delete.
    WriteText(folder_ + "2019-11-20 10_00_00.html", "<p>twentieth</p>");
    WriteText(folder_ + "2019-11-21 09_00_00.html", "<p>twenty-first</p>");
    WriteText(folder_ + "Old Report.HTML", "<p>not listed</p>");
    // The writer has to rescan to see files written behind its back.
    reports_->ScanReports();
    window_ = std::make_unique<PageMainWnd>(*catalogue_, reports_.get());
    window_->Create(nullptr, CMainWnd::kTitle, 800, 600);
    window_->ShowWindow(true, true);
    // Waits up to about 3 s (300 turns of 10 ms) for the window to leave kNone before any test
    // clicks a page.
    for (int i = 0; i < 300 && window_->Mode() == MainMode::kNone; ++i) {
      winsys::DrainPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  void TearDown() override {
    window_.reset();
    BurnFixture::TearDown();
  }

  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    auto* list = dynamic_cast<ui::List*>(window_->FindControl("ReportList"));
    for (int i = 0; list && i < list->RowCount(); ++i) rows.push_back(list->RowAt(i)->ColumnText(0));
    return rows;
  }

  // Runs a click of the main window's `button` while `steps` answer what it asks.
  void Press(const std::string& button, const std::function<void()>& steps) {
    RunPage([&] {
      // The click runs any modal box on this thread; the box's loop serves the script's commands
      // until `steps` has answered it.
      ASSERT_EQ(Cmd("click " + button), "ok");
      for (int i = 0; i < 20; ++i) winsys::DrainPendingEvents();
    }, steps, &stray_);
  }

  void ShowReports() {
    ASSERT_EQ(Cmd("click OptReport"), "ok");
    for (int i = 0; i < 20; ++i) winsys::DrainPendingEvents();
  }

  std::string folder_;
  std::unique_ptr<PageMainWnd> window_;
};

TEST_F(ReportPageTest, ListsNewestFirstAndOpensOnDoubleClick) {
  ShowReports();
  EXPECT_EQ(window_->CurrentPage(), CMainWnd::kPageReport);
  // Rows are ordered newest first: the 21st before the 20th.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2019-11-21 09_00_00.html", "2019-11-20 10_00_00.html"}));
  auto* list = dynamic_cast<ui::List*>(window_->FindControl("ReportList"));
  const std::string time = list->RowAt(0)->ColumnText(1);
  EXPECT_EQ(time, ReportFileTime(folder_ + "2019-11-21 09_00_00.html"));
  EXPECT_FALSE(time.empty());
  EXPECT_EQ(list->RowAt(0)->UserData(), folder_ + "2019-11-21 09_00_00.html");

  // A double click opens the row given in the notify, here row 1, through the report writer's open
  // action.
  window_->SendNotify(list, ui::notify::kListItemDbClick, 1);
  EXPECT_EQ(opened_, std::vector<std::string>{folder_ + "2019-11-20 10_00_00.html"});

  // A report deleted behind the page's back keeps its row, with no time.
  fs::remove(folder_ + "2019-11-20 10_00_00.html");
  // Leaving and coming back to the page makes it refill its rows from the folder.
  Cmd("click OptCreator");
  Cmd("click OptReport");
  for (int i = 0; i < 20; ++i) winsys::DrainPendingEvents();
  EXPECT_EQ(list->RowAt(1)->ColumnText(1), "");
}

TEST_F(ReportPageTest, ExportAsksBeforeReplacingAndSaysWhenItFails) {
  ScratchFolder target("report export");
  const std::string copy = target / "2019-11-21 09_00_00.html";
  ShowReports();

  // Nothing selected.
  std::string shown;
  // With no row selected, the export only says so; the folder picker is never reached.
  Press("BtnExportReport", [&] {
    shown = AwaitBox();
    Cmd("click UIMessageBox okbtn");
  });
  EXPECT_EQ(shown, Text("MSG0601"));

  ASSERT_EQ(Cmd("select ReportList 0"), "ok");
  // Queues the folder picker's answer, which the next export consumes.
  ASSERT_EQ(Cmd("answer \"" + target.path().string() + "\""), "ok");
  Press("BtnExportReport", [] {});
  EXPECT_EQ(ReadText(copy), "<p>twenty-first</p>");

  // Replacing asks; No, Escape and the close button keep the file there.
  WriteText(copy, "mine");
  // Each non-OK answer to the replace question must leave the existing copy as it was.
  for (const char* answer : {"cancelbtn", "closebtn", "escape"}) {
    Cmd("answer \"" + target.path().string() + "\"");
    Press("BtnExportReport", [&] {
      shown = AwaitBox();
      if (std::string(answer) == "escape") PressEscape("UIMessageBox");
      else Cmd(std::string("click UIMessageBox ") + answer);
    });
    EXPECT_NE(shown.find(Text("ReplaceReportAsk")), std::string::npos);
    EXPECT_EQ(ReadText(copy), "mine") << answer;
  }
  Cmd("answer \"" + target.path().string() + "\"");
  Press("BtnExportReport", [&] {
    AwaitBox();
    Cmd("click UIMessageBox okbtn");
  });
  EXPECT_EQ(ReadText(copy), "<p>twenty-first</p>");

  // A folder in the way: the copy fails, is told, and leaves nothing half-written.
  fs::remove(copy);
  // A non-empty folder at the copy's path: the replace question comes first, and only then the
  // failure.
  fs::create_directories(fs::path(copy) / "inside");
  Cmd("answer \"" + target.path().string() + "\"");
  std::vector<std::string> boxes;
  Press("BtnExportReport", [&] {
    for (int i = 0; i < 2; ++i) {
      boxes.push_back(AwaitBox());
      Cmd("click UIMessageBox okbtn");
      WaitFor([] { return !IsOpen("UIMessageBox"); }, 300);
    }
  });
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].rfind(Text("ExportReportFailed"), 0), 0u) << boxes[1];
  EXPECT_TRUE(fs::is_directory(copy));
  // No ".part" file is left behind after the failed copy.
  EXPECT_FALSE(fs::exists(copy + ".part"));

  // Cancelling the folder picker does nothing.
  Cmd("answer");
  Press("BtnExportReport", [] {});
}

TEST_F(ReportPageTest, EmptyAsksFirstThenDeletesEveryReport) {
  ShowReports();
  // Declining the empty question, by button or Escape, must keep every row and file.
  for (const char* answer : {"cancelbtn", "escape"}) {
    std::string shown;
    Press("BtnEmptyReport", [&] {
      shown = AwaitBox();
      if (std::string(answer) == "escape") PressEscape("UIMessageBox");
      else Cmd(std::string("click UIMessageBox ") + answer);
    });
    EXPECT_EQ(shown, Text("EmptyReportsAsk"));
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(fs::exists(folder_ + "2019-11-20 10_00_00.html"));
  }
  Press("BtnEmptyReport", [] {
    AwaitBox();
    Cmd("click UIMessageBox okbtn");
  });
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(reports_->ReportFiles().empty());
  EXPECT_FALSE(fs::exists(folder_ + "2019-11-20 10_00_00.html"));
  EXPECT_FALSE(fs::exists(folder_ + "2019-11-21 09_00_00.html"));
  // Deleting goes by the listed reports, so the unlisted ".HTML" file stays.
  EXPECT_TRUE(fs::exists(folder_ + "Old Report.HTML")) << "only listed reports are deleted";

  // An empty list asks nothing.
  Press("BtnEmptyReport", [] { EXPECT_FALSE(WaitFor([] { return IsOpen("UIMessageBox"); }, 500)); });
}

}  // namespace
}  // namespace ziduvo::test
