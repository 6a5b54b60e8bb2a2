// The disk list of the byte-backup page: its rows and texts, folding, and keeping up with disks
// that come and go.
#include "tests/backuppage/backup_window_fixture.h"

#include "base/format.h"
#include "platform/winsys/device_monitor.h"

namespace ziduvo::test {
namespace {

using F = fake::FakeDisks;

TEST_F(BackupWindowTest, ListsDisksPartitionsGapsAndRawDisksWithTheirMarkup) {
  BackupMainWnd& window = Open();
  EXPECT_EQ(window.Mode(), MainMode::kByteBackup);
  EXPECT_EQ(window.CurrentPage(), CMainWnd::kPageByteBackup);
  EXPECT_EQ(window.FindControl("OptByteBackup")->Text(), "Byte Backup");

  const std::string mb3 = FormatSize(3 * fake::kMiB);
  // {row, column, text}: sda (GPT: FAT32, gap, ext4, tail gap), sdb (raw), sdc (removable stick).
  const std::vector<std::tuple<int, int, std::string>> cells = {
      {0, 0, "{f 5}{x 5}{i physical_drive.png 1 0}{x 2}Disk 1{/f}"},
      {1, 0, "{f 5}{x 2}1:\\ ZFAT{/f}"},
      {1, 1, "{f 5}vfat{/f}"},
      {2, 0, "{f 5}{x 2}2:\\ {/f}"},
      {2, 1, "{f 5}{/f}"},
      {2, 2, "{f 5}0{/f}"},
      {2, 3, "{f 5}" + mb3 + "{/f}"},
      {2, 4, "{f 5}" + mb3 + "{/f}"},
      {3, 0, "{f 5}{x 2}3:\\ home{/f}"},
      {3, 1, "{f 5}ext4{/f}"},
      {3, 4, "{f 5}" + FormatSize(4 * fake::kMiB) + "{/f}"},
      {4, 0, "{f 5}{x 2}4:\\ {/f}"},
      {5, 0, "{f 5}{x 5}{i physical_drive.png 1 0}{x 2}Disk 2{/f}"},
      {6, 0, "{f 5}{x 2}5:\\ {/f}"},
      {6, 4, "{f 5}" + FormatSize(2 * fake::kMiB) + "{/f}"},
      {7, 0, "{f 5}{x 5}{i removable_drive.png 1 0}{x 2}Removable Disk 3{/f}"},
      {8, 0, "{f 5}{x 2}6:\\ STICK{/f}"},
      {8, 4, "{f 5}" + FormatSize(2 * fake::kMiB) + "{/f}"},
  };
  imaging::CDiskListUI& list = List();
  ASSERT_EQ(list.RowCount(), 9);
  for (const auto& [row, column, text] : cells) EXPECT_EQ(Cell(row, column), text) << row << "," << column;
  // The mounted partition shows its file system's own sizes.
  const imaging::VolumeInfo& fat = list.DiskRowAt(1)->volume;
  EXPECT_EQ(Cell(1, 2), "{f 5}" + FormatSize(int64_t(fat.usedBytes)) + "{/f}");
  EXPECT_EQ(Cell(1, 4), "{f 5}" + FormatSize(int64_t(fat.totalBytes)) + "{/f}");
  EXPECT_TRUE(list.DiskRowAt(0)->isDisk);
  EXPECT_EQ(list.DiskRowAt(5)->Tag(), 1u);
  EXPECT_EQ(list.DiskRowAt(3)->Tag(), reinterpret_cast<uintptr_t>(&list.DiskRowAt(3)->volume));
  EXPECT_EQ(window.BackupPage()->Snapshot().size(), 6u);

  // A double click folds a disk row and unfolds it again; on a volume row it does nothing.
  window.SendNotify(&list, ui::notify::kListItemDbClick, 0);
  for (int row = 1; row <= 4; ++row) EXPECT_FALSE(list.RowAt(row)->IsVisible()) << row;
  EXPECT_TRUE(list.RowAt(6)->IsVisible());
  window.SendNotify(&list, ui::notify::kListItemDbClick, 0);
  window.SendNotify(&list, ui::notify::kListItemDbClick, 1);
  for (int row = 1; row <= 4; ++row) EXPECT_TRUE(list.RowAt(row)->IsVisible()) << row;
}

// The disks of the list's disk rows, in list order.
std::vector<std::string> DiskIds(imaging::CDiskListUI& list) {
  std::vector<std::string> ids;
  for (int row = 0; row < list.RowCount(); ++row)
    if (list.DiskRowAt(row)->isDisk) ids.push_back(list.DiskRowAt(row)->diskId);
  return ids;
}

// An arrival and a removal in one burst: each refreshes once, and neither cancels the other.
TEST_F(BackupWindowTest, DisksThatArriveAndLeaveAreAddedAndDroppedAfterTheDelay) {
  BackupMainWnd& window = Open();
  window.SetDeviceRefreshDelay(300);
  imaging::CDiskListUI& list = List();
  imaging::DiskListRow* rawRow = list.DiskRowAt(6);

  // A second stick arrives; the first one is pulled out a moment later.
  const std::string second = disks_.root / "second stick.img";
  std::filesystem::copy_file(disks_.stickDisk, second);
  disks_.AddDisk("sdd", second, 3 * fake::kMiB, "8:48", "14", 512, true, {{"sdd1", 1, 2048, 4096, "8:49"}});
  window.SendMessage(winsys::kMsgDeviceChange, winsys::kDeviceArrival);
  RunFor(100);
  std::filesystem::remove_all(disks_.roots.sysRoot + "/block/sdc");
  window.SendMessage(winsys::kMsgDeviceChange, winsys::kDeviceRemoveComplete);
  RunFor(150);
  EXPECT_EQ(list.RowCount(), 9);  // nothing before the delay

  ASSERT_TRUE(RunUntil([&] { return list.RowCount() == 11; }, 20));
  // Only the new disk is added, and its volume row is selected; the old stick is still listed.
  EXPECT_EQ(DiskIds(list), (std::vector<std::string>{"sda#11", "sdb#12", "sdc#13", "sdd#14"}));
  EXPECT_EQ(list.RowAt(9)->ColumnText(0), "{f 5}{x 5}{i removable_drive.png 1 0}{x 2}Removable Disk 3{/f}");
  EXPECT_EQ(list.RowAt(10)->ColumnText(0), "{f 5}{x 2}6:\\ STICK{/f}");
  EXPECT_EQ(list.CurSel(), 10);
  EXPECT_EQ(list.DiskRowAt(6), rawRow);  // rows of other disks stay as they were

  ASSERT_TRUE(RunUntil([&] { return list.RowCount() == 9; }, 20));
  EXPECT_EQ(DiskIds(list), (std::vector<std::string>{"sda#11", "sdb#12", "sdd#14"}));
  EXPECT_EQ(list.DiskRowAt(6), rawRow);
  RunFor(500);
  EXPECT_EQ(list.RowCount(), 9);

  // A disk that merely lost a partition loses its whole row until the next arrival.
  disks_.AddDisk("sda", disks_.gptDisk, F::kGptBytes, "8:0", "11", 512, false,
                 {{"sda1", 1, F::kFatStart, F::kFatSectors, "8:1"}});
  window.SendMessage(winsys::kMsgDeviceChange, winsys::kDeviceRemoveComplete);
  ASSERT_TRUE(RunUntil([&] { return list.RowCount() == 4; }, 20));
  EXPECT_EQ(list.RowAt(0)->ColumnText(0), "{f 5}{x 5}{i physical_drive.png 1 0}{x 2}Disk 2{/f}");
  window.SendMessage(winsys::kMsgDeviceChange, winsys::kDeviceArrival);
  ASSERT_TRUE(RunUntil([&] { return list.RowCount() == 7; }, 20));
  EXPECT_EQ(DiskIds(list), (std::vector<std::string>{"sdb#12", "sdd#14", "sda#11"}));
  EXPECT_EQ(list.RowAt(4)->ColumnText(0), "{f 5}{x 5}{i physical_drive.png 1 0}{x 2}Disk 1{/f}");
}

}  // namespace
}  // namespace ziduvo::test
