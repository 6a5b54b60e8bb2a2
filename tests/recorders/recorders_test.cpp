/*
 * Tests recorder listing, media queries, capacity checks, blank checks, erase and exclusive access
 * against a SimulatedService. Each test creates its own service, which installs itself for the
 * test's lifetime, and adds scripted drives to it. Its shared log counts what the disc layer did.
 * One test instead deploys the transcoder into a private data folder and runs it.
 */
#include "disc/recorders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "disc/disc_recorder.h"
#include "platform/mastering/media_types.h"
#include "tests/recorders/simulated_recorder.h"
#include "tests/recorders/test_streams.h"
#include "tools/deploy_transcoder.h"

namespace ziduvo::disc {
namespace {

using mastering::MediaType;
using testing::SimulatedDrive;
using testing::SimulatedService;

// The five drives cover an unreadable id, a normal drive, one that will not open, one with product
// "Virtual CD" and another normal one. Only the two normal drives remain, and each keeps its
// position in the service's list (1 and 4).
TEST(EnumerateRecordersTest, SkipsUnreadableUnopenableAndVirtualRecordersKeepingIndexes) {
  SimulatedService service;
  service.Add({.uniqueId = ""});
  service.Add({.uniqueId = "sim-a", .productId = "P", .volumePaths = {"D:\\", "E:\\"}});
  service.Add({.uniqueId = "sim-b", .opens = false});
  service.Add({.uniqueId = "sim-c", .productId = "Virtual CD", .volumePaths = {"F:\\"}});
  service.Add({.uniqueId = "sim-d", .productId = "Q", .volumePaths = {"/dev/sr1", "/media/my disc/"}});

  // Pre-filled with a stale entry to show that the list is replaced, not appended to.
  std::vector<RecorderEntry> recorders{{9, "stale", "stale"}};
  EnumerateRecorders(&recorders);
  ASSERT_EQ(recorders.size(), 2u);
  EXPECT_EQ(recorders[0].index, 1);
  // Volume paths are joined with commas and followed by the product id in brackets.
  EXPECT_EQ(recorders[0].displayName, "D:\\,E:\\ [P]");
  EXPECT_EQ(recorders[0].uniqueId, "sim-a");
  EXPECT_EQ(recorders[1].index, 4);
  EXPECT_EQ(recorders[1].displayName, "/dev/sr1,/media/my disc/ [Q]");
}

TEST(DeployTranscoderTest, PutsARunnableTranscoderInTheDataFolderAndListingLeavesItAlone) {
  testing::ScratchFolder data("deploy");
  testing::ScopedEnv xdg("XDG_DATA_HOME", data.str());
  std::string tool = data.str() + "Tarnwell CD Ziduvo/tool.exe";
  std::filesystem::create_directories(data.str() + "Tarnwell CD Ziduvo");
  // A stale copy planted first shows which calls overwrite the tool.
  std::ofstream(tool) << "stale copy";

  SimulatedService service;
  std::vector<RecorderEntry> recorders;
  EnumerateRecorders(&recorders);
  EXPECT_EQ(testing::ReadText(tool), "stale copy") << "listing recorders deploys nothing";

  // After deployment the file must be a shell script with the owner execute bit set, and running
  // it must print a line that starts with "ffmpeg version".
  tools::DeployTranscoder();
  std::ifstream in(tool, std::ios::binary);
  std::string first_line;
  std::getline(in, first_line);
  EXPECT_EQ(first_line, "#!/bin/sh");
  auto perms = std::filesystem::status(tool).permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
  std::string command = "'" + tool + "' -hide_banner -version";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(std::string(line).rfind("ffmpeg version", 0), 0u) << line;
  // No file with the ".part" suffix may remain after deployment.
  EXPECT_FALSE(std::filesystem::exists(tool + ".part"));
}

TEST(EnumerateRecordersTest, NoRecordersGiveAnEmptyList) {
  SimulatedService service;
  std::vector<RecorderEntry> recorders;
  EnumerateRecorders(&recorders);
  EXPECT_TRUE(recorders.empty());
}

TEST(QuerySupportedMediaTest, CapacityEntriesFollowTheMediaClasses) {
  struct Case {
    std::vector<MediaType> media;
    std::vector<uint64_t> capacities;
  };
  // Only the cases define the mapping: a list with only CD media gives one CD entry, and any DVD
  // media give the DVD and dual-layer entries while dropping the CD entry. Disk, an unknown value
  // (42) and BD-R give none.
  const Case cases[] = {
      {{MediaType::kCdR, MediaType::kCdRw}, {kCdCapacityBytes}},
      {{MediaType::kDvdPlusR, MediaType::kDvdDashRDualLayer}, {kDvdCapacityBytes, kDualLayerDvdCapacityBytes}},
      {{MediaType::kDvdDashRDualLayer, MediaType::kCdR, MediaType::kDvdPlusRw}, {kDvdCapacityBytes, kDualLayerDvdCapacityBytes}},
      {{MediaType::kDisk, static_cast<MediaType>(42)}, {}},
      {{MediaType::kBdR}, {}},
  };
  for (const Case& c : cases) {
    SimulatedService service;
    service.Add({.uniqueId = "sim", .writableMedia = c.media});
    MediaClasses classes;
    std::vector<MediaCapacity> capacities;
    ASSERT_EQ(QuerySupportedMedia("sim", &classes, &capacities), 0);
    std::vector<uint64_t> bytes;
    for (const MediaCapacity& m : capacities) bytes.push_back(m.capacityBytes);
    EXPECT_EQ(bytes, c.capacities) << "media count " << c.media.size();
  }
}

TEST(QuerySupportedMediaTest, ARecorderTheWriterRejectsGives87AndClearsEverything) {
  SimulatedService service;
  service.Add({.uniqueId = "sim", .writesData = false});
  // Outputs are pre-filled so the test can show they are cleared on failure.
  MediaClasses classes{.cd = true, .dvd = true};
  std::vector<MediaCapacity> capacities{{1, "old"}};
  EXPECT_EQ(QuerySupportedMedia("sim", &classes, &capacities), 87);
  // A recorder that cannot be opened fails with the same 87 as one that cannot write data.
  EXPECT_EQ(QuerySupportedMedia("missing", &classes, &capacities), 87);
  EXPECT_TRUE(capacities.empty());
  EXPECT_FALSE(classes.cd || classes.dvd);
}

TEST(GetMediaTypeNameTest, NamesEveryTypeAndSetsItsClass) {
  struct Case {
    int32_t type;
    const char* name;
    bool MediaClasses::*flag;
  };
  // Type 12 has a name but sets no class, and 0, 20 and -1 all fall to "Unknown Media Type".
  const Case cases[] = {
      {1, "CD-ROM or CD-R/RW media", &MediaClasses::cd},   {3, "CD-RW", &MediaClasses::cd},
      {6, "DVD+R", &MediaClasses::dvd},                    {8, "DVD+R Dual Layer", &MediaClasses::dvdDualLayer},
      {11, "DVD-R Dual Layer", &MediaClasses::dvdDualLayer}, {13, "DVD+RW DL", &MediaClasses::dvdDualLayer},
      {15, "HD DVD-R", &MediaClasses::hdDvd},              {19, "Blu-ray Rewritable media", &MediaClasses::bluRay},
      {12, "random-access writes", nullptr},               {0, "Unknown Media Type", nullptr},
      {20, "Unknown Media Type", nullptr},                 {-1, "Unknown Media Type", nullptr},
  };
  for (const Case& c : cases) {
    MediaClasses classes;
    EXPECT_EQ(GetMediaTypeName(static_cast<MediaType>(c.type), &classes), c.name);
    MediaClasses expected;
    // The member pointer names the one flag expected to be set, and every other flag must stay
    // false.
    if (c.flag != nullptr) expected.*c.flag = true;
    EXPECT_EQ(classes.cd, expected.cd) << c.type;
    EXPECT_EQ(classes.dvd, expected.dvd) << c.type;
    EXPECT_EQ(classes.dvdDualLayer, expected.dvdDualLayer) << c.type;
    EXPECT_EQ(classes.hdDvd, expected.hdDvd) << c.type;
    EXPECT_EQ(classes.bluRay, expected.bluRay) << c.type;
  }
}

TEST(FitsOnMediaTest, TheReservePlusTheDataMustStayBelowTheCapacity) {
  SimulatedService service;
  service.Add({.uniqueId = "sim", .totalSectors = 10'000});
  // 10,000 sectors × 2048 gives 20,480,000 bytes.
  const uint64_t capacity = 10'000ull * 2048;
  EXPECT_EQ(GetMediaCapacityBytes("sim"), capacity);
  // Data plus reserve equal to the capacity does not fit, while one byte less does, so the
  // comparison is strict.
  EXPECT_FALSE(FitsOnMedia(capacity - kFitReserveBytes, "sim"));
  EXPECT_TRUE(FitsOnMedia(capacity - kFitReserveBytes - 1, "sim"));
  EXPECT_EQ(GetMediaCapacityBytes("missing"), 0u);
  // An unknown recorder has capacity 0, so not even 0 bytes fit.
  EXPECT_FALSE(FitsOnMedia(0, "missing"));
}

TEST(CheckMediaBlankTest, AnswersBlankNotBlankOrCannotTell) {
  SimulatedService service;
  service.Add({.uniqueId = "blank"});
  service.Add({.uniqueId = "written", .blank = false});
  // IsMediaBlank returns this error even though the drive reports blank, and any error makes the
  // answer 2.
  service.Add({.uniqueId = "unreadable", .blankQueryResult = mastering::kMediaUnreadable});
  EXPECT_EQ(CheckMediaBlank("blank"), 0);
  EXPECT_EQ(CheckMediaBlank("written"), 1);
  EXPECT_EQ(CheckMediaBlank("unreadable"), 2);
  EXPECT_EQ(CheckMediaBlank("missing"), 2);

  QuickEraseMedia("written");
  EXPECT_EQ(service.log.erases, 1);
  // The erase is counted without any exclusive-access acquire before it.
  EXPECT_EQ(service.log.acquires, 0) << "erase runs without exclusive access";
  EXPECT_EQ(CheckMediaBlank("written"), 0);
}

TEST(DiscRecorderTest, ExclusiveAccessNeedsAValidClientNameAndIsReleasedOnDestruction) {
  // Letters, digits, spaces and , - . : ; _ are accepted. Empty names, '/', tabs and non-ASCII are
  // rejected, and so are names of 64 characters or more.
  for (const char* name : {"REVAred", "a", "Name with, - . : ; _ 09"}) EXPECT_TRUE(IsValidClientName(name)) << name;
  for (const char* name : {"", "slash/", "tab\t", "ümlaut"}) EXPECT_FALSE(IsValidClientName(name)) << name;
  EXPECT_TRUE(IsValidClientName(std::string(63, 'x')));
  EXPECT_FALSE(IsValidClientName(std::string(64, 'x')));

  SimulatedService service;
  service.Add({.uniqueId = "sim"});
  {
    DiscRecorder recorder;
    ASSERT_TRUE(recorder.Initialize("sim"));
    EXPECT_FALSE(recorder.AcquireExclusiveAccess("bad/name"));
    EXPECT_EQ(service.log.acquires, 0) << "an invalid name never reaches the recorder";
    EXPECT_TRUE(recorder.AcquireExclusiveAccess(kClientName));
    // The default drive has one volume path, so index 1 is out of range and yields an empty
    // string.
    EXPECT_EQ(recorder.GetVolumePath(0), "/dev/sim0");
    EXPECT_EQ(recorder.GetVolumePath(1), "");
  }
  // The recorder's destructor at the closing brace made the one release.
  EXPECT_EQ(service.log.acquires, 1);
  EXPECT_EQ(service.log.releases, 1);
}

}  // namespace
}  // namespace ziduvo::disc
