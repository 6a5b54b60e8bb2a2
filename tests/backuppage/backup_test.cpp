// Copies through the byte-backup page and its progress window: what is copied, the save dialog,
// the destination checks, cancelling, failures and the report.
#include "tests/backuppage/backup_window_fixture.h"

#include <fcntl.h>

#include "base/format.h"
#include "imaging/create_image_process_wnd.h"
#include "tests/support/scratch_folder.h"

namespace ziduvo::test {
namespace {

namespace fs = std::filesystem;
using F = fake::FakeDisks;
using testing::ReadText;

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// Partition, gap and whole disk, each saved through the window and compared byte for byte with
// the region it copies; each completed copy leaves a report.
TEST_F(BackupWindowTest, CopiesAPartitionAGapAndAWholeDiskAndReportsEach) {
  Open();
  struct Case {
    int row;
    std::string suggested;
    std::string typed;  // as the user typed it in the dialog
    uint64_t offset, length;
    std::string object;
  };
  const std::vector<Case> cases = {
      {3, "3 (ext4, " + FormatSize(4 * fake::kMiB) + ").img", "home partition", F::kExtStart * 512,
       F::kExtSectors * 512, "3:\\"},
      {2, "2 (, " + FormatSize(3 * fake::kMiB) + ").img", "gap.img", (F::kFatStart + F::kFatSectors) * 512,
       3 * fake::kMiB, "2:\\"},
      {0, "Physical Disk 1.img", "whole disk.img", 0, F::kGptBytes, "Physical Disk 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    picks_.clear();
    const std::string typed = out_ / c.typed;
    const std::string image = fs::path(typed).has_extension() ? typed : typed + ".img";
    answers_.push_back({typed});
    CreateImageOf(c.row);
    ASSERT_EQ(picks_.size(), 1u);
    EXPECT_EQ(picks_[0].second, c.suggested);
    ASSERT_TRUE(Exists(image));
    EXPECT_FALSE(Exists(image + ".incomplete"));
    EXPECT_EQ(fake::Run("cmp -n " + std::to_string(c.length) + " " + fake::Quote(image) + " " +
                        fake::Quote(disks_.gptDisk) + " " + "0 " + std::to_string(c.offset)), 0);
    EXPECT_EQ(fs::file_size(image), c.length);

    ASSERT_FALSE(reports_->ReportFiles().empty());
    const std::string report = ReadText(reports_->ReportFiles().front());
    for (const std::string& expected : {Msg("CreateImageFile"), Msg("ByteCopy"), Msg("Completed"), Msg("None"),
                                        Msg("ImageFile"), Msg("Object"), c.object + "<br/>", image})
      EXPECT_NE(report.find(expected), std::string::npos) << expected;
    EXPECT_EQ(opened_.back(), reports_->ReportFiles().front());
    EXPECT_TRUE(boxes_.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // report names are to the second
  }
  EXPECT_EQ(reports_->ReportFiles().size(), 3u);
}

// The desktop's save picker, answered the way a driven program answers it; the automation reads
// the list like a user.
TEST_F(BackupWindowTest, TheDesktopPickerAndAutomationDriveACopy) {
  desktopPicker_ = true;
  Open();
  EXPECT_EQ(ui::ExecuteAutomationCommand("rows DiskList"), "ok 9");
  EXPECT_EQ(ui::ExecuteAutomationCommand("cell DiskList 3 1"), "ok {f 5}ext4{/f}");
  const std::string image = out_ / "picked by automation.img";
  EXPECT_EQ(ui::ExecuteAutomationCommand("answer \"" + image + "\""), "ok");
  CreateImageOf(3);
  EXPECT_EQ(fake::Run("cmp -n " + std::to_string(F::kExtSectors * 512) + " " + fake::Quote(image) + " " +
                      fake::Quote(disks_.gptDisk) + " 0 " + std::to_string(F::kExtStart * 512)), 0);
  EXPECT_EQ(reports_->ReportFiles().size(), 1u);
}

TEST_F(BackupWindowTest, WithoutASelectionItAsksForOne) {
  Open();
  List().SelectRow(-1);
  AnswerBox("okbtn");
  window_->SendNotify(window_->FindControl("BtnCreateDiskImg"), ui::notify::kClick);
  EXPECT_EQ(boxes_, (std::vector<std::string>{Msg("MSG0503") + ": " + Msg("MSG0205")}));
  EXPECT_TRUE(picks_.empty());
}

// A refusal is explained, then the dialog opens again on the refused path; a cancel there ends
// the action without a copy.
TEST_F(BackupWindowTest, ARefusedDestinationShowsWhyAndTheDialogAgain) {
  Open();
  const std::string onSource = disks_.fatMount + "/on the copied drive.img";
  answers_.push_back({onSource});
  answers_.push_back({out_ / "elsewhere.img"});
  AnswerBox("okbtn");
  CreateImageOf(1);  // the mounted FAT32 partition
  EXPECT_EQ(boxes_, (std::vector<std::string>{Msg("MSG0503") + ": " + Msg("MSG0307")}));
  ASSERT_EQ(picks_.size(), 2u);
  EXPECT_EQ(picks_[1], std::make_pair(disks_.fatMount, std::string("on the copied drive.img")));
  EXPECT_FALSE(Exists(onSource));
  EXPECT_EQ(fake::Run("cmp -n " + std::to_string(F::kFatSectors * 512) + " " + fake::Quote(out_ / "elsewhere.img") +
                      " " + fake::Quote(disks_.gptDisk) + " " + "0 " + std::to_string(F::kFatStart * 512)), 0);

  answers_.push_back({onSource});
  answers_.push_back({});
  AnswerBox("okbtn");
  boxes_.clear();
  CreateImageOf(1);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(reports_->ReportFiles().size(), 1u);
}

// The save dialog is modal, but the device timers still run under it: the chosen row may be
// gone when it returns. The page kept its own copy, finds the disk missing and copies nothing.
TEST_F(BackupWindowTest, ARowRemovedWhileTheDialogIsOpenIsNotCopied) {
  BackupMainWnd& window = Open();
  onPick_ = [&] {
    fs::remove_all(disks_.roots.sysRoot + "/block/sdc");
    window.FillDiskList(DiskFill::kDropRemoved);
  };
  answers_.push_back({out_ / "stick.img"});
  AnswerBox("okbtn");
  CreateImageOf(8);
  EXPECT_EQ(List().RowCount(), 7);
  EXPECT_EQ(boxes_, (std::vector<std::string>{Msg("MSG0501") + ": " + Msg("MSG0607")}));
  EXPECT_FALSE(Exists(out_ / "stick.img"));
  EXPECT_TRUE(reports_->ReportFiles().empty());
}

// Cancel pauses the copy while it asks; "No" (or Escape, or the box's close button) lets it go
// on from where it stopped; "OK" stops it and leaves neither an image nor a report.
TEST_F(BackupWindowTest, CancelAsksWhileTheCopyWaitsAndStopsOnlyOnOk) {
  Open();
  readDelay_ = std::chrono::milliseconds(15);
  const std::string image = out_ / "slow.img";
  answers_.push_back({image});
  const char* kWnd = "UICreateImageProcessWnd";
  std::string firstSectors;
  int readsAtQuestion = 0;
  std::chrono::steady_clock::time_point asked;
  script_.Then([&] { return reads_ > 3 && TextOf(kWnd, "sectors").rfind(Msg("MSG0303") + " 0 ", 0) != 0; }, [&] {
    firstSectors = TextOf(kWnd, "sectors");
    EXPECT_EQ(TextOf(kWnd, "stage"), Msg("MSG0302") + " slow.img");
    EXPECT_EQ(TextOf(kWnd, "time"), Msg("MSG0304"));
    EXPECT_EQ(TextOf(kWnd, "percent").rfind(Msg("MSG0301") + " ", 0), 0u);
    Newest(kWnd)->PressKey(winsys::kKeyEscape);  // no effect
    Newest(kWnd)->PressKey(winsys::kKeyReturn);
    Click(kWnd, "cancelbtn");
  });
  script_.Then([&] { return Newest("UIMessageBox") != nullptr; }, [&] {
    boxes_.push_back(TextOf("UIMessageBox", "title") + ": " + TextOf("UIMessageBox", "message"));
    readsAtQuestion = reads_;
    asked = std::chrono::steady_clock::now();
  });
  script_.Then([&] { return std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(300); }, [&] {
    EXPECT_LE(reads_ - readsAtQuestion, 1);  // the copy waits at its next block
    Newest("UIMessageBox")->PressKey(winsys::kKeyEscape);
  });
  script_.Then([&] { return reads_ > readsAtQuestion + 5; }, [&] {
    EXPECT_NE(TextOf(kWnd, "sectors"), firstSectors);
    // The desktop's close request asks the same question; its close button answers no.
    Newest(kWnd)->HandleMessage(winsys::kMsgSysCommand, winsys::kScClose, 0);
  });
  script_.Then([&] { return Newest("UIMessageBox") != nullptr; }, [&] { Click("UIMessageBox", "closebtn"); });
  script_.Then([&] { return Newest("UIMessageBox") == nullptr && reads_ > readsAtQuestion + 10; },
               [&] { Click(kWnd, "closebtn"); });
  script_.Then([&] { return Newest("UIMessageBox") != nullptr; }, [&] { Click("UIMessageBox", "okbtn"); });
  AnswerBox("okbtn");
  CreateImageOf(1);
  EXPECT_TRUE(script_.Done());
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0], Msg("MSG0504") + ": " + Msg("MSG0306"));
  EXPECT_EQ(boxes_[1], Msg("MSG0501") + ": " + Msg("MSG0607"));
  EXPECT_FALSE(Exists(image));
  EXPECT_FALSE(Exists(image + ".incomplete"));
  EXPECT_TRUE(reports_->ReportFiles().empty());
}

// The copy ends while the question is still being answered: its result stands, whatever the answer.
TEST_F(BackupWindowTest, ACopyThatEndsDuringTheQuestionStillCompletes) {
  Open();
  const std::string image = out_ / "finished.img";
  answers_.push_back({image});
  const char* kWnd = "UICreateImageProcessWnd";
  script_.Then([&] { return !TextOf(kWnd, "stage").empty(); }, [&] {  // the worker has started
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the worker is done and has posted
    Click(kWnd, "cancelbtn");
  });
  AnswerBox("okbtn");
  CreateImageOf(6);  // the raw disk: 2 MiB
  EXPECT_EQ(boxes_, (std::vector<std::string>{Msg("MSG0504") + ": " + Msg("MSG0306")}));
  EXPECT_EQ(fake::Run("cmp " + fake::Quote(image) + " " + fake::Quote(disks_.rawDisk)), 0);
  EXPECT_EQ(reports_->ReportFiles().size(), 1u);
}

// A disk that fails to read part-way: the failure message, no report, and no file by the chosen
// name; what was read before the bad block stays in the ".incomplete" file.
TEST_F(BackupWindowTest, AReadErrorMidwayFailsWithoutAReport) {
  Open();
  const uint64_t good = fake::kMiB + 4096;  // every whole sector before the bad one
  failFrom_ = F::kExtStart * 512 + good;
  const std::string image = out_ / "damaged.img";
  answers_.push_back({image});
  AnswerBox("okbtn");
  CreateImageOf(3);
  EXPECT_EQ(boxes_, (std::vector<std::string>{Msg("MSG0501") + ": " + Msg("MSG0607")}));
  EXPECT_FALSE(Exists(image));
  ASSERT_TRUE(Exists(image + ".incomplete"));
  EXPECT_EQ(fs::file_size(image + ".incomplete"), good);
  EXPECT_EQ(fake::Run("cmp -n " + std::to_string(good) + " " + fake::Quote(image + ".incomplete") + " " +
                      fake::Quote(disks_.gptDisk) + " " + "0 " + std::to_string(F::kExtStart * 512)), 0);
  EXPECT_TRUE(reports_->ReportFiles().empty());
}

// A disk the user may not read: the page says so and offers to ask the system. Granted (the
// double hands over a descriptor of the disk, as udisks does), the copy goes through; refused or
// declined, nothing is written.
TEST_F(BackupWindowTest, ADeniedDiskIsCopiedWithTheSystemsPermissionOrNotAtAll) {
  Open();
  openError_ = EACCES;
  std::vector<std::string> asked;
  int grantedFd = -1;
  openForBackup_ = [&](const std::string& path, storage::OpenedForBackup done) {
    asked.push_back(path);
    winsys::RunOnUiThread([done = std::move(done), fd = grantedFd] { done(fd, fd < 0 ? "Not authorized" : ""); });
  };
  const std::string question = Msg("MSG0504") + ": " + Msg("MSG0311");

  grantedFd = open(disks_.gptDisk.c_str(), O_RDONLY | O_CLOEXEC);
  const std::string image = out_ / "granted.img";
  answers_.push_back({image});
  AnswerBox("okbtn");
  CreateImageOf(3);
  close(grantedFd);
  EXPECT_EQ(boxes_, (std::vector<std::string>{question}));
  EXPECT_EQ(asked, (std::vector<std::string>{disks_.roots.devRoot + "/sda"}));
  EXPECT_EQ(fake::Run("cmp -n " + std::to_string(F::kExtSectors * 512) + " " + fake::Quote(image) + " " +
                      fake::Quote(disks_.gptDisk) + " 0 " + std::to_string(F::kExtStart * 512)), 0);
  EXPECT_EQ(reports_->ReportFiles().size(), 1u);

  struct Case {
    std::string answer;
    std::string then;
    size_t asks;
  };
  for (const Case& c : {Case{"okbtn", Msg("MSG0501") + ": " + Msg("MSG0312"), 2},
                        Case{"cancelbtn", Msg("MSG0501") + ": " + Msg("MSG0607"), 2}}) {
    SCOPED_TRACE(c.answer);
    grantedFd = -1;
    boxes_.clear();
    answers_.push_back({out_ / "refused.img"});
    AnswerBox(c.answer);
    AnswerBox("okbtn");
    CreateImageOf(3);
    EXPECT_EQ(boxes_, (std::vector<std::string>{question, c.then}));
    EXPECT_EQ(asked.size(), c.asks);
    EXPECT_FALSE(Exists(out_ / "refused.img"));
    EXPECT_FALSE(Exists(out_ / "refused.img.incomplete"));
  }
  EXPECT_EQ(reports_->ReportFiles().size(), 1u);
}

}  // namespace
}  // namespace ziduvo::test
