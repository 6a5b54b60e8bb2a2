/*
 * Tests ImageRecorder, which treats a file as the disc in a recorder, together with the parsing of
 * its configuration. Each recorder test makes a scratch folder, points a recorder at a path in it
 * with a media type, and writes GeneratedStreams that can be slowed down or made to fail. The
 * checks cover the file's bytes, the steps reported to the listener, and the codes returned for a
 * disc that is not blank, too small, locked or not a file. The config tests read recorder lines
 * from an ini file, with HOME and XDG_DATA_HOME set through ScopedEnv.
 */
#include "platform/mastering/recorder/image_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "base/settings.h"
#include "platform/mastering/recorder/image_recorder_config.h"
#include "platform/mastering/media_types.h"
#include "tests/recorders/test_streams.h"

namespace ziduvo::mastering {
namespace {

using testing::GeneratedStream;
using testing::ScratchFolder;

constexpr uint64_t kMiB = 1 << 20;

ImageRecorderConfig Config(const std::string& path, MediaType type = MediaType::kDvdPlusR) {
  return {"Test Recorder", type, path};
}

// Returns 0 for a missing file as well as an empty one, so the size checks below pass in either
// case.
uint64_t FileSize(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

TEST(ImageRecorderTest, WritesTheStreamThroughLibburnAndReportsEachStep) {
  ScratchFolder folder("image-write");
  // folder.str() is joined without a separator, so it has to end with one.
  std::string path = folder.str() + "sub folder/disc.iso";  // the folder is created on demand
  ImageRecorder recorder(Config(path));
  GeneratedStream image(24 * kMiB);
  // The slowed stream keeps the write going long enough for progress steps to arrive midway.
  image.SlowDown(std::chrono::milliseconds(20));

  std::vector<WriteStatus> steps;
  ASSERT_EQ(recorder.Write(image, {}, [&](const WriteStatus& s) { steps.push_back(s); }), 0)
      << recorder.LastError();

  EXPECT_TRUE(testing::FileMatches(path, GeneratedStream(24 * kMiB)));
  ASSERT_GE(steps.size(), 4u);
  EXPECT_EQ(steps.front().action, WriteAction::kValidatingMedia);
  EXPECT_EQ(steps.back().action, WriteAction::kCompleted);
  EXPECT_EQ(steps[steps.size() - 2].action, WriteAction::kFinalization);
  int32_t last_written = -1;
  int writing = 0;
  for (const WriteStatus& s : steps) {
    if (s.action != WriteAction::kWritingData) continue;
    ++writing;
    EXPECT_GT(s.lastWrittenLba, last_written);
    last_written = s.lastWrittenLba;
    // 24 MiB in 2048-byte sectors is 12288, reported the same on every writing step.
    EXPECT_EQ(s.sectorCount, static_cast<int32_t>(24 * kMiB / 2048));
    EXPECT_GT(s.totalBufferBytes, 0);
    EXPECT_EQ(s.usedBufferBytes + s.freeBufferBytes, s.totalBufferBytes);
    EXPECT_GE(s.totalSeconds, s.elapsedSeconds);
  }
  EXPECT_GE(writing, 2) << "the write should be seen in progress, not only at its end";
  // The last written LBA must reach 12287, the image's final sector.
  EXPECT_EQ(last_written, static_cast<int32_t>(24 * kMiB / 2048) - 1);
}

TEST(ImageRecorderTest, BehavesLikeAWriteOnceDiscUntilErased) {
  ScratchFolder folder("image-media");
  std::string path = folder.str() + "disc.iso";
  ImageRecorder recorder(Config(path, MediaType::kCdR));

  bool blank = false;
  ASSERT_EQ(recorder.IsMediaBlank(&blank), 0);
  EXPECT_TRUE(blank) << "a missing file is a blank disc";
  uint32_t sectors = 0;
  ASSERT_EQ(recorder.TotalSectors(&sectors), 0);
  // 359'847 sectors is this recorder's CD-R capacity; the oversize test uses one sector more.
  EXPECT_EQ(sectors, 359'847u);
  EXPECT_EQ(recorder.SupportedMediaTypes(), std::vector<MediaType>{MediaType::kCdR});

  GeneratedStream first(2 * kMiB);
  ASSERT_EQ(recorder.Write(first, {}, {}), 0) << recorder.LastError();
  ASSERT_EQ(recorder.IsMediaBlank(&blank), 0);
  EXPECT_FALSE(blank);

  GeneratedStream second(kMiB, 99);
  // A written disc refuses a second write until it is erased.
  EXPECT_EQ(recorder.Write(second, {}, {}), kMediaNotBlank);
  EXPECT_TRUE(testing::FileMatches(path, GeneratedStream(2 * kMiB))) << "the refused write touched nothing";

  ASSERT_EQ(recorder.QuickErase(), 0);
  ASSERT_EQ(recorder.IsMediaBlank(&blank), 0);
  EXPECT_TRUE(blank);
  EXPECT_EQ(recorder.Write(second, {}, {}), 0) << recorder.LastError();
  EXPECT_TRUE(testing::FileMatches(path, GeneratedStream(kMiB, 99)));
}

TEST(ImageRecorderTest, RefusesAnImageLargerThanItsDisc) {
  ScratchFolder folder("image-too-large");
  ImageRecorder recorder(Config(folder.str() + "disc.iso", MediaType::kCdR));
  // 359'848 sectors is one past the CD-R capacity, so the write is refused before any byte reaches
  // the file.
  GeneratedStream image(359'848ull * 2048);
  EXPECT_EQ(recorder.Write(image, {}, {}), kStreamTooLarge);
  EXPECT_EQ(FileSize(folder.str() + "disc.iso"), 0u);
}

TEST(ImageRecorderTest, CancelFromTheListenerStopsTheWriteAndLeavesTheDiscBlank) {
  ScratchFolder folder("image-cancel");
  std::string path = folder.str() + "disc.iso";
  ImageRecorder recorder(Config(path));
  GeneratedStream image(64 * kMiB);
  image.SlowDown(std::chrono::milliseconds(30));

  int cancels = 0;
  HRESULT result = recorder.Write(image, {}, [&](const WriteStatus& s) {
    // cancels++ == 0 calls CancelWrite only on the first writing step; later callbacks only count.
    if (s.action == WriteAction::kWritingData && cancels++ == 0) recorder.CancelWrite();
    EXPECT_NE(s.action, WriteAction::kCompleted);
  });
  EXPECT_EQ(result, kRequestCancelled);
  EXPECT_EQ(FileSize(path), 0u) << "no half-written image is left behind";
  bool blank = false;
  ASSERT_EQ(recorder.IsMediaBlank(&blank), 0);
  EXPECT_TRUE(blank);
}

TEST(ImageRecorderTest, AStreamThatFailsMidwayEndsTheWriteWithItsCode) {
  ScratchFolder folder("image-stream-fails");
  std::string path = folder.str() + "disc.iso";
  ImageRecorder recorder(Config(path));
  GeneratedStream image(16 * kMiB);
  // The stream fails 100 bytes past 5 MiB; its own code and message must come back through Write
  // and LastError.
  image.FailAt(5 * kMiB + 100);
  EXPECT_EQ(recorder.Write(image, {}, {}), static_cast<HRESULT>(0x80070005));
  EXPECT_EQ(recorder.LastError(), "generated stream failed on purpose");
  EXPECT_EQ(FileSize(path), 0u);
}

TEST(ImageRecorderTest, ExclusiveAccessIsALockOnTheFile) {
  ScratchFolder folder("image-lock");
  std::string path = folder.str() + "disc.iso";
  ImageRecorder holder(Config(path));
  ImageRecorder other(Config(path));
  // The lock lives on the file, so a second recorder on the same path is refused for acquire,
  // write and erase, while the holder can still write.
  ASSERT_EQ(holder.AcquireExclusiveAccess("REVAred"), 0);

  GeneratedStream image(kMiB);
  EXPECT_EQ(other.AcquireExclusiveAccess("REVAred"), kRecorderLocked);
  EXPECT_EQ(other.Write(image, {}, {}), kRecorderLocked);
  EXPECT_EQ(other.QuickErase(), kRecorderLocked);

  EXPECT_EQ(holder.Write(image, {}, {}), 0) << holder.LastError();
  holder.ReleaseExclusiveAccess();
  // Once it is released, the other recorder can take the lock.
  EXPECT_EQ(other.AcquireExclusiveAccess("REVAred"), 0);
}

TEST(ImageRecorderTest, AFolderInPlaceOfTheImageIsNoDisc) {
  ScratchFolder folder("image-folder");
  std::filesystem::create_directories(folder.str() + "disc.iso");
  ImageRecorder recorder(Config(folder.str() + "disc.iso"));
  bool blank = false;
  // A folder at the image path counts as unreadable media, and the write below fails with a
  // message that names the path.
  EXPECT_EQ(recorder.IsMediaBlank(&blank), kMediaUnreadable);
  GeneratedStream image(kMiB);
  EXPECT_EQ(recorder.Write(image, {}, {}), kRecorderFailure);
  EXPECT_NE(recorder.LastError().find("disc.iso"), std::string::npos) << recorder.LastError();
  EXPECT_TRUE(std::filesystem::is_directory(folder.str() + "disc.iso")) << "nothing was touched";
}

TEST(ImageRecorderConfigTest, ReadsTheLinesItUnderstands) {
  ScratchFolder folder("image-config");
  std::string ini = folder.str() + "config.ini";
  std::ofstream(ini) << "[DefaultLanguage]\nDefault=English\n"
                        "[ImageRecorders]\n"
                        "Image Recorder=DVD+R,Image Recorder.iso\n"
                        "Home=DVD+R DL, ~/discs/dl.iso\n"
                        "Absolute=BD-R,/tmp/x y//z/../bd.iso\n"
                        "Bad media=DVD-ROM,/tmp/rom.iso\n"
                        "No path=CD-R,\n"
                        "Twice=CD-RW,/tmp/x y/bd.iso\n";
  testing::ScopedEnv home("HOME", "/home/tester");
  testing::ScopedEnv data("XDG_DATA_HOME", "/data");
  // Only the ImageRecorders section counts, and three of its six lines come back in file order: a
  // relative path lands in the data folder taken from XDG_DATA_HOME, the space after a comma is
  // dropped and ~ becomes HOME, and /tmp/x y//z/../bd.iso is normalised. The DVD-ROM line, the
  // line without a path and Twice are left out.
  auto recorders = ReadImageRecorders(Settings(ini), paths::DataFolder());
  ASSERT_EQ(recorders.size(), 3u);
  EXPECT_EQ(recorders[0].name, "Image Recorder");
  EXPECT_EQ(recorders[0].mediaType, MediaType::kDvdPlusR);
  EXPECT_EQ(recorders[0].path, "/data/Tarnwell CD Ziduvo/Image Recorder.iso");
  EXPECT_EQ(recorders[1].mediaType, MediaType::kDvdPlusRDualLayer);
  EXPECT_EQ(recorders[1].path, "/home/tester/discs/dl.iso");
  EXPECT_EQ(recorders[2].path, "/tmp/x y/bd.iso");
  EXPECT_EQ(recorders[2].mediaType, MediaType::kBdR);
}

TEST(ImageRecorderConfigTest, AHomePathWithoutHomeUsesThePasswordDatabase) {
  // ScopedEnv restores HOME afterwards; unsetenv then removes it completely, so the case tested is
  // an absent HOME rather than an empty one.
  testing::ScopedEnv home("HOME", "");
  ::unsetenv("HOME");
  ImageRecorderConfig config;
  ASSERT_TRUE(ParseImageRecorderLine("Home", "CD-R,~/discs/x.iso", "/data/", &config));
  // With HOME unset, ~ must expand to HomeFolder() and not to an empty prefix.
  EXPECT_EQ(config.path, paths::HomeFolder() + "/discs/x.iso");
  EXPECT_NE(config.path, "/discs/x.iso");
}

}  // namespace
}  // namespace ziduvo::mastering
