// The disc project's list operations and its two image builders.

#include "disc/disc_project.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "disc/project_image.h"
#include "gtest/gtest.h"
#include "platform/mastering/image/fsi_types.h"
#include "platform/mastering/recorder/image_recorder.h"
#include "platform/mastering/media_types.h"
#include "tests/mastering_image/image_test_support.h"

namespace ziduvo::disc {
namespace {

using testing::Quote;
using testing::RunCommand;
using testing::ScratchFolder;
using testing::WriteFile;

// Every file the per-file callback heard of, and what it answers.
struct FileLog {
  // The files are kept in call order, and the same answer is returned for every call.
  std::vector<ProjectItem> files;
  int32_t answer = 0;
  PerFileCallback Callback() {
    return [this](void* context, const ProjectItem& item) {
      EXPECT_EQ(context, this);
      files.push_back(item);
      return answer;
    };
  }
};

// The first blocks of a stream, read whole.
std::string ReadBlocks(mastering::ImageStream& stream, size_t blocks) {
  // The buffer starts zero-filled and is read until it is full, a read fails, or a read returns
  // zero bytes, so a short stream leaves zeros at the end.
  std::string bytes(blocks * 2048, '\0');
  size_t done = 0, total = 0;
  while (total < bytes.size() && stream.Read(bytes.data() + total, bytes.size() - total, &done) == 0 && done > 0) {
    total += done;
  }
  return bytes;
}

// The volume descriptors from block 16: "CD001/1", "CD001/2", "CD001/255", "BEA01", ...
std::vector<std::string> Descriptors(const std::string& blocks) {
  std::vector<std::string> found;
  // Byte 0 of each block is read as the type and bytes 1 to 5 as the identifier, so a CD001 block
  // of type 2 gives "CD001/2". The first block with any other identifier, a zero-filled one for
  // example, ends the walk.
  for (size_t block = 16; block < blocks.size() / 2048; ++block) {
    const char* d = blocks.data() + block * 2048;
    std::string id(d + 1, 5);
    if (id == "CD001") found.push_back(id + "/" + std::to_string(static_cast<unsigned char>(d[0])));
    else if (id == "BEA01" || id == "NSR02" || id == "TEA01") found.push_back(id);
    else break;
  }
  return found;
}

TEST(IsoTypeOption, SelectsTheFileSystemsOfTheImage) {
  ScratchFolder scratch;
  WriteFile(scratch / "song.mp3", "la");
  DiscProject project;
  // The braces read as {isFolder, sizeBytes, path}, as the checks on isFolder, sizeBytes and path
  // in the FolderSize test show.
  project.items.push_back({0, 2, scratch / "song.mp3"});
  struct Case {
    int32_t option;
    uint32_t fileSystems;
    std::vector<std::string> descriptors;
  } cases[] = {
      {0, 3, {"CD001/1", "CD001/2", "CD001/255"}},
      {1, 1, {"CD001/1", "CD001/255"}},
      {2, 4, {"BEA01", "NSR02", "TEA01"}},
      {3, 3, {"CD001/1", "CD001/2", "CD001/255"}},
      {-1, 3, {"CD001/1", "CD001/2", "CD001/255"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // Options 0 and 3 and the out-of-range -1 all give 3, which is ISO 9660 plus the second CD001
    // descriptor. Option 1 gives 1, the primary descriptor and the 255 terminator only. Option 2
    // gives 4, the UDF BEA01/NSR02/TEA01 sequence alone.
    EXPECT_EQ(FileSystemsForIsoType(c.option), c.fileSystems);
    std::unique_ptr<mastering::ImageStream> image;
    ASSERT_EQ(BuildDiscImage(project, c.option, "Vol", mastering::MediaType::kDisk, &image), 0);
    EXPECT_EQ(Descriptors(ReadBlocks(*image, 24)), c.descriptors);
  }
  // A DVD in the drive brings UDF along, as players expect.
  std::unique_ptr<mastering::ImageStream> image;
  // With option 0 on DVD+R media, the UDF sequence follows the three CD001 descriptors.
  ASSERT_EQ(BuildDiscImage(project, 0, "Vol", mastering::MediaType::kDvdPlusR, &image), 0);
  EXPECT_EQ(Descriptors(ReadBlocks(*image, 24)),
            (std::vector<std::string>{"CD001/1", "CD001/2", "CD001/255", "BEA01", "NSR02", "TEA01"}));
}

TEST(AddItem, RefusesAPathTwiceAndKeepsFilesOfTheSameNameFromTwoFolders) {
  ScratchFolder scratch;
  WriteFile(scratch / "a/song.mp3", "aaa");
  WriteFile(scratch / "b/song.mp3", "bbbbb");
  DiscProject project;
  FileLog log;
  log.answer = 7;
  // AddItem returns whatever the callback answers, here 7.
  EXPECT_EQ(AddItem(project, {0, 3, scratch / "a/song.mp3"}, &log, log.Callback()), 7);  // kept even so
  // Adding the same path again returns 1 without calling back or adding, so three calls leave two
  // items and two logged files.
  EXPECT_EQ(AddItem(project, {0, 3, scratch / "a/song.mp3"}, &log, log.Callback()), 1);
  // A file of the same name from another folder is a different path, so it is added.
  EXPECT_EQ(AddItem(project, {0, 5, scratch / "b/song.mp3"}, &log, log.Callback()), 7);
  ASSERT_EQ(project.items.size(), 2u);
  EXPECT_EQ(log.files.size(), 2u);
  EXPECT_EQ(project.perFileContext, &log);

  // RemoveItem matches on path alone: the stored size was 3 and 0 is given here. Removing a path
  // that is not in the list also returns 0.
  EXPECT_EQ(RemoveItem(project, {0, 0, scratch / "a/song.mp3"}), 0);
  EXPECT_EQ(RemoveItem(project, {0, 0, scratch / "nothing"}), 0);
  ASSERT_EQ(project.items.size(), 1u);
  EXPECT_EQ(project.items[0].path, scratch / "b/song.mp3");
}

TEST(AddItem, AFolderGetsItsSizeFromItsFiles) {
  ScratchFolder scratch;
  WriteFile(scratch / "album/one.mp3", std::string(100, 'x'));
  WriteFile(scratch / "album/cd 2/two.mp3", std::string(50, 'y'));
  DiscProject project;
  FileLog log;
  log.answer = 5;
  // A folder item returns 0 even though the callback answers 5 for each of its files, and its size
  // is the sum of its files, 100 + 50.
  EXPECT_EQ(AddItem(project, {1, 0, scratch / "album"}, &log, log.Callback()), 0);
  ASSERT_EQ(project.items.size(), 1u);
  EXPECT_EQ(project.items[0].sizeBytes, 150u);
  EXPECT_EQ(log.files.size(), 2u);
}

TEST(FolderSize, BreadthFirstSkippingDotNames) {
  ScratchFolder scratch;
  WriteFile(scratch / "top/.hidden.mp3", std::string(1000, 'h'));
  WriteFile(scratch / "top/.dot folder/inside.mp3", std::string(1000, 'h'));
  WriteFile(scratch / "top/a/deeper.mp3", std::string(20, 'd'));
  WriteFile(scratch / "top/z.mp3", std::string(3, 'z'));
  DiscProject project;
  FileLog log;
  project.perFileCallback = log.Callback();
  project.perFileContext = &log;
  // The result is 3 + 20 = 23, because both dot-named entries, the file and the folder with its
  // contents, are skipped.
  EXPECT_EQ(FolderSize(scratch / "top", project), 23u);
  ASSERT_EQ(log.files.size(), 2u);
  EXPECT_EQ(log.files[0].path, scratch / "top/z.mp3");  // the folder's own files come first
  EXPECT_EQ(log.files[0].sizeBytes, 3u);
  EXPECT_EQ(log.files[0].isFolder, 0);
  // The subfolder's file comes after the top folder's own file, which is the breadth-first order.
  EXPECT_EQ(log.files[1].path, scratch / "top/a/deeper.mp3");
  // A missing folder counts as 0 bytes rather than failing.
  EXPECT_EQ(FolderSize(scratch / "missing", project), 0u);
}

TEST(BuildDiscImage, DataItemsLandFlatInTheRoot) {
  ScratchFolder scratch;
  WriteFile(scratch / "CD 1/01 Intro.mp3", "intro bytes");
  WriteFile(scratch / "CD 2/Ünïcode.flac", std::string(5000, 'f'));
  DiscProject project;
  project.items = {{0, 11, scratch / "CD 1/01 Intro.mp3"}, {0, 5000, scratch / "CD 2/Ünïcode.flac"}};
  std::unique_ptr<mastering::ImageStream> image;
  ASSERT_EQ(BuildDiscImage(project, kIsoTypeJoliet, "My Music", mastering::MediaType::kDisk, &image), 0);
  testing::WriteStreamSparse(*image, scratch / "data.iso");
  ASSERT_TRUE(testing::Extract(testing::Reader::kBsdtar, scratch / "data.iso", scratch / "out"));
  // The files from "CD 1" and "CD 2" both land at the root under their own names, and their
  // digests match the sources.
  EXPECT_EQ(testing::ListTree(scratch / "out"),
            (testing::TreeListing{{"01 Intro.mp3", testing::Digest(scratch / "CD 1/01 Intro.mp3")},
                                  {"Ünïcode.flac", testing::Digest(scratch / "CD 2/Ünïcode.flac")}}));
  std::string info;
  RunCommand("isoinfo -d -i " + Quote(scratch / "data.iso"), &info);
  // The volume name "My Music" is stored in the primary descriptor as MY_MUSIC: upper case, with
  // the space as an underscore.
  EXPECT_NE(info.find("Volume id: MY_MUSIC"), std::string::npos) << info;
}

TEST(BuildDiscImage, ItemsThatCannotBeAddedFailTheBuildAfterTheRestWereTried) {
  ScratchFolder scratch;
  WriteFile(scratch / "a/song.mp3", "a");
  WriteFile(scratch / "b/song.mp3", "b");
  WriteFile(scratch / "c/other.mp3", "c");
  std::filesystem::create_directories(scratch / "folder");
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    HRESULT expected;
  } cases[] = {
      {"same name twice", {"a/song.mp3", "b/song.mp3", "c/other.mp3"}, mastering::kFsiDuplicateName},
      {"missing first", {"missing.mp3", "a/song.mp3", "b/song.mp3"}, HresultFromBits(0x80070002)},
      {"folder item", {"a/song.mp3", "folder"}, HresultFromBits(0x80070005)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscProject project;
    // Each path becomes a one-byte file item, whatever is on disk.
    for (const std::string& path : c.paths) project.items.push_back({0, 1, scratch / path});
    std::unique_ptr<mastering::ImageStream> image;
    // Whether the bad item is first or last, the build returns that item's code and leaves the
    // image null.
    EXPECT_EQ(BuildDiscImage(project, 0, "V", mastering::MediaType::kDisk, &image), c.expected);
    EXPECT_EQ(image, nullptr);
  }
}

TEST(BuildDiscImage, VideoProjectBurnsTheAuthoredFoldersAsTrees) {
  ScratchFolder scratch;
  WriteFile(scratch / "work/VIDEO_TS/VIDEO_TS.IFO", std::string(2048, 'i'));
  WriteFile(scratch / "work/VIDEO_TS/VTS_01_1.VOB", std::string(4096, 'v'));
  std::filesystem::create_directories(scratch / "work/AUDIO_TS");
  WriteFile(scratch / "work/stray.mpg", "not burned");
  DiscProject project;
  project.kind = kVideoProject;
  project.items.push_back({0, 10, scratch / "work/stray.mpg"});
  // The two folders go in as folder items, added as whole trees, so the extracted image holds
  // VIDEO_TS/VTS_01_1.VOB and the empty AUDIO_TS.
  project.authoredItems = {{1, 0, scratch / "work/VIDEO_TS"}, {1, 0, scratch / "work/AUDIO_TS"},
                           {0, 10, scratch / "work/stray.mpg"}};
  std::unique_ptr<mastering::ImageStream> image;
  ASSERT_EQ(BuildDiscImage(project, kIsoTypeUdf, "DVD", mastering::MediaType::kDvdPlusR, &image), 0);
  testing::WriteStreamSparse(*image, scratch / "video.iso");
  ASSERT_TRUE(testing::Extract(testing::Reader::kSevenZipUdf, scratch / "video.iso", scratch / "out"));
  testing::TreeListing listing = testing::ListTree(scratch / "out");
  EXPECT_EQ(listing.size(), 4u);
  EXPECT_EQ(listing.count("VIDEO_TS/VTS_01_1.VOB"), 1u);
  EXPECT_EQ(listing.count("AUDIO_TS"), 1u);

  // An authored folder that cannot be read fails the build rather than burn a disc that
  // does not play.
  project.authoredItems.push_back({1, 0, scratch / "work/gone"});
  // Adding one unreadable folder makes the same build fail with the missing-path code used in the
  // failure cases above.
  EXPECT_EQ(BuildDiscImage(project, kIsoTypeUdf, "DVD", mastering::MediaType::kDvdPlusR, &image),
            HresultFromBits(0x80070002));
}

// The stream goes through the same libburn stdio: drive the burn uses.
TEST(BuildDiscImage, BurnsThroughAnImageRecorder) {
  ScratchFolder scratch;
  WriteFile(scratch / "music/track.mp3", std::string(300'000, 't'));
  DiscProject project;
  project.items.push_back({0, 300'000, scratch / "music/track.mp3"});
  std::unique_ptr<mastering::ImageStream> image;
  ASSERT_EQ(BuildDiscImage(project, 0, "Burned", mastering::MediaType::kDvdPlusR, &image), 0);
  mastering::ImageRecorder recorder({"test", mastering::MediaType::kDvdPlusR, scratch / "disc.iso"});
  // Write returns 0 on success, and LastError gives the text shown when it does not.
  ASSERT_EQ(recorder.Write(*image, {}, [](const auto&) {}), 0) << recorder.LastError();
  ASSERT_TRUE(testing::Extract(testing::Reader::kSevenZipUdf, scratch / "disc.iso", scratch / "udf"));
  // The UDF reader and osirrox read the same burned file and both find track.mp3 with the source's
  // digest, so each file system in the image leads to the same data.
  ASSERT_TRUE(testing::Extract(testing::Reader::kOsirrox, scratch / "disc.iso", scratch / "joliet"));
  testing::TreeListing expected{{"track.mp3", testing::Digest(scratch / "music/track.mp3")}};
  EXPECT_EQ(testing::ListTree(scratch / "udf"), expected);
  EXPECT_EQ(testing::ListTree(scratch / "joliet"), expected);
}

}  // namespace
}  // namespace ziduvo::disc
