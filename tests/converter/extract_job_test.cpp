// The extraction window's work without the window: what it refuses, how a listing fails or
// stops, and which top levels count as a DVD.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "base/status.h"
#include "tests/support/scratch_folder.h"
#include "tests/tools/dvd_support.h"
#include "tools/extract_job.h"

namespace ziduvo::tools {
namespace {

using testing::ScratchFolder;

TEST(ExtractJob, VideoTsFolderAtTheTopInAnyLetterCase) {
  struct Case {
    ImageEntries entries;
    bool dvd;
  } cases[] = {
      {{{1, 0, 0, "", "AUDIO_TS"}, {1, 0, 0, "", "VIDEO_TS"}}, true},
      {{{1, 0, 0, "", "video_ts"}}, true},  // a disc mounted with plain ISO 9660 names
      {{{0, 10, 0, "", "VIDEO_TS"}}, false},  // a file of that name is no DVD
      {{{1, 0, 0, "", "Music"}}, false},
      {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasVideoTsFolder(c.entries), c.dvd) << (c.entries.empty() ? "" : c.entries[0].name);
}

// Nothing runs for a path that does not name where to read or write: a relative output folder
// would land beside wherever the program was started.
TEST(ExtractJob, RefusesEmptyAndRelativePathsBeforeAnyToolRuns) {
  ScratchFolder scratch;
  const std::string dvd = testing::TheSmallDvd().folder;
  const std::filesystem::path startedIn = std::filesystem::current_path();
  std::filesystem::current_path(scratch.path());
  struct Case {
    const char* what;
    std::string source, output, data;
  } cases[] = {
      {"relative output", dvd, "videos", scratch.str()},
      {"empty output", dvd, "", scratch.str()},
      {"relative source", "small dvd", scratch.str(), scratch.str()},
      {"empty data folder", testing::TheSmallDvd().image, scratch.str(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExtractJob job;
    job.sourcePath = c.source;
    job.outputFolder = c.output;
    job.dataFolder = c.data;
    job.videoFormat = "MP4";
    job.tools = ToolsBeside(ZIDUVO_BUILD_DIR "/", "/nonexistent/");
    int reports = 0;
    ExtractOutcome outcome = RunExtractJob(job, {}, [&](void*, int32_t, int64_t) { return ++reports, 0; }, {});
    EXPECT_NE(outcome.status, 0);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_EQ(reports, 0);
  }
  EXPECT_TRUE(testing::FolderNames(scratch.str()).empty());
  std::filesystem::current_path(startedIn);
}

TEST(ExtractJob, FailedListingsSayWhyAndLeaveNoEntries) {
  ScratchFolder scratch;
  testing::WriteText(scratch / "not a disc.iso", "plain text, no image");
  ImageListing listing(scratch.str() + "data/");
  ExtractJob job;
  job.listingMode = true;
  job.listing = &listing;
  job.tools = ToolsBeside(ZIDUVO_BUILD_DIR "/", scratch.str());
  job.innerPath = "/";

  job.sourcePath = scratch / "not a disc.iso";
  ExtractOutcome outcome = RunExtractJob(job, {}, {}, {});
  EXPECT_EQ(outcome.status, kToolFailed);
  EXPECT_NE(outcome.error.find("not a disc.iso"), std::string::npos) << outcome.error;
  EXPECT_TRUE(outcome.entries.empty());
  EXPECT_FALSE(listing.listingDone());

  job.sourcePath = scratch / "empty folder/";
  std::filesystem::create_directories(scratch / "empty folder");
  job.innerPath = "VIDEO_TS/";  // a level below the loaded folder that is not there
  outcome = RunExtractJob(job, {}, {}, {});
  EXPECT_EQ(outcome.status, kToolFailed);
  EXPECT_TRUE(outcome.entries.empty());
}

TEST(ExtractJob, ListsLevelsOfAFolderAndOfAnImage) {
  const testing::SmallDvd& dvd = testing::TheSmallDvd();
  ScratchFolder scratch;
  ImageListing listing(scratch.str());
  for (const std::string& source : {dvd.folder, dvd.image}) {
    SCOPED_TRACE(source);
    ExtractJob job;
    job.listingMode = true;
    job.listing = &listing;
    job.tools = ToolsBeside(ZIDUVO_BUILD_DIR "/", scratch.str());
    job.sourcePath = source;
    job.innerPath = std::string("/");  // assigning the literal trips GCC 12's false -Wrestrict at -O3
    ExtractOutcome top = RunExtractJob(job, {}, {}, {});
    ASSERT_EQ(top.status, 0) << top.error;
    EXPECT_TRUE(HasVideoTsFolder(top.entries));
    job.innerPath = "VIDEO_TS/";
    ExtractOutcome videoTs = RunExtractJob(job, {}, {}, {});
    ASSERT_EQ(videoTs.status, 0) << videoTs.error;
    bool vob = false;
    for (const ImageEntry& entry : videoTs.entries) vob = vob || entry.name == "VTS_01_1.VOB";
    EXPECT_TRUE(vob);
  }
}

// An archive tool that says nothing for a long time is stopped once the cancel is seen.
TEST(ExtractJob, ListingStopsOnCancel) {
  ScratchFolder scratch;
  const std::string tool = scratch / "silent tool";
  testing::WriteText(tool, "#!/bin/sh\nsleep 30\n");
  ::chmod(tool.c_str(), 0755);
  testing::WriteText(scratch / "a.iso", "x");
  ImageListing listing(scratch.str());
  ExtractJob job;
  job.listingMode = true;
  job.listing = &listing;
  job.tools.archiveTool = tool;
  job.sourcePath = scratch / "a.iso";
  job.innerPath = "/";
  auto start = std::chrono::steady_clock::now();
  std::atomic<int> asked{0};
  ExtractOutcome outcome = RunExtractJob(job, [&] { return ++asked > 2; }, {}, {});
  EXPECT_EQ(outcome.status, kCancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(listing.listingDone());
}

}  // namespace
}  // namespace ziduvo::tools
