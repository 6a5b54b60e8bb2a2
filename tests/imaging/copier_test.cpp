/*
 * Drives the raw disk copier over rows that the disk enumerator finds on the fake disks. It checks
 * that images match the source bytes, that reads stay inside the region, how often progress is
 * reported and with what time estimates. It also checks what is left on disk after a cancel, a
 * read error, a short source or a failed open. A subclass overrides the source read to record the
 * span read and to inject an I/O error at a chosen byte. The fake disks and their rows are built
 * once per suite and shared by the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "base/status.h"
#include "imaging/disk_enumerator.h"
#include "imaging/raw_disk_copier.h"
#include "tests/imaging/fake_disks.h"

using namespace ziduvo::imaging;
namespace fs = std::filesystem;

namespace {

// The real reader, recording the span it was asked for; optionally failing at one offset.
class RecordingCopier : public CRawDiskCopier {
 public:
  uint64_t lowest = UINT64_MAX, highestEnd = 0;
  uint64_t failAt = UINT64_MAX;

 protected:
  ssize_t ReadSource(int fd, void* buffer, size_t length, uint64_t offset) override {
    // A read that reaches failAt is cut short so the bytes before it succeed; the next read then
    // starts at failAt and fails with EIO.
    if (offset + length > failAt) {
      if (offset >= failAt) {
        errno = EIO;
        return -1;
      }
      length = failAt - offset;  // the good sectors before the bad one come back first
    }
    lowest = std::min(lowest, offset);
    highestEnd = std::max(highestEnd, offset + length);
    return CRawDiskCopier::ReadSource(fd, buffer, length, offset);
  }
};

// One progress report, in the order the callback receives its arguments after the context.
struct Callback {
  int32_t percent;
  uint64_t done, total;
  int32_t secondsLeft;
};

class RawDiskCopier : public ::testing::Test {
 protected:
  // Rows follow the enumerator's order: 0 FAT, 1 the gap after it, 2 ext4, 3 the tail gap, 4 the
  // raw disk with 4096-byte sectors, 5 the stick partition.
  static void SetUpTestSuite() {
    disks = std::make_unique<fake::FakeDisks>();
    CDiskEnumerator enumerator(disks->roots);
    enumerator.Refresh();
    VolumeInfo row;
    while (enumerator.NextVolume(&row)) rows.push_back(row);
  }
  static void TearDownTestSuite() {
    rows.clear();
    disks.reset();
  }

  static CopyRegion RegionOf(const VolumeInfo& row) {
    // The region names the whole disk rather than the partition node, so start and length are
    // counted in that disk's sectors.
    return {row.diskPath, row.bytesPerSector, uint64_t(row.start), uint64_t(row.length)};
  }

  static std::string Image(const std::string& name) { return disks->root / name; }

  static inline std::unique_ptr<fake::FakeDisks> disks;
  static inline std::vector<VolumeInfo> rows;
};

TEST_F(RawDiskCopier, CopiesPartitionsGapsAndWholeDisksByteForByte) {
  struct Case {
    const char* name;
    CopyRegion region;
    uint64_t offset, bytes;
  };
  const VolumeInfo &fat = rows[0], &gap = rows[1], &ext = rows[2], &raw = rows[4];
  // For the raw disk this is 512 sectors of 4096 bytes, which is 2 MiB.
  auto bytes = [](const VolumeInfo& row) { return uint64_t(row.length) * row.bytesPerSector; };
  const std::vector<Case> cases = {
      {"fat.img", RegionOf(fat), fat.start * 512ull, bytes(fat)},
      {"gap.img", RegionOf(gap), gap.start * 512ull, bytes(gap)},
      {"ext 4 é.img", RegionOf(ext), ext.start * 512ull, bytes(ext)},
      {"raw4k.img", RegionOf(raw), 0, bytes(raw)},
      // A count of 0: the whole disk, to its exact last byte.
      {"disk.img", {disks->gptDisk, 512, 0, 0}, 0, fake::FakeDisks::kGptBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingCopier copier;
    const std::string image = Image(c.name);
    ASSERT_EQ(copier.Copy(c.region, image, nullptr), 0) << DescribeCopyFailure(copier.failure());
    // Asking for one byte past the expected size exposes an image that is too long, since
    // ReadRegion returns only what the file holds.
    EXPECT_EQ(fake::ReadRegion(image, 0, c.bytes + 1), fake::ReadRegion(c.region.devicePath, c.offset, c.bytes));
    // No byte before the region is read.
    EXPECT_EQ(copier.lowest, c.offset);
    EXPECT_EQ(copier.highestEnd, c.offset + c.bytes);  // never past the region's end
    // A successful copy leaves no incomplete file beside the image.
    EXPECT_FALSE(fs::exists(CRawDiskCopier::IncompletePath(image)));
  }
  // Independent readers find the files in the partition copies.
  EXPECT_EQ(fake::Run("mdir -i " + fake::Quote(Image("fat.img")) + " ::/HELLO.TXT"), 0);
  EXPECT_EQ(fake::Output("debugfs -R 'cat /notes.txt' " + fake::Quote(Image("ext 4 é.img"))), "ext4 file body\n");
}

TEST_F(RawDiskCopier, CallsBackOncePerBlockSixteenTimesPerMiB) {
  // 2048 sectors is 1 MiB, or sixteen 64 KiB blocks of 128 sectors each; 2049 sectors adds a 17th
  // block of one sector.
  for (uint64_t sectors : {2048ull, 2049ull}) {
    SCOPED_TRACE(sectors);
    CRawDiskCopier copier;
    std::vector<Callback> calls;
    copier.SetProgress([&](void* context, int32_t percent, uint64_t done, uint64_t total, int32_t left) {
      // The context is whatever was passed as Copy's third argument.
      EXPECT_EQ(context, &calls);
      calls.push_back({percent, done, total, left});
      return 0;
    });
    ASSERT_EQ(copier.Copy({disks->gptDisk, 512, 0, sectors}, Image("mib.img"), &calls), 0);
    // A region that is not a multiple of 64 KiB ends with one shorter block.
    ASSERT_EQ(calls.size(), sectors == 2048 ? 16u : 17u);
    EXPECT_EQ(fs::file_size(Image("mib.img")), sectors * 512);
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].total, sectors);
      // done and total count sectors, not bytes.
      EXPECT_EQ(calls[i].done, std::min<uint64_t>((i + 1) * 128, sectors));
      EXPECT_EQ(calls[i].secondsLeft, -1);  // no estimate before 5 seconds
    }
    EXPECT_EQ(calls.back().percent, 100);
    // After block 8, done is 1024: 1024 * 100 / 2048 is exactly 50, while 1024 * 100 / 2049 rounds
    // down to 49.
    EXPECT_EQ(calls[7].percent, sectors == 2048 ? 50 : 49);
  }
}

TEST_F(RawDiskCopier, EstimatesTimeLeftEveryFiveSeconds) {
  CRawDiskCopier copier;
  auto clock = std::chrono::steady_clock::time_point{};
  // Each call of the clock hook advances the fake time by one second.
  copier.now = [&clock] { return clock += std::chrono::seconds(1); };  // one second per block
  std::vector<int32_t> left;
  copier.SetProgress([&](void*, int32_t, uint64_t, uint64_t, int32_t seconds) {
    left.push_back(seconds);
    return 0;
  });
  ASSERT_EQ(copier.Copy({disks->gptDisk, 512, 0, 2048}, Image("timed.img"), nullptr), 0);
  // 64 KiB a second; estimates after blocks 5, 10 and 15 of 16.
  EXPECT_EQ(left, (std::vector<int32_t>{-1, -1, -1, -1, 11, 11, 11, 11, 11, 6, 6, 6, 6, 6, 1, 1}));
}

TEST_F(RawDiskCopier, CancelStopsAndRemovesThePartialImage) {
  const std::string image = Image("cancelled.img");
  fake::WriteText(image, "an older image the user chose to replace");
  CRawDiskCopier copier;
  int calls = 0;
  copier.SetProgress([&](void*, int32_t, uint64_t, uint64_t, int32_t) { return ++calls == 3 ? ziduvo::kCancelled : 0; });
  // The older file at the destination must survive the cancelled copy unchanged.
  EXPECT_EQ(copier.Copy(RegionOf(rows[0]), image, nullptr), ziduvo::kCancelled);
  // Cancelling on the third report stops the copy at once, so no further reports are made.
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(fs::exists(CRawDiskCopier::IncompletePath(image)));
  EXPECT_EQ(fake::ReadText(image), "an older image the user chose to replace");
}

TEST_F(RawDiskCopier, ReadErrorNamesTheOffsetAndKeepsTheGoodSectorsAsIncomplete) {
  const VolumeInfo& fat = rows[0];
  const uint64_t regionStart = fat.start * 512ull;
  // 200 KiB is three 64 KiB blocks plus 8 KiB, so the bad byte sits 9.5 KiB into the fourth block.
  const uint64_t badByte = regionStart + 200 * 1024 + 3 * 512;  // mid-way through a block
  RecordingCopier copier;
  copier.failAt = badByte;
  const std::string image = Image("bad.img");
  EXPECT_EQ(copier.Copy(RegionOf(fat), image, nullptr), EIO);
  EXPECT_EQ(copier.failure().step, CopyFailure::Step::kRead);
  EXPECT_EQ(copier.failure().byteOffset, badByte);
  EXPECT_NE(DescribeCopyFailure(copier.failure()).find(std::to_string(badByte)), std::string::npos);
  EXPECT_FALSE(fs::exists(image));
  const std::string partial = CRawDiskCopier::IncompletePath(image);
  // The incomplete file holds exactly the 206336 bytes read before the bad one.
  EXPECT_EQ(fake::ReadText(partial), fake::ReadRegion(disks->gptDisk, regionStart, badByte - regionStart));
}

TEST_F(RawDiskCopier, SourceShorterThanTheRegionFailsAtItsEnd) {
  // A disk that ends before its partition table says it does.
  const std::string shortDisk = Image("short.img");
  fs::copy_file(disks->gptDisk, shortDisk, fs::copy_options::overwrite_existing);
  // The copy of the disk now ends 1000 bytes into the sector that follows 42 MiB.
  fs::resize_file(shortDisk, 42 * fake::kMiB + 1000);
  CRawDiskCopier copier;
  // The tail gap starts at sector 83968 (41 MiB) and runs 3 MiB to the disk's stated end at 44
  // MiB.
  const VolumeInfo& tail = rows[3];
  EXPECT_EQ(copier.Copy({shortDisk, 512, uint64_t(tail.start), uint64_t(tail.length)}, Image("tail.img"), nullptr), EIO);
  EXPECT_TRUE(copier.failure().endOfDevice);
  EXPECT_EQ(copier.failure().byteOffset, 42 * fake::kMiB + 512);  // whole sectors only
  // 42 MiB + 512 less 41 MiB: 1 MiB and one sector of good data are kept.
  EXPECT_EQ(fs::file_size(CRawDiskCopier::IncompletePath(Image("tail.img"))), 42 * fake::kMiB + 512 - tail.start * 512);
}

TEST_F(RawDiskCopier, OpenFailuresLeaveNoFiles) {
  CRawDiskCopier copier;
  const std::string image = Image("never.img");
  // A count of 0 asks for the whole disk, but opening the missing source fails before any file is
  // created.
  EXPECT_EQ(copier.Copy({disks->root / "no disk", 512, 0, 0}, image, nullptr), ENOENT);
  EXPECT_EQ(copier.failure().step, CopyFailure::Step::kOpenSource);
  EXPECT_FALSE(fs::exists(image));
  EXPECT_FALSE(fs::exists(CRawDiskCopier::IncompletePath(image)));

  // A missing folder is not created for the image.
  EXPECT_EQ(copier.Copy(RegionOf(rows[0]), disks->root / "no folder/x.img", nullptr), ENOENT);
  EXPECT_EQ(copier.failure().step, CopyFailure::Step::kCreateImage);
}

}  // namespace
