/*
 * Builds the fake disks plus three extra scratch folders, mounted according to a rewritten
 * mountinfo as a FAT32 stick, an msdos floppy and an ext4 volume. CheckImageDestination is then
 * asked to accept or refuse image paths for different sources and sizes. An empty result means the
 * destination is accepted; otherwise the result is one of the named messages. The test skips
 * itself when the scratch folder lacks free space for the largest accepted case.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/destination_check.h"
#include "tests/imaging/fake_disks.h"

using namespace ziduvo::imaging;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;

TEST(DestinationCheck, RefusesTheCopiedDriveFatLimitsAndTooLittleSpace) {
  fake::FakeDisks disks;
  const std::string stick = disks.root / "stick fat", floppy = disks.root / "floppy", ext = disks.root / "ext";
  for (const std::string& folder : {stick, floppy, ext}) fs::create_directories(folder);
  using F = fake::FakeDisks;
  // Each line follows the mountinfo layout, with mount points escaped as the kernel does; devices
  // are matched to the fake sysfs by their major:minor numbers.
  disks.WriteMountInfo({"28 1 254:0 / / rw,relatime - ext4 /dev/vda rw",
                        "40 28 8:1 / " + F::Escape(disks.fatMount) + " rw - vfat /dev/sda1 rw",
                        "41 28 8:33 / " + F::Escape(stick) + " rw - vfat /dev/sdc1 rw",
                        "42 28 2:0 / " + F::Escape(floppy) + " rw - msdos /dev/fd0 rw",
                        "43 28 0:50 / " + F::Escape(ext) + " rw - ext4 /dev/mapper/data rw"});
  CDiskEnumerator enumerator(disks.roots);
  enumerator.Refresh();
  std::vector<VolumeInfo> rows;
  VolumeInfo row;
  while (enumerator.NextVolume(&row)) rows.push_back(row);
  const VolumeInfo &fat = rows[0], &extRow = rows[2], &raw = rows[4];

  uint64_t free = 0;
  // The folders in the path need not exist yet; the free space of the file system holding them is
  // reported.
  ASSERT_EQ(enumerator.GetFreeSpace(ext + "/not yet/x.img", &free), 0);
  // The 5 GiB case on the ext folder must fit, with room to spare.
  if (free < 6 * kGiB) GTEST_SKIP() << "needs 6 GiB free in the scratch folder";
  std::string name;
  ASSERT_EQ(enumerator.GetFileSystemName(stick + "/x.img", &name), 0);
  EXPECT_EQ(name, "vfat");

  struct Case {
    ImageSource source;
    uint64_t bytes;
    std::string path;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{fat, false}, 1 << 20, disks.fatMount + "/x.img", kMsgSameDrive},
      // A whole disk is refused on any of its partitions; the folder need not exist yet.
      {{fat, true}, 1 << 20, disks.fatMount + "/new folder/x.img", kMsgSameDrive},
      {{raw, true}, 1 << 20, disks.fatMount + "/x.img", ""},
      // The disk image file that is being copied.
      {{raw, false}, 1 << 20, disks.rawDisk, kMsgSameDrive},
      {{extRow, false}, 5 * kGiB, stick + "/x.img", kMsgFat32Limit},
      // FAT32 holds files of at most 4 GiB less one byte.
      {{extRow, false}, 4 * kGiB, stick + "/x.img", kMsgFat32Limit},
      {{extRow, false}, 4 * kGiB - 1, stick + "/x.img", ""},
      {{extRow, false}, 3 * kGiB, floppy + "/x.img", kMsgFatLimit},
      {{extRow, false}, 2 * kGiB - 1, floppy + "/x.img", ""},
      {{extRow, false}, 5 * kGiB, ext + "/x.img", ""},
      {{extRow, false}, free + kGiB, ext + "/x.img", kMsgNoSpace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.bytes));
    EXPECT_EQ(CheckImageDestination(enumerator, c.source, c.bytes, c.path), c.expected);
  }
}

}  // namespace
