// Named pipes, sockets and devices are never read as content: a folder walk leaves them out
// naming them, a file chosen by name is refused, and a file that became a pipe after it was
// added fails the stream. Each case would hang on a blocking open or read; the guard turns
// that into a failure.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "gtest/gtest.h"
#include "platform/mastering/image/file_system_image.h"
#include "platform/mastering/image/fsi_types.h"
#include "tests/mastering_image/image_test_support.h"

namespace ziduvo::mastering {
namespace {

constexpr int kGuardSeconds = 20;

void MakeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno); }

// A socket file, left behind by a bound socket that is closed again.
void MakeSocket(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ::close(fd);
}

// A folder with one song among a pipe, a socket, a device and a link that leads nowhere,
// and a pipe one level down. Kept short: a socket's path has a length limit.
class SpecialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("zsf" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    testing::WriteFile(folder_ / "song.mp3", "la la la");
    MakeFifo(folder_ / "pipe");
    std::filesystem::create_directories(folder_ / "sub");
    MakeFifo(folder_ / "sub/deeper pipe");
    MakeSocket(folder_ / "sock");
    std::filesystem::create_symlink("/dev/null", folder_ / "device");
    std::filesystem::create_symlink(folder_ / "nothing here", folder_ / "gone");
    fifos_ = {folder_ / "pipe", folder_ / "sub/deeper pipe"};
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string operator/(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
  std::vector<std::string> fifos_;
};

TEST_F(SpecialFiles, AFolderWalkLeavesThemOutNamingThem) {
  testing::ScratchFolder scratch;
  FileSystemImage image;
  image.SetFileSystemsToCreate(kFsiAllFileSystems);
  std::vector<SkippedSource> skipped;
  testing::FinishesWithin(kGuardSeconds, fifos_, [&] {
    ASSERT_EQ(image.Root().AddTree(folder_, false, &skipped), 0);
    testing::WriteImage(image, scratch / "image.iso");
  });
  std::vector<std::pair<std::string, std::string>> left;
  for (const SkippedSource& entry : skipped) left.emplace_back(entry.path, entry.reason);
  EXPECT_EQ(left,
            (std::vector<std::pair<std::string, std::string>>{{*this / "device", "character device"},
                                                              {*this / "gone", "link to nothing"},
                                                              {*this / "pipe", "named pipe"},
                                                              {*this / "sock", "socket"},
                                                              {*this / "sub/deeper pipe", "named pipe"}}));
  for (testing::Reader reader :
       {testing::Reader::kPycdlib, testing::Reader::kBsdtar, testing::Reader::kSevenZipUdf}) {
    SCOPED_TRACE(testing::ReaderName(reader));
    std::string out = scratch / ("out " + std::string(testing::ReaderName(reader)));
    ASSERT_TRUE(testing::Extract(reader, scratch / "image.iso", out));
    EXPECT_EQ(testing::ListTree(out),
              (testing::TreeListing{{"song.mp3", testing::Digest(*this / "song.mp3")}, {"sub", "dir"}}));
  }
}

TEST_F(SpecialFiles, AreRefusedWhenChosenByName) {
  struct Case {
    std::string path;
    HRESULT expected;
  } cases[] = {
      {*this / "pipe", kFsiNotFile},
      {*this / "sock", kFsiNotFile},
      {*this / "device", kFsiNotFile},
      {*this / "gone", HresultFromBits(0x80070002)},
      {*this / "sub", HresultFromBits(0x80070005)},
      {*this / "song.mp3", 0},
  };
  testing::FinishesWithin(kGuardSeconds, fifos_, [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      FileSource source;
      EXPECT_EQ(FileSource::Open(c.path, &source), c.expected);
    }
  });
}

// The check on the opened descriptor: a song swapped for a pipe after it was added.
TEST_F(SpecialFiles, AFileThatBecameAPipeFailsTheStream) {
  FileSystemImage image;
  ASSERT_EQ(image.Root().AddTree(folder_, false), 0);
  std::filesystem::remove(*this / "song.mp3");
  MakeFifo(*this / "song.mp3");
  fifos_.push_back(*this / "song.mp3");
  std::unique_ptr<FileSystemImageResult> result;
  ASSERT_EQ(image.CreateResultImage(&result), 0);
  std::unique_ptr<ImageStream> stream;
  ASSERT_EQ(result->ImageStream(&stream), 0);
  HRESULT read = 0;
  testing::FinishesWithin(kGuardSeconds, fifos_, [&] {
    std::vector<char> buffer(65536);
    size_t done = 0;
    while ((read = stream->Read(buffer.data(), buffer.size(), &done)) == 0 && done > 0) {
    }
  });
  EXPECT_EQ(read, kFsiNotFile);
  EXPECT_NE(stream->LastError().find(*this / "song.mp3"), std::string::npos) << stream->LastError();
  EXPECT_NE(stream->LastError().find("named pipe"), std::string::npos) << stream->LastError();
}

}  // namespace
}  // namespace ziduvo::mastering
