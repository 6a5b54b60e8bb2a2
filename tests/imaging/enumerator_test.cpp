/*
 * Checks the rows CDiskEnumerator builds from the fake sysfs, /dev, mountinfo and udev folders:
 * their numbering, kinds, sector ranges, file systems, labels, mount state and sizes. It also
 * checks the per-disk queries. Further cases cover a USB disk, a disk that only udev can describe,
 * and image files listed as disks of their own. Others cover disks that vanish or are replaced
 * between refreshes, and a missing sysfs. Each test makes its own fake disks.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/disk_enumerator.h"
#include "tests/imaging/fake_disks.h"

using namespace ziduvo::imaging;

namespace {

// Collects the enumerator's rows in order until NextVolume reports no more.
std::vector<VolumeInfo> AllRows(CDiskEnumerator& enumerator) {
  std::vector<VolumeInfo> rows;
  VolumeInfo row;
  while (enumerator.NextVolume(&row)) rows.push_back(row);
  return rows;
}

TEST(DiskEnumerator, ListsPartitionsGapsAndRawDisksNumberedInOrder) {
  fake::FakeDisks disks;
  CDiskEnumerator enumerator(disks.roots);
  ASSERT_EQ(enumerator.Refresh(), 1);
  std::vector<VolumeInfo> rows = AllRows(enumerator);

  struct Expected {
    uint16_t number;
    RowKind kind;
    int32_t disk, partition;
    int64_t start, length;
    uint32_t sectorSize;
    const char* fileSystem;
    const char* label;
    std::string device;
  };
  const std::string dev = disks.roots.devRoot;
  using F = fake::FakeDisks;
  // loop0 is absent because virtual disks are not asked for, so the disks are numbered sda 0, sdb
  // 1, sdc 2. The tail gap starts at 83968 and ends at sector 90111, the last sector of 44 MiB.
  const std::vector<Expected> expected = {
      {1, RowKind::kVolume, 0, 1, F::kFatStart, F::kFatSectors, 512, "vfat", "ZFAT", dev + "/sda1"},
      {2, RowKind::kGap, 0, 0, F::kFatStart + F::kFatSectors, 3 * 2048, 512, "", "", dev + "/sda"},
      {3, RowKind::kVolume, 0, 2, F::kExtStart, F::kExtSectors, 512, "ext4", "home", dev + "/sda2"},
      // The tail gap runs to the device's last sector, GPT backup included: nothing is lost.
      {4, RowKind::kGap, 0, 0, F::kExtStart + F::kExtSectors, 3 * 2048, 512, "", "", dev + "/sda"},
      {5, RowKind::kRawDisk, 1, 0, 0, 512, 4096, "", "", dev + "/sdb"},
      {6, RowKind::kVolume, 2, 1, 2048, 4096, 512, "vfat", "STICK", dev + "/sdc1"},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const VolumeInfo& r = rows[i];
    const Expected& e = expected[i];
    EXPECT_EQ(r.number, e.number);
    EXPECT_EQ(r.kind, e.kind);
    EXPECT_EQ(r.diskNumber, e.disk);
    EXPECT_EQ(r.partitionNumber, e.partition);
    EXPECT_EQ(r.start, e.start);
    EXPECT_EQ(r.length, e.length);
    EXPECT_EQ(r.bytesPerSector, e.sectorSize);
    EXPECT_EQ(r.fileSystem, e.fileSystem);
    EXPECT_EQ(r.label, e.label);
    EXPECT_EQ(r.devicePath, e.device);
    // This holds for every kind of row; gaps and raw disks count their whole span as free.
    EXPECT_EQ(r.usedBytes, r.totalBytes - r.freeBytes);
    if (r.kind != RowKind::kVolume) {
      EXPECT_EQ(r.freeBytes, uint64_t(r.length) * r.bytesPerSector);
    }
  }
  EXPECT_EQ(rows[0].partitionType, 11);  // FAT32
  EXPECT_EQ(rows[5].partitionType, 6);   // FAT12/16

  // Mounted: the mount point (unescaped) and the mounted file system's sizes.
  EXPECT_EQ(rows[0].mountPoint, disks.fatMount);
  // The mounted FAT's sizes come from the mounted file system, so some space is free.
  EXPECT_GT(rows[0].freeBytes, 0u);
  // Not mounted: the partition's size, all of it counted as used.
  EXPECT_EQ(rows[2].mountPoint, "");
  EXPECT_EQ(rows[2].totalBytes, F::kExtSectors * 512);
  EXPECT_EQ(rows[2].usedBytes, rows[2].totalBytes);

  EXPECT_FALSE(enumerator.IsRemovableDisk(0));
  EXPECT_FALSE(enumerator.IsRemovableDisk(1));
  EXPECT_TRUE(enumerator.IsRemovableDisk(2));
  // A disk number outside the listed ones reports not removable rather than failing.
  EXPECT_FALSE(enumerator.IsRemovableDisk(7));
  uint64_t length = 0;
  ASSERT_EQ(enumerator.GetDiskLength(0, &length), 0);
  // The length is that of the whole GPT disk, 44 MiB, not the sum of its rows.
  EXPECT_EQ(length, F::kGptBytes);
  EXPECT_EQ(enumerator.GetDiskLength(9, &length), ENODEV);
}

TEST(DiskEnumerator, VirtualDisksOnlyWhenAskedAndUsbCountsAsRemovable) {
  fake::FakeDisks disks;
  disks.roots.includeVirtualDisks = true;
  // A USB disk whose removable flag is 0: the device path says USB.
  const std::string usbFolder = disks.roots.sysRoot + "/devices/pci0000:00/usb1/1-1/block/sdd";
  disks.AddDisk("sdd", disks.rawDisk, 2 * fake::kMiB, "8:48", "14", 512, false, {});
  std::filesystem::create_directories(std::filesystem::path(usbFolder).parent_path());
  // Moving the sysfs folder under a usb path and linking it back mirrors real sysfs, where block
  // entries are links into the device tree.
  std::filesystem::rename(disks.roots.sysRoot + "/block/sdd", usbFolder);
  std::filesystem::create_directory_symlink(usbFolder, disks.roots.sysRoot + "/block/sdd");

  CDiskEnumerator enumerator(disks.roots);
  enumerator.Refresh();
  std::vector<std::string> devices;
  for (const VolumeInfo& row : AllRows(enumerator))
    if (row.kind != RowKind::kGap) devices.push_back(std::filesystem::path(row.devicePath).filename());
  EXPECT_EQ(devices, (std::vector<std::string>{"loop0", "sda1", "sda2", "sdb", "sdc1", "sdd"}));
  // With loop0 listed first, the disk numbers shift: loop0 0, sda 1, sdb 2, sdc 3, sdd 4.
  EXPECT_TRUE(enumerator.IsRemovableDisk(4));
}

TEST(DiskEnumerator, UnreadableDisksTakeTypeAndLabelFromUdev) {
  fake::FakeDisks disks;
  // A disk this user may not open: probing fails, udev's record remains.
  disks.AddDisk("sde", disks.root / "not readable.img", 4 * fake::kMiB, "8:64", "16", 512, false,
                {{"sde1", 1, 2048, 4096, "8:65"}});
  // The udev record is named after the partition's major:minor. The expected label is the escaped
  // ID_FS_LABEL_ENC value with \x20 read as a space, not the ID_FS_LABEL value with its
  // underscore.
  fake::WriteFile(disks.roots.udevData + "/b8:65",
                  "S:disk/by-label/My\\x20Files\nE:ID_FS_TYPE=ntfs\nE:ID_FS_LABEL_ENC=My\\x20Files\nE:ID_FS_LABEL=My_Files");
  CDiskEnumerator enumerator(disks.roots);
  enumerator.Refresh();
  std::vector<VolumeInfo> rows = AllRows(enumerator);
  const VolumeInfo& ntfs = rows.back();
  EXPECT_EQ(ntfs.devicePath, disks.roots.devRoot + "/sde1");
  EXPECT_EQ(ntfs.fileSystem, "ntfs");
  EXPECT_EQ(ntfs.label, "My Files");
  EXPECT_EQ(ntfs.partitionType, 7);
}

TEST(DiskEnumerator, ImageFilesAreDisksOfTheirOwn) {
  fake::FakeDisks disks;
  CDiskEnumerator enumerator(disks.roots);
  enumerator.AddImageFile(disks.gptDisk);
  enumerator.AddImageFile(disks.root / "missing.img");  // unreadable files are left out
  enumerator.Refresh();
  std::vector<VolumeInfo> rows = AllRows(enumerator);
  // Six device rows plus four from the image (FAT, gap, ext4 and tail gap); the missing file adds
  // none.
  ASSERT_EQ(rows.size(), 10u);
  // The image file's rows repeat the fake sda's, read from its partition table by libblkid.
  for (size_t i = 0; i < 4; ++i) {
    const VolumeInfo& image = rows[6 + i];
    EXPECT_EQ(image.number, 7 + i);
    // Image files are numbered after the three device disks.
    EXPECT_EQ(image.diskNumber, 3);
    EXPECT_EQ(image.start, rows[i].start);
    EXPECT_EQ(image.length, rows[i].length);
    EXPECT_EQ(image.fileSystem, rows[i].fileSystem);
    EXPECT_EQ(image.label, rows[i].label);
    EXPECT_EQ(image.devicePath, disks.gptDisk);
    EXPECT_EQ(image.mountPoint, "");
  }
  // rows[8] is the image's ext4 row.
  EXPECT_EQ(rows[8].partitionNumber, 2);
}

TEST(DiskEnumerator, FindRemovedVolumesMatchesDisksByIdentityNotNumber) {
  fake::FakeDisks disks;
  CDiskEnumerator enumerator(disks.roots);
  enumerator.Refresh();
  // The snapshot is kept and compared against the disks present at each later call.
  std::vector<VolumeInfo> snapshot = AllRows(enumerator);

  std::vector<VolumeInfo> removed;
  CDiskEnumerator::FindRemovedVolumes(enumerator, snapshot, &removed);
  EXPECT_TRUE(removed.empty());

  // The stick is pulled out.
  std::filesystem::remove_all(disks.roots.sysRoot + "/block/sdc");
  CDiskEnumerator::FindRemovedVolumes(enumerator, snapshot, &removed);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].label, "STICK");

  // Within one refresh period another stick with the same layout takes its name: the old rows
  // are still gone.
  disks.AddDisk("sdc", disks.stickDisk, 3 * fake::kMiB, "8:32", "15", 512, true, {{"sdc1", 1, 2048, 4096, "8:33"}});
  removed.clear();
  CDiskEnumerator::FindRemovedVolumes(enumerator, snapshot, &removed);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].devicePath, disks.roots.devRoot + "/sdc1");
  // A row kept from before no longer names anything to copy; the others still do.
  EXPECT_FALSE(enumerator.FindRow(snapshot[5]));
  ASSERT_TRUE(enumerator.FindRow(snapshot[2]));
  EXPECT_EQ(enumerator.FindRow(snapshot[2])->label, "home");
}

TEST(DiskEnumerator, UnreadableSysfsListsNoDisks) {
  fake::FakeDisks disks;
  disks.roots.sysRoot = disks.root / "no such sys";
  CDiskEnumerator enumerator(disks.roots);
  // A missing sysfs root is not reported as an error; it simply gives no disks and no rows.
  EXPECT_EQ(enumerator.Refresh(), 0);
  VolumeInfo row;
  EXPECT_EQ(enumerator.NextVolume(&row), 0);
}

}  // namespace
