// CreateIsoFile: 65,536-byte steps, one progress call each, cancel after a step.

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "disc/disc_project.h"
#include "disc/project_image.h"
#include "gtest/gtest.h"
#include "platform/mastering/image/fsi_types.h"
#include "tests/mastering_image/image_test_support.h"

namespace ziduvo::disc {
namespace {

using testing::ScratchFolder;
using testing::WriteFile;

uint64_t SizeOf(const std::string& path) { return std::filesystem::file_size(path); }

// Steps records every percent passed to the callback, and the call whose zero-based index equals
// stopAt gets kCancelled; with the default -1 no call is cancelled.
struct Steps {
  std::vector<int32_t> percents;
  int32_t stopAt = -1;  // the call that answers kCancelled
  ProgressCallback Callback() {
    return [this](void* context, int32_t percent) {
      // The context given to CreateIsoFile or CopyImageToFile must come back unchanged, so each
      // test passes the address of its own Steps.
      EXPECT_EQ(context, this);
      percents.push_back(percent);
      return int32_t(percents.size()) - 1 == stopAt ? kCancelled : 0;
    };
  }
};

// A stream of exactly `size` bytes, for step counts the block-sized images cannot show.
class SizedStream : public mastering::ImageStream {
 public:
  explicit SizedStream(uint64_t size) : size_(size) {}
  uint64_t TotalBytes() const override { return size_; }
  // Read hands out min(size, size_ - position_) bytes of 'z' and returns 0; with size_ 65,537 a
  // 65,536-byte request gets 65,536, the next gets 1, and later ones get 0.
  HRESULT Read(void* buffer, size_t size, size_t* done) override {
    *done = size_t(std::min<uint64_t>(size, size_ - position_));
    std::memset(buffer, 'z', *done);
    position_ += *done;
    return 0;
  }
  std::string LastError() const override { return ""; }

 private:
  uint64_t size_;
  uint64_t position_ = 0;
};

TEST(CreateIsoFile, AnImageOfOneStepCallsBackOnceAtHundred) {
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "empty");
  Steps probe;
  // The probe measures the image an empty folder makes, so the filler file below can be sized to
  // bring the image to exactly one step.
  ASSERT_EQ(CreateIsoFile(&probe, scratch / "empty", 0, scratch / "probe.iso", probe.Callback()), 0);
  uint64_t emptyImage = SizeOf(scratch / "probe.iso");
  ASSERT_LT(emptyImage, 65'536u);

  // One file fills the image to exactly 65,536 bytes.
  WriteFile(scratch / "source/fill.bin", std::string(65'536 - emptyImage - 100, 'f'));
  Steps steps;
  ASSERT_EQ(CreateIsoFile(&steps, scratch / "source", 0, scratch / "out.iso", steps.Callback()), 0);
  EXPECT_EQ(SizeOf(scratch / "out.iso"), 65'536u);
  // One 65,536-byte step means one progress call, and that call already reports 100.
  EXPECT_EQ(steps.percents, std::vector<int32_t>{100});
}

TEST(CopyImageToFile, OneByteMoreTakesTwoSteps) {
  ScratchFolder scratch;
  SizedStream stream(65'537);
  Steps steps;
  ASSERT_EQ(CopyImageToFile(stream, scratch / "out.iso", steps.Callback(), &steps), 0);
  // The first step, 65,536 of 65,537 bytes, reports 99 rather than a rounded-up 100, and only the
  // last byte brings it to 100.
  EXPECT_EQ(steps.percents, (std::vector<int32_t>{99, 100}));
  EXPECT_EQ(SizeOf(scratch / "out.iso"), 65'537u);
}

TEST(CreateIsoFile, CancelAtTheFirstStepLeavesThatStep) {
  ScratchFolder scratch;
  WriteFile(scratch / "source/big.bin", std::string(300'000, 'b'));
  WriteFile(scratch / "out.iso", std::string(1'000'000, 'o'));  // overwritten, not appended to
  Steps steps;
  steps.stopAt = 0;
  EXPECT_EQ(CreateIsoFile(&steps, scratch / "source", 0, scratch / "out.iso", steps.Callback()), kCancelled);
  EXPECT_EQ(steps.percents.size(), 1u);
  // Cancelling at call 0 leaves exactly the one step written before that call, and the 1,000,000
  // bytes that were there before are gone.
  EXPECT_EQ(SizeOf(scratch / "out.iso"), 65'536u);
}

TEST(CreateIsoFile, VolumeIsAlwaysCreateIsoAndTheFolderContentsAreTheRoot) {
  ScratchFolder scratch;
  WriteFile(scratch / "my folder/inner/a.txt", "a");
  Steps steps;
  ASSERT_EQ(CreateIsoFile(&steps, scratch / "my folder", 0, scratch / "out.iso", steps.Callback()), 0);
  std::string info;
  testing::RunCommand("isoinfo -d -i " + testing::Quote(scratch / "out.iso"), &info);
  // isoinfo prints the primary volume id, which is CREATEISO even though the folder is called "my
  // folder".
  EXPECT_NE(info.find("Volume id: CREATEISO"), std::string::npos) << info;
  // Block 17 holds the second volume descriptor (the CD001/2 seen in the descriptor test). Its
  // identifier, starting at byte 40, is 18 bytes of two-byte big-endian characters: "CreateIso",
  // nine characters.
  std::string joliet = testing::ReadFile(scratch / "out.iso").substr(17 * 2048 + 40, 18);
  EXPECT_EQ(joliet, std::string("\0C\0r\0e\0a\0t\0e\0I\0s\0o", 18));
  ASSERT_TRUE(testing::Extract(testing::Reader::kSevenZipIso, scratch / "out.iso", scratch / "out"));
  // inner/a.txt sits at the top of the image, so "my folder" itself does not become a level.
  EXPECT_EQ(testing::ListTree(scratch / "out").count("inner/a.txt"), 1u);
}

TEST(CreateIsoFile, FailuresComeBackAsTheirCodes) {
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "source");
  Steps steps;
  // A missing source folder fails with the same code as an output folder that does not exist, and
  // neither case writes out.iso.
  EXPECT_EQ(CreateIsoFile(&steps, scratch / "missing", 0, scratch / "out.iso", steps.Callback()),
            HresultFromBits(0x80070002));
  EXPECT_FALSE(std::filesystem::exists(scratch / "out.iso"));
  EXPECT_EQ(CreateIsoFile(&steps, scratch / "source", 0, scratch / "no folder/out.iso", steps.Callback()),
            HresultFromBits(0x80070002));
  // Both failures come before any step is written, so the callback is never called.
  EXPECT_TRUE(steps.percents.empty());
}

}  // namespace
}  // namespace ziduvo::disc
