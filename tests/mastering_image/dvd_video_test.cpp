// An authored DVD folder imaged with UDF opens as a DVD in libdvdread (lsdvd), its title
// plays in ffprobe, and its files lie contiguous in the order players read them.

#include <regex>
#include <sstream>

#include "gtest/gtest.h"
#include "platform/mastering/image/file_system_image.h"
#include "platform/mastering/image/fsi_types.h"
#include "tests/mastering_image/image_test_support.h"

namespace ziduvo::mastering {
namespace {

using testing::Quote;
using testing::RunCommand;

// Builds one authored DVD folder per test and images it. SetUp encodes a one-second NTSC title
// with ffmpeg, then runs dvdauthor twice: first to add the title, then with -T to write the table
// of contents. It finishes with an empty AUDIO_TS. MakeImage puts both folders under the root with
// the chosen file systems.
class DvdVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    // One second of NTSC MPEG-2 with AC-3 sound, authored into VIDEO_TS.
    std::string title = scratch_ / "title.mpg";
    std::string log;
    ASSERT_EQ(RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=720x480:rate=30000/1001 "
                         "-f lavfi -i anullsrc=r=48000:cl=stereo -t 1 -target ntsc-dvd " + Quote(title), &log), 0)
        << log;
    ASSERT_EQ(RunCommand("export VIDEO_FORMAT=NTSC; dvdauthor -o " + Quote(dvd_) + " -t " + Quote(title) +
                         " && dvdauthor -o " + Quote(dvd_) + " -T", &log), 0)
        << log;
    // The mkdir result is not checked; a missing AUDIO_TS shows up later as a failing AddTree in
    // MakeImage.
    testing::RunCommand("mkdir -p " + Quote(dvd_ + "/AUDIO_TS"));
  }

  std::string MakeImage(uint32_t fileSystems, const std::string& name) {
    FileSystemImage image;
    image.SetFileSystemsToCreate(fileSystems);
    image.SetVolumeName("SMALL DVD");
    EXPECT_EQ(image.Root().AddTree(dvd_ + "/VIDEO_TS", true), 0);
    EXPECT_EQ(image.Root().AddTree(dvd_ + "/AUDIO_TS", true), 0);
    std::string path = scratch_ / name;
    testing::WriteImage(image, path);
    return path;
  }

  testing::ScratchFolder scratch_;
  // Declared after scratch_ because members are built in declaration order, so scratch_ already
  // exists when this path is made from it.
  std::string dvd_ = scratch_ / "dvd";
};

TEST_F(DvdVideo, UdfImageOpensAsADvdAndItsTitlePlays) {
  // UDF alone, so lsdvd and ffprobe can find the title only through the UDF structures.
  std::string image = MakeImage(kFsiUdf, "dvd.iso");
  std::string info;
  ASSERT_EQ(RunCommand("lsdvd " + Quote(image), &info), 0) << info;
  EXPECT_NE(info.find("Title: 01, Length: 00:00:01"), std::string::npos) << info;
  ASSERT_EQ(RunCommand("udfinfo " + Quote(image), &info), 0) << info;

  std::string probe;
  ASSERT_EQ(RunCommand("set -o pipefail; 7z x -so -tudf " + Quote(image) +
                       " VIDEO_TS/VTS_01_1.VOB 2>/dev/null | ffprobe -v error -show_entries "
                       "stream=codec_name,width,height -of csv=p=0 -",
                       &probe),
            0)
      << probe;
  EXPECT_NE(probe.find("mpeg2video,720,480"), std::string::npos) << probe;
  EXPECT_NE(probe.find("ac3"), std::string::npos) << probe;
}

TEST_F(DvdVideo, FilesLieContiguousInPlayerOrder) {
  // Each of the four readers must give back the same tree as the source. Then the isoinfo listing
  // must show every file starting at the block right after the previous one in player order.
  std::string image = MakeImage(kFsiIso9660 | kFsiUdf, "dvd order.iso");
  for (testing::Reader reader : {testing::Reader::kPycdlib, testing::Reader::kPycdlibUdf, testing::Reader::kBsdtar,
                                 testing::Reader::kSevenZipUdf}) {
    SCOPED_TRACE(testing::ReaderName(reader));
    std::string out = scratch_ / (std::string("out ") + testing::ReaderName(reader));
    ASSERT_TRUE(testing::Extract(reader, image, out));
    EXPECT_EQ(testing::ListTree(out), testing::ListTree(dvd_));
  }
  std::string listing;
  ASSERT_EQ(RunCommand("isoinfo -l -i " + Quote(image), &listing), 0);
  // "----------   0    0    0            6144 Dec 12 2026 [    290 00]  VIDEO_TS.IFO;1"
  std::regex record(R"((\d+) \w+ +\d+ \d+ \[ *(\d+) 00\]  (\S+);1)");
  // Group 2 of the regex is the start block and group 1 the size; only file records match, because
  // the regex needs the ";1" suffix.
  std::map<std::string, std::pair<uint64_t, uint64_t>> files;  // name -> block, size
  for (std::sregex_iterator it(listing.begin(), listing.end(), record), end; it != end; ++it) {
    files[(*it)[3]] = {std::stoull((*it)[2]), std::stoull((*it)[1])};
  }
  const char* order[] = {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_01_0.BUP"};
  ASSERT_EQ(files.size(), 5u) << listing;
  for (size_t i = 1; i < std::size(order); ++i) {
    auto [block, size] = files[order[i - 1]];
    // Rounds the size up to whole 2048-byte blocks; for example, a 6144-byte file at block 290
    // takes 3 blocks, so the next one must start at 293.
    EXPECT_EQ(files[order[i]].first, block + (size + 2047) / 2048) << order[i] << " follows " << order[i - 1];
  }
}

}  // namespace
}  // namespace ziduvo::mastering
