/*
 * Checks the path helpers: the program folder, the data folder taken from the XDG environment,
 * creating folders level by level, and a file's name without folder or extension.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/paths.h"

namespace fs = std::filesystem;
using namespace ziduvo::paths;

TEST(Paths, ProgramFolderIsTheExecutablesDirectory) {
  const std::string& folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // fs::equivalent compares the folders on disk, so another spelling of the same build folder
  // still matches.
  EXPECT_TRUE(fs::equivalent(folder, fs::path(ZIDUVO_BUILD_DIR)));
}

TEST(Paths, DataFolderFollowsXdg) {
  setenv("XDG_DATA_HOME", "/x/y", 1);
  EXPECT_EQ(DataFolder(), "/x/y/Tarnwell CD Ziduvo/");
  setenv("XDG_DATA_HOME", "/x/y//", 1);
  EXPECT_EQ(DataFolder(), "/x/y/Tarnwell CD Ziduvo/");
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require, and
  // HOME/.local/share is used instead.
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(DataFolder(), "/home/someone/.local/share/Tarnwell CD Ziduvo/");
  unsetenv("XDG_DATA_HOME");
}

TEST(Paths, CreatePathLevels) {
  // The process id keeps parallel runs apart, and the space and ü check names outside ASCII.
  fs::path root = fs::temp_directory_path() / ("ziduvo paths ü " + std::to_string(getpid()));
  fs::remove_all(root);
  std::string base = root.string();

  EXPECT_FALSE(CreatePathLevels(""));
  // Mixed separators; only levels followed by a separator become folders.
  EXPECT_TRUE(CreatePathLevels(base + "\\a/b\\c"));
  EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
  EXPECT_FALSE(fs::exists(root / "a" / "b" / "c"));
  EXPECT_TRUE(CreatePathLevels(base + "/a/b/c/"));
  EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
  EXPECT_TRUE(CreatePathLevels(base + "//a//b/"));  // existing levels and doubled separators

  // A file in the way stops the creation.
  { std::FILE* f = std::fopen((root / "file").c_str(), "w"); std::fclose(f); }
  // root/file is a regular file, so the folder file/sub cannot be made under it.
  EXPECT_FALSE(CreatePathLevels(base + "/file/sub/"));
  fs::remove_all(root);
}

TEST(Paths, FileTitle) {
  // The title is the part after the last '/' or '\' up to its last dot. A dot in a folder name
  // does not count, and name.tar.gz keeps name.tar.
  struct Case { const char* path; const char* title; } cases[] = {
      {"/music/Song.mp3", "Song"},      {"C:\\dvd\\Movie.Final.iso", "Movie.Final"},
      {"noext", "noext"},               {"/folder.d/file", "file"},
      {"/trailing/", ""},               {"mixed\\a/b\\name.tar.gz", "name.tar"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileTitle(c.path), c.title) << c.path;
}
