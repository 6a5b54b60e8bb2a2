// A file above 4 GiB: multi-extent ISO 9660 / Joliet records and several UDF extents over one
// data extent, read back through pipes so that nothing but the sparse source and image lands
// on disk.

#include <fcntl.h>
#include <unistd.h>

#include "gtest/gtest.h"
#include "platform/mastering/image/file_system_image.h"
#include "platform/mastering/image/fsi_types.h"
#include "tests/mastering_image/image_test_support.h"

namespace ziduvo::mastering {
namespace {

constexpr uint64_t kBigFileBytes = (4ull << 30) + 123'457;  // not a whole number of blocks

// A sparse file with marks at its start, on both sides of 4 GiB and at its end.
void MakeSparseFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  for (uint64_t offset : {uint64_t(0), uint64_t((4ull << 30) - 4096), uint64_t((4ull << 30) + 7), kBigFileBytes - 9}) {
    std::string mark = "mark@" + std::to_string(offset);
    ASSERT_EQ(::pwrite(fd, mark.data(), mark.size(), off_t(offset)), ssize_t(mark.size()));
  }
  ASSERT_EQ(::ftruncate(fd, off_t(kBigFileBytes)), 0);
  ::close(fd);
}

TEST(BigFile, AboveFourGibibytesReadsBackWholeInEveryFileSystem) {
  if (testing::UnderSanitizer()) GTEST_SKIP() << "reads 4 GiB several times; runs in the normal build";
  testing::ScratchFolder scratch;
  std::string source = scratch / "big file.bin";
  MakeSparseFile(source);
  FileSource big;
  ASSERT_EQ(FileSource::Open(source, &big), 0);
  testing::WriteFile(scratch / "small.txt", "after the big one");
  FileSource small;
  ASSERT_EQ(FileSource::Open(scratch / "small.txt", &small), 0);

  FileSystemImage image;
  image.SetFileSystemsToCreate(kFsiAllFileSystems);
  ASSERT_EQ(image.Root().AddFile("big file.bin", big), 0);
  ASSERT_EQ(image.Root().AddFile("small.txt", small), 0);
  std::string imagePath = scratch / "big.iso";
  testing::WriteImage(image, imagePath);

  std::string image_ = testing::Quote(imagePath);
  std::string expected = testing::Quote(source);
  struct Reader {
    const char* name;
    std::string command;
  } readers[] = {
      {"7z udf", "7z x -so -tudf " + image_ + " 'big file.bin'"},
      {"7z iso", "7z x -so -tiso " + image_ + " 'big file.bin'"},
      {"bsdtar", "bsdtar -xOf " + image_ + " 'big file.bin'"},
      {"bsdtar iso9660", "bsdtar -xOf " + image_ + " --options iso9660:!joliet BIG_FILE.BIN"},
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    std::string output;
    EXPECT_EQ(testing::RunCommand("set -o pipefail; " + reader.command + " 2>/dev/null | cmp - " + expected, &output), 0)
        << output;
  }
  std::string listing;
  ASSERT_EQ(testing::RunCommand("isoinfo -l -i " + image_, &listing), 0);
  EXPECT_NE(listing.find("BIG_FILE.BIN;1"), std::string::npos) << listing;
  std::string small_;
  EXPECT_EQ(testing::RunCommand("7z x -so -tudf " + image_ + " small.txt 2>/dev/null", &small_), 0);
  EXPECT_EQ(small_, "after the big one");
  EXPECT_EQ(testing::RunCommand("udfinfo " + image_), 0);
}

}  // namespace
}  // namespace ziduvo::mastering
