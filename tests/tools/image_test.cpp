// The small DVD image read back by independent readers, then browsed and extracted through the
// shipped archive tool launcher.

#include <algorithm>
#include <filesystem>

#include "base/status.h"
#include "gtest/gtest.h"
#include "tests/tools/dvd_support.h"
#include "tools/disk_level.h"
#include "tools/image_extract.h"
#include "tools/image_listing.h"
#include "tools/tool_paths.h"
#include "base/paths.h"

namespace ziduvo::tools {
namespace {

using testing::Quote;
using testing::RunCommand;

// Looks the launcher up again on every call, as the archiveTool member of what ToolsBeside finds
// for the program folder and the test data folder.
std::string ArchiveTool() { return ToolsBeside(paths::ProgramFolder(), testing::TestDataFolder()).archiveTool; }

// Turns entries into sorted "name size" rows, with " D" added for folders; for example, a folder
// VIDEO_TS of size 0 gives "VIDEO_TS 0 D". Sorting makes the comparison ignore the order in which
// a listing or a disk scan returns entries.
std::vector<std::string> NamesAndSizes(ImageEntries entries) {
  std::vector<std::string> rows;
  for (const ImageEntry& e : entries) rows.push_back(e.name + " " + std::to_string(e.size) + (e.isDirectory ? " D" : ""));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Three unrelated extractors must each rebuild the same tree as the source folder, and lsdvd must
// read the image as a DVD with one title of three seconds.
TEST(DvdImage, IndependentReadersSeeTheDvd) {
  const testing::SmallDvd& dvd = testing::TheSmallDvd();
  testing::TreeListing source = testing::ListTree(dvd.folder);
  testing::ScratchFolder scratch;
  // SCOPED_TRACE names the reader, so a failure says which extractor it was; each reader extracts
  // into its own subfolder, so no result overwrites another.
  for (testing::Reader reader : {testing::Reader::kSevenZipUdf, testing::Reader::kBsdtar, testing::Reader::kOsirrox}) {
    SCOPED_TRACE(testing::ReaderName(reader));
    std::string out = scratch / testing::ReaderName(reader);
    ASSERT_TRUE(testing::Extract(reader, dvd.image, out));
    EXPECT_EQ(testing::ListTree(out), source);
  }
  std::string output;
  ASSERT_EQ(RunCommand("lsdvd " + Quote(dvd.image), &output), 0) << output;
  EXPECT_NE(output.find("Title: 01, Length: 00:00:03"), std::string::npos) << output;
}

TEST(DvdImage, BrowsedLevelByLevelWithOneListingRun) {
  const testing::SmallDvd& dvd = testing::TheSmallDvd();
  testing::ScratchFolder scratch;
  // Works on a copy because the test deletes the image later, and the shared small DVD must stay
  // in place for the other tests.
  std::string image = scratch / "copy.iso";
  std::filesystem::copy_file(dvd.image, image);
  // The listing keeps its files under this folder; the check after the block expects no folder
  // left in it.
  std::string data = scratch / "data/";
  {
    ImageListing listing(data);
    ImageEntries top, videoTs;
    std::string error;
    // Asking for "/" runs the tool once and fills the top level; listingDone turns true only after
    // that run.
    ASSERT_EQ(listing.ListImageLevel(ArchiveTool(), "/", image, &top, &error), 0) << error;
    EXPECT_EQ(NamesAndSizes(top), (std::vector<std::string>{"AUDIO_TS 0 D", "VIDEO_TS 0 D"}));
    EXPECT_TRUE(listing.listingDone());

    // Later levels come from the listing file: the image is not read again.
    std::filesystem::remove(image);
    // The image was deleted just above, so this call can succeed only from the listing kept by the
    // first run.
    ASSERT_EQ(listing.ListImageLevel(ArchiveTool(), "VIDEO_TS/", image, &videoTs, &error), 0) << error;
    ImageEntries onDisk;
    // The VIDEO_TS folder on disk gives the expected names and sizes for the same level inside the
    // image.
    ASSERT_TRUE(ListDiskLevel(dvd.folder + "/VIDEO_TS", &onDisk));
    EXPECT_EQ(NamesAndSizes(videoTs), NamesAndSizes(onDisk));

    // Loading again lists again; a failed listing shows nothing of the previous one.
    listing.Reset();
    ImageEntries again;
    // With the image gone and the listing reset, the call must fail with -1, leave the entries
    // empty, leave listingDone false and carry the system's message in error.
    EXPECT_EQ(listing.ListImageLevel(ArchiveTool(), "VIDEO_TS/", image, &again, &error), -1);
    EXPECT_TRUE(again.empty());
    EXPECT_FALSE(listing.listingDone());
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  }
  // Runs after the block has closed, so the listing object no longer exists at this point.
  EXPECT_EQ(testing::FolderNames(data), std::vector<std::string>{});  // no listing folder left
}

// Each case must fail with -1, leave the entries empty and put a readable reason in error.
TEST(DvdImage, ListingFailuresSayWhy) {
  testing::ScratchFolder scratch;
  // 5000 bytes of 'x' match no image format, so the archive tool refuses the file.
  testing::WriteFile(scratch / "not an image.iso", std::string(5000, 'x'));
  struct Case {
    const char* what;
    std::string archiveTool;
    std::string path;
    const char* reason;
  } cases[] = {
      {"not an image", ArchiveTool(), scratch / "not an image.iso", "Cannot open the file as archive"},
      {"tool missing", scratch / "extract", scratch / "not an image.iso", "cannot start the archive tool"},
      {"7-Zip not installed", ArchiveTool(), scratch / "not an image.iso", "install the Debian package p7zip-full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<testing::ScopedEnv> noPath;
    // For this case only, PATH is set to a folder that does not exist, so the launcher cannot find
    // 7-Zip; noPath holds the change for this iteration.
    if (std::string(c.what) == "7-Zip not installed") noPath.emplace("PATH", "/nonexistent");
    // Each case gets a new listing, so no case can reuse a listing made by an earlier one.
    ImageListing listing(scratch / "data/");
    ImageEntries entries;
    std::string error;
    EXPECT_EQ(listing.ListImageLevel(c.archiveTool, "/", c.path, &entries, &error), -1);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(entries.empty());
  }
}

TEST(DvdImage, ExtractsWholeAndFailsClearly) {
  const testing::SmallDvd& dvd = testing::TheSmallDvd();
  testing::ScratchFolder scratch;
  std::vector<int32_t> percents;
  // Records each percent that is reported; returning 0 lets the extraction go on.
  JobProgress progress = [&percents](void*, int32_t percent, int64_t) {
    percents.push_back(percent);
    return 0;
  };
  std::string error;
  ASSERT_EQ(ExtractImage(ArchiveTool(), dvd.image, scratch / "out/", progress, nullptr, &error), 0) << error;
  EXPECT_EQ(testing::ListTree(scratch / "out"), testing::ListTree(dvd.folder));
  EXPECT_FALSE(percents.empty());

  testing::WriteFile(scratch / "junk.iso", std::string(5000, 'x'));
  // Passes no progress callback. A file that is not an image gives kToolFailed, with 7-Zip's own
  // message in error.
  EXPECT_EQ(ExtractImage(ArchiveTool(), scratch / "junk.iso", scratch / "junk/", nullptr, nullptr, &error), kToolFailed);
  EXPECT_NE(error.find("Cannot open the file as archive"), std::string::npos) << error;
  // A relative destination is refused, and nothing named "relative" may appear in the working
  // folder.
  EXPECT_EQ(ExtractImage(ArchiveTool(), dvd.image, "relative/", nullptr, nullptr, &error), kToolFailed);
  EXPECT_FALSE(std::filesystem::exists("relative"));

  // A cancel at the first report stops the tool.
  JobProgress cancel = [](void*, int32_t, int64_t) { return kCancelled; };
  EXPECT_EQ(ExtractImage(ArchiveTool(), dvd.image, scratch / "cancelled/", cancel, nullptr, &error), kCancelled);
}

}  // namespace
}  // namespace ziduvo::tools
