// The composed image and its stream: refusals, limits, and sources that change under it.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gtest/gtest.h"
#include "platform/mastering/image/file_system_image.h"
#include "platform/mastering/image/fsi_types.h"
#include "platform/mastering/media_types.h"
#include "tests/mastering_image/image_test_support.h"

namespace ziduvo::mastering {
namespace {

// A failed open records a test failure but still returns the unopened source, so a test keeps
// running.
FileSource SourceOf(const std::string& path) {
  FileSource source;
  EXPECT_EQ(FileSource::Open(path, &source), 0) << path;
  return source;
}

// Returns null when CreateResultImage gives no result, leaving the caller to fail on the null
// stream.
std::unique_ptr<ImageStream> StreamOf(FileSystemImage& image) {
  std::unique_ptr<FileSystemImageResult> result;
  EXPECT_EQ(image.CreateResultImage(&result), 0);
  std::unique_ptr<ImageStream> stream;
  if (result) {
    EXPECT_EQ(result->ImageStream(&stream), 0);
  }
  return stream;
}

// Reads 64 KiB at a time until a read fails or returns no bytes, and returns the last read's
// result: 0 at a clean end, or the error that stopped it.
HRESULT ReadToEnd(ImageStream& stream) {
  std::vector<char> buffer(65536);
  size_t done = 0;
  HRESULT result;
  while ((result = stream.Read(buffer.data(), buffer.size(), &done)) == 0 && done > 0) {}
  return result;
}

// Names are unique across files and folders alike, since a folder cannot take a file's name.
// Refused additions leave no trace, so only the first a.mp3 is counted.
TEST(FsiDirectoryItem, RefusesDuplicateAndInvalidNamesAndNonFolderTrees) {
  testing::ScratchFolder scratch;
  testing::WriteFile(scratch / "a.mp3", "x");
  FileSystemImage image;
  FsiDirectoryItem& root = image.Root();
  EXPECT_EQ(root.AddFile("a.mp3", SourceOf(scratch / "a.mp3")), 0);
  EXPECT_EQ(root.AddFile("a.mp3", SourceOf(scratch / "a.mp3")), kFsiDuplicateName);
  FsiDirectoryItem* folder = nullptr;
  EXPECT_EQ(root.AddDirectory("a.mp3", &folder), kFsiDuplicateName);
  for (const char* bad : {"", ".", "..", "a/b"}) EXPECT_EQ(root.AddFile(bad, SourceOf(scratch / "a.mp3")), kFsiInvalidName);
  EXPECT_EQ(root.AddTree(scratch / "a.mp3", true), kFsiNotDirectory);
  EXPECT_EQ(root.AddTree(scratch / "missing", true), HresultFromBits(0x80070002));
  EXPECT_EQ(root.FileCount(), 1u);
}

TEST(FileSource, UnreadableAndMissingFilesAndFoldersAreRefused) {
  testing::ScratchFolder scratch;
  FileSource source;
  EXPECT_EQ(FileSource::Open(scratch / "missing", &source), HresultFromBits(0x80070002));
  EXPECT_EQ(FileSource::Open(scratch.path().string(), &source), HresultFromBits(0x80070005));
  if (::geteuid() != 0) {  // root reads everything
    testing::WriteFile(scratch / "locked", "x");
    ::chmod((scratch / "locked").c_str(), 0);
    EXPECT_EQ(FileSource::Open(scratch / "locked", &source), HresultFromBits(0x80070005));
  }
}

// The link inside sub points back at the tree itself. AddTree merges the tree's contents into the
// root and leaves the link out, so exactly one folder (sub) and one file are counted.
TEST(FsiDirectoryItem, AddTreeLeavesOutLinksBackToAFolderAbove) {
  testing::ScratchFolder scratch;
  testing::WriteFile(scratch / "tree/sub/file", "x");
  std::filesystem::create_directory_symlink(scratch / "tree", scratch / "tree/sub/loop");
  FileSystemImage image;
  EXPECT_EQ(image.Root().AddTree(scratch / "tree", false), 0);
  EXPECT_EQ(image.Root().FileCount(), 1u);
  EXPECT_EQ(image.Root().DirectoryCount(), 1u);
}

// Two source folders merge into one image folder; each file keeps the bytes of its own source.
TEST(FsiDirectoryItem, TreesFromTwoSourcesMerge) {
  // "one" and "two" both have a shared folder, which merges. "three" brings an a.txt that is
  // already in shared, so it is refused, and a root c.txt clashes with the one from "two".
  testing::ScratchFolder scratch;
  testing::WriteFile(scratch / "one/shared/a.txt", "from one");
  testing::WriteFile(scratch / "two/shared/b.txt", "from two");
  testing::WriteFile(scratch / "two/c.txt", "two's own");
  testing::WriteFile(scratch / "three/shared/a.txt", "clash");
  FileSystemImage image;
  image.SetFileSystemsToCreate(kFsiIso9660 | kFsiJoliet);
  ASSERT_EQ(image.Root().AddTree(scratch / "one", false), 0);
  ASSERT_EQ(image.Root().AddTree(scratch / "two", false), 0);
  EXPECT_EQ(image.Root().AddTree(scratch / "three", false), kFsiDuplicateName);
  EXPECT_EQ(image.Root().AddFile("c.txt", SourceOf(scratch / "one/shared/a.txt")), kFsiDuplicateName);
  testing::WriteImage(image, scratch / "merged.iso");
  ASSERT_TRUE(testing::Extract(testing::Reader::kBsdtar, scratch / "merged.iso", scratch / "out"));
  EXPECT_EQ(testing::ReadFile(scratch / "out/shared/a.txt"), "from one");
  EXPECT_EQ(testing::ReadFile(scratch / "out/shared/b.txt"), "from two");
  EXPECT_EQ(testing::ReadFile(scratch / "out/c.txt"), "two's own");
}

TEST(FileSystemImage, FileSystemChoicesAndLimits) {
  FileSystemImage image;
  // 8 is refused as a set of file systems, while 0 is accepted and fails only when a result is
  // made.
  EXPECT_EQ(image.SetFileSystemsToCreate(8), kFsiInvalidParam);
  image.SetFileSystemsToCreate(0);
  std::unique_ptr<FileSystemImageResult> result;
  EXPECT_EQ(image.CreateResultImage(&result), kFsiNoOutput);

  image.SetFileSystemsToCreate(kFsiIso9660 | kFsiJoliet);
  // For a CD-R the chosen file systems stay as set and the free blocks become its nominal sector
  // count. A DVD+R switches to all file systems, and a plain disk sets the free blocks to 0, after
  // which CreateResultImage still succeeds.
  image.ChooseImageDefaultsForMediaType(MediaType::kCdR);
  EXPECT_EQ(image.FileSystemsToCreate(), kFsiIso9660 | kFsiJoliet);
  EXPECT_EQ(image.FreeMediaBlocks(), media::NominalSectors(MediaType::kCdR));
  image.ChooseImageDefaultsForMediaType(MediaType::kDvdPlusR);
  EXPECT_EQ(image.FileSystemsToCreate(), kFsiAllFileSystems);
  image.ChooseImageDefaultsForMediaType(MediaType::kDisk);
  EXPECT_EQ(image.FreeMediaBlocks(), 0u);

  ASSERT_EQ(image.CreateResultImage(&result), 0);
  EXPECT_EQ(result->BlockSize(), 2048u);
  // The result reads the tree as it is: it can no longer change.
  EXPECT_EQ(image.Root().AddFile("late.txt", FileSource{"/dev/null", 0, {}}), kFsiReadOnly);
  EXPECT_EQ(image.Root().AddTree("/tmp", false), kFsiReadOnly);
  // One block below the image's own size is enough to refuse it, and the refusal also resets
  // `result` to null.
  image.SetFreeMediaBlocks(uint32_t(result->TotalBlocks() - 1));
  EXPECT_EQ(image.CreateResultImage(&result), kFsiImageTooBig);
  EXPECT_EQ(result, nullptr);
}

TEST(LayoutImageStream, StreamsAreRepeatableWholeBlocksAndEndCleanly) {
  testing::ScratchFolder scratch;
  std::string large;
  // 300,000 bytes cycling through 23 letters, which is not a whole number of blocks, so the last
  // block of the file must be padded.
  for (int i = 0; i < 300'000; ++i) large += char('a' + i % 23);
  testing::WriteFile(scratch / "tree/one.bin", large);
  testing::WriteFile(scratch / "tree/two/three.bin", std::string(1, 'b'));
  FileSystemImage image;
  image.SetFileSystemsToCreate(kFsiAllFileSystems);
  ASSERT_EQ(image.Root().AddTree(scratch / "tree", true), 0);
  std::unique_ptr<FileSystemImageResult> result;
  ASSERT_EQ(image.CreateResultImage(&result), 0);
  // Three streams from one result, each read from the start with a different read size.
  std::unique_ptr<ImageStream> first, second, third;
  result->ImageStream(&first);
  result->ImageStream(&second);
  result->ImageStream(&third);
  EXPECT_EQ(first->TotalBytes() % 2048, 0u);
  EXPECT_EQ(first->TotalBytes(), result->TotalBlocks() * 2048);
  // Large reads, block-sized reads (as libburn makes) and odd-sized ones give the same image.
  std::string digest = testing::StreamDigest(*first, 100'000);
  EXPECT_EQ(testing::StreamDigest(*second, 2048), digest);
  EXPECT_EQ(testing::StreamDigest(*third, 777), digest);
  char byte;
  // Preset to 1 so the test can see that a read at the end writes 0 into it.
  size_t done = 1;
  EXPECT_EQ(first->Read(&byte, 1, &done), 0);
  EXPECT_EQ(done, 0u);
}

// A file that changed or went away after it was added makes the stream fail, naming the
// file, rather than put wrong bytes on a disc.
TEST(LayoutImageStream, FailsNamingAFileThatChangedOrVanished) {
  testing::ScratchFolder scratch;
  // The stream is made before the file changes, so these cases test reading, not adding. Shrinking
  // and growing give kEFail, while removal gives the HresultFromBits value that FileSource::Open
  // gives for a missing file.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
    HRESULT expected;
  } cases[] = {
      {"shrunk", [](const std::string& path) { testing::WriteFile(path, "short"); }, kEFail},
      {"grew", [](const std::string& path) { testing::WriteFile(path, std::string(20000, 'g')); }, kEFail},
      {"removed", [](const std::string& path) { std::filesystem::remove(path); }, HresultFromBits(0x80070002)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case uses its own source file, while the name inside the image stays song.mp3.
    std::string path = scratch / (std::string("song ") + c.what + ".mp3");
    testing::WriteFile(path, std::string(10000, 's'));
    FileSystemImage image;
    ASSERT_EQ(image.Root().AddFile("song.mp3", SourceOf(path)), 0);
    auto stream = StreamOf(image);
    c.change(path);
    EXPECT_EQ(ReadToEnd(*stream), c.expected);
    EXPECT_NE(stream->LastError().find(path), std::string::npos) << stream->LastError();
    size_t done = 0;
    char byte;
    // After an error, a further read returns the same error instead of going on.
    EXPECT_EQ(stream->Read(&byte, 1, &done), c.expected);  // stays failed
  }
}

}  // namespace
}  // namespace ziduvo::mastering
