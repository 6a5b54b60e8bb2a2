// Every date an image records, read back by pycdlib: the volume's from the image's clock, each
// folder's and file's from its source, the root's from the source folder (or, for an image of
// single files, from the clock).

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "gtest/gtest.h"
#include "platform/mastering/image/file_system_image.h"
#include "platform/mastering/image/fsi_types.h"
#include "tests/mastering_image/image_test_support.h"

namespace ziduvo::mastering {
namespace {

// 2026-03-04 05:06:07 UTC and the other moments below, as the readers print them.
constexpr time_t kClock = 1772600767;
constexpr time_t kRoot = 1609556645;    // 2021-01-02 03:04:05
constexpr time_t kAlbum = 1641092706;   // 2022-01-02 03:05:06
constexpr time_t kSong = 1675307107;    // 2023-02-02 03:05:07
constexpr time_t kReadme = 1709525111;  // 2024-03-04 04:05:11

std::string Text(time_t time) {
  tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

void SetTime(const std::string& path, time_t time) {
  timespec times[2] = {{time, 0}, {time, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The lines pycdlib_reader.py prints for an image of all three file systems whose entries are
// {path, time}, the root first. Upper-case names read the same in every file system.
std::vector<std::string> Expected(const std::vector<std::pair<std::string, time_t>>& entries) {
  std::vector<std::string> lines;
  for (const char* fileSystem : {"iso9660", "joliet"}) {
    for (const char* what : {"volume-created", "volume-modified", "volume-effective"}) {
      lines.push_back(std::string(fileSystem) + " " + what + " " + Text(kClock));
    }
  }
  for (const char* what : {"volume-recorded", "file-set-recorded", "integrity-recorded"}) {
    lines.push_back(std::string("udf ") + what + " " + Text(kClock));
  }
  for (const auto& [path, time] : entries) {
    for (const char* fileSystem : {"iso9660", "joliet", "udf"})
      lines.push_back(std::string(fileSystem) + " " + path + " " + Text(time));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> RecordedDates(FileSystemImage& image, const std::string& path) {
  image.SetFileSystemsToCreate(kFsiAllFileSystems);
  image.SetClock([] { return timespec{kClock, 0}; });
  testing::WriteImage(image, path);
  std::string output;
  EXPECT_EQ(testing::RunPycdlib("dates " + testing::Quote(path), &output), 0) << output;
  return Lines(output);
}

TEST(ImageDates, EveryRecordedDateIsTheSourcesOrTheClocks) {
  testing::ScratchFolder scratch;
  std::string source = scratch / "source";
  testing::WriteFile(source + "/ALBUM/SONG.MP3", "la la");
  testing::WriteFile(source + "/README.TXT", "read me");
  SetTime(source + "/ALBUM/SONG.MP3", kSong);
  SetTime(source + "/README.TXT", kReadme);
  SetTime(source + "/ALBUM", kAlbum);
  SetTime(source, kRoot);

  FileSystemImage tree;
  ASSERT_EQ(tree.Root().AddTree(source, false), 0);
  EXPECT_EQ(
      RecordedDates(tree, scratch / "tree.iso"),
      Expected({{"/", kRoot}, {"/ALBUM", kAlbum}, {"/ALBUM/SONG.MP3", kSong}, {"/README.TXT", kReadme}}));

  // Single files have no source folder: the root takes the image's time.
  FileSystemImage flat;
  FileSource readme;
  ASSERT_EQ(FileSource::Open(source + "/README.TXT", &readme), 0);
  ASSERT_EQ(flat.Root().AddFile("README.TXT", readme), 0);
  EXPECT_EQ(RecordedDates(flat, scratch / "flat.iso"), Expected({{"/", kClock}, {"/README.TXT", kReadme}}));
}

}  // namespace
}  // namespace ziduvo::mastering
