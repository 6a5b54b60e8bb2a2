// Where extracted DVDs go, and the private job folders inside it.

#include <filesystem>

#include "gtest/gtest.h"
#include "tests/mastering_image/image_test_support.h"
#include "tools/job_folder.h"
#include "tools/work_folder.h"

namespace ziduvo::tools {
namespace {

TEST(WorkFolder, DataVolumeNeedsMoreThanTwentyGibibytes) {
  const std::string data = "/home/u/.local/share/Tarnwell CD Ziduvo/";
  // /media/same/ has as much free space as /media/big/, and the expected answers show the earlier
  // entry is chosen.
  const std::vector<VolumeSpace> volumes = {{"/", 5}, {"/media/big/", 900}, {"/media/same/", 900}, {"/mnt/full/", 0}};
  struct Case {
    const char* what;
    std::optional<uint64_t> dataFree;
    std::vector<VolumeSpace> volumes;
    std::string chosen;
  } cases[] = {
      {"more than 20 GiB", kWorkFolderMinimumFree + 1, volumes, data + ".Tarnwell_tmp_backup/"},
      {"exactly 20 GiB", kWorkFolderMinimumFree, volumes, "/media/big/.Tarnwell_tmp_backup/"},
      {"data volume unreadable", std::nullopt, volumes, "/media/big/.Tarnwell_tmp_backup/"},
      {"only full volumes", 1, {{"/mnt/full/", 0}}, ""},
      {"no volumes", 1, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseWorkFolder(data, c.dataFree, c.volumes), c.chosen);
  }
}

TEST(WorkFolder, MountedVolumesAndFreeSpaceAreRead) {
  std::vector<VolumeSpace> volumes = WritableVolumes();
  ASSERT_FALSE(volumes.empty());
  // Every volume root ends with '/'.
  for (const VolumeSpace& volume : volumes) EXPECT_EQ(volume.root.back(), '/') << volume.root;
  testing::ScratchFolder scratch;
  // value_or(0) turns an unreadable answer into a failure of this check.
  EXPECT_GT(FreeBytesFor(scratch / "not yet/made/").value_or(0), 0u);  // asks the nearest existing parent
}

TEST(JobFolder, FreshPrivateFoldersOnlyInAbsolutePlaces) {
  testing::ScratchFolder scratch;
  std::string error;
  std::unique_ptr<JobFolder> first = JobFolder::Create(scratch / "work", "dvd-", &error);
  // With or without a trailing slash, each Create makes a new folder, readable, writable and
  // searchable by the owner only.
  std::unique_ptr<JobFolder> second = JobFolder::Create(scratch / "work/", "dvd-", &error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_NE(first->path(), second->path());
  EXPECT_EQ(std::filesystem::status(first->path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  testing::WriteFile(first->path() + "VIDEO_TS/VTS_01_1.VOB", "v");
  // A released folder outlives its JobFolder. Resetting the other one deletes it along with the
  // file written inside.
  std::string kept = second->Release();
  first.reset();
  second.reset();
  EXPECT_EQ(testing::ListTree(scratch / "work").size(), 1u);  // only the released one
  // A released folder is removed with RemoveJobFolder.
  RemoveJobFolder(kept);
  EXPECT_TRUE(testing::ListTree(scratch / "work").empty());

  for (const char* parent : {"", "relative/work"}) {
    EXPECT_EQ(JobFolder::Create(parent, "dvd-", &error), nullptr) << parent;
    EXPECT_FALSE(error.empty());
  }
  // A relative parent is refused before anything is created under the current directory.
  EXPECT_FALSE(std::filesystem::exists("relative"));
}

}  // namespace
}  // namespace ziduvo::tools
