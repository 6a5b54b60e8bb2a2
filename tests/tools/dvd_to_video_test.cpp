// DVD to video with the real ffmpeg behind the shipped, deployed transcoder launcher: every
// container, joined title objects, cancel half-way, and failures that leave nothing behind.

#include <filesystem>
#include <mutex>
#include <regex>

#include "base/paths.h"
#include "base/status.h"
#include "gtest/gtest.h"
#include "tests/tools/dvd_support.h"
#include "tools/dvd_to_video.h"
#include "tools/job_folder.h"

namespace ziduvo::tools {
namespace {

namespace fs = std::filesystem;

// Collects what a conversion reports; may cancel once a percentage is reached.
struct Reports {
  std::vector<ConversionStage> stages;
  std::vector<int32_t> percents;
  std::vector<int64_t> secondsLeft;
  // Percentages never exceed 100, so the default of 101 never cancels.
  int32_t cancelAt = 101;
};

DvdConversion Job(const std::string& format, const std::string& outputFolder, Reports* reports) {
  DvdConversion job;
  job.videoFormat = format;
  job.outputFolder = outputFolder;
  job.tools = ToolsBeside(paths::ProgramFolder(), testing::TestDataFolder());
  job.context = reports;
  // The callback has no captures and gets Reports back through the context pointer. It returns
  // kCancelled at the first report at or above cancelAt.
  job.progress = [](void* context, int32_t percent, int64_t secondsLeft) {
    auto* reports = static_cast<Reports*>(context);
    reports->percents.push_back(percent);
    reports->secondsLeft.push_back(secondsLeft);
    return percent >= reports->cancelAt ? kCancelled : 0;
  };
  job.onStage = [reports](ConversionStage stage) { reports->stages.push_back(stage); };
  return job;
}

// The DVD folder with its title object twice, as VTS_01_1.VOB and VTS_01_2.VOB.
std::string TwoPartDvd(const testing::ScratchFolder& scratch) {
  std::string folder = scratch / "two parts";
  fs::copy(testing::TheSmallDvd().folder, folder, fs::copy_options::recursive);
  // A second title object with the same content doubles the length once the parts are joined.
  fs::copy_file(folder + "/VIDEO_TS/VTS_01_1.VOB", folder + "/VIDEO_TS/VTS_01_2.VOB");
  return folder;
}

TEST(DvdToVideo, ImageBecomesEveryContainerWithH264AndAac) {
  const testing::SmallDvd& dvd = testing::TheSmallDvd();
  testing::ScratchFolder scratch;
  std::string work = scratch / "work/.Tarnwell_tmp_backup";
  for (const char* format : {"MP4", "MKV", "AVI", "MOV"}) {
    SCOPED_TRACE(format);
    std::string out = scratch / format;
    fs::create_directories(out);
    Reports reports;
    ConversionOutcome outcome;
    ASSERT_EQ(ConvertDvdImage(Job(format, out, &reports), dvd.image, work, &outcome), 0) << outcome.error;
    EXPECT_EQ(outcome.status, 0);
    // The extension is the format as given, in the same letter case.
    EXPECT_TRUE(std::regex_match(fs::path(outcome.outputPath).filename().string(),
                                 std::regex(std::string("[0-9]{16,17}\\.") + format)))
        << outcome.outputPath;
    // The only entry in the output folder is the video itself; no partial file remains.
    EXPECT_EQ(testing::FolderNames(out), std::vector<std::string>{fs::path(outcome.outputPath).filename().string()});
    testing::VideoFacts facts = testing::ProbeWithFfprobe(outcome.outputPath);
    EXPECT_EQ(facts.codecs, "h264,aac");
    // Within one second of the three-second source.
    EXPECT_NEAR(facts.seconds, testing::SmallDvd::kSeconds, 1.0);

    // The stages are reported in this exact order, each once.
    EXPECT_EQ(reports.stages, (std::vector<ConversionStage>{ConversionStage::kExtracting, ConversionStage::kProbing,
                                                            ConversionStage::kConverting}));
    ASSERT_FALSE(reports.percents.empty());
    EXPECT_EQ(reports.percents.back(), 100);
    for (int32_t percent : reports.percents) EXPECT_TRUE(percent >= 0 && percent <= 100) << percent;
    EXPECT_EQ(testing::FolderNames(work), std::vector<std::string>{});  // the extracted DVD is gone
  }
}

TEST(DvdToVideo, TitleObjectsAreJoinedInNameOrder) {
  testing::ScratchFolder scratch;
  std::string dvd = TwoPartDvd(scratch);
  std::vector<std::string> vobs;
  ASSERT_TRUE(FindTitleVobs(dvd + "/VIDEO_TS/", &vobs));
  EXPECT_EQ(vobs, (std::vector<std::string>{dvd + "/VIDEO_TS/VTS_01_1.VOB", dvd + "/VIDEO_TS/VTS_01_2.VOB"}));

  fs::create_directories(scratch / "out");
  Reports reports;
  ConversionOutcome outcome;
  ASSERT_EQ(ConvertDvdFolder(Job("MKV", scratch / "out", &reports), dvd, &outcome), 0) << outcome.error;
  testing::VideoFacts facts = testing::ProbeWithFfprobe(outcome.outputPath);
  EXPECT_EQ(facts.codecs, "h264,aac");
  // Two joined three-second parts give about six seconds.
  EXPECT_NEAR(facts.seconds, 2 * testing::SmallDvd::kSeconds, 1.0);
  // The percentage follows the sum of the parts' durations, not the joined input's own.
  EXPECT_TRUE(std::any_of(reports.percents.begin(), reports.percents.end(), [](int32_t p) { return p > 0 && p < 100; }));
}

TEST(DvdToVideo, FolderWithLowerCaseNamesAsPlainIso9660ShowsThem) {
  testing::ScratchFolder scratch;
  std::string dvd = scratch / "lower";
  // An all-lower-case VIDEO_TS tree is still found, unlike the mixed-case case in the failures
  // test.
  fs::create_directories(dvd + "/video_ts");
  fs::copy_file(testing::TheSmallDvd().folder + "/VIDEO_TS/VTS_01_1.VOB", dvd + "/video_ts/vts_01_1.vob");
  fs::create_directories(scratch / "out");
  Reports reports;
  ConversionOutcome outcome;
  ASSERT_EQ(ConvertDvdFolder(Job("MP4", scratch / "out", &reports), dvd, &outcome), 0) << outcome.error;
  EXPECT_NEAR(testing::ProbeWithFfprobe(outcome.outputPath).seconds, testing::SmallDvd::kSeconds, 1.0);
}

TEST(DvdToVideo, CancelHalfWayLeavesNoVideo) {
  testing::ScratchFolder scratch;
  std::string dvd = TwoPartDvd(scratch);
  fs::create_directories(scratch / "out");
  Reports reports;
  // The first report of 1% or more cancels the conversion.
  reports.cancelAt = 1;
  ConversionOutcome outcome;
  EXPECT_EQ(ConvertDvdFolder(Job("MP4", scratch / "out", &reports), dvd, &outcome), kCancelled);
  ASSERT_FALSE(reports.percents.empty());
  EXPECT_GE(reports.percents.back(), 1);
  EXPECT_LT(reports.percents.back(), 100);  // it was cancelled while converting
  EXPECT_EQ(testing::FolderNames(scratch / "out"), std::vector<std::string>{});
  // A cancelled conversion reports no output path.
  EXPECT_TRUE(outcome.outputPath.empty());
}

TEST(DvdToVideo, FailuresSayWhyAndLeaveNothing) {
  testing::ScratchFolder scratch;
  std::string good = testing::TheSmallDvd().folder;
  // 5000 bytes of 'x' are not a video, so the transcoder fails with "Invalid data".
  testing::WriteFile(scratch / "junk/VIDEO_TS/VTS_01_1.VOB", std::string(5000, 'x'));
  testing::WriteFile(scratch / "menus only/VIDEO_TS/VIDEO_TS.VOB", "menu");
  testing::WriteFile(scratch / "menus only/VIDEO_TS/VIDEO_TS.IFO", "ifo");
  testing::WriteFile(scratch / "other case/VIDEO_TS/Vts_01_1.Vob", "v");
  fs::create_directories(scratch / "no video_ts");
  // A transcoder that starts the video, reports progress and crashes.
  testing::WriteFile(scratch / "crashing tool", "#!/bin/sh\nfor last; do :; done\n"
                     "case \"$last\" in *.part.*) echo partial > \"$last\" ;; esac\n"
                     "printf 'frame=1 time=00:00:03.00 bitrate=1\\r'\nkill -SEGV $$\n");
  // owner_all makes the script executable. Its *.part.* file must still be gone afterwards.
  fs::permissions(scratch / "crashing tool", fs::perms::owner_all);
  fs::create_directories(scratch / "out");
  ToolPaths shipped = ToolsBeside(paths::ProgramFolder(), testing::TestDataFolder());
  struct Case {
    const char* what;
    std::string dvd;
    std::string format = "MP4";
    std::string outputFolder;
    std::string transcoder;
    int32_t status;
    const char* reason;
  } cases[] = {
      {"unreadable video", scratch / "junk", "MP4", scratch / "out", shipped.transcoder, kToolFailed, "Invalid data"},
      {"no VIDEO_TS", scratch / "no video_ts", "MP4", scratch / "out", shipped.transcoder, kToolStartFailed, "no title video"},
      {"menus only", scratch / "menus only", "MP4", scratch / "out", shipped.transcoder, kToolStartFailed, "no title video"},
      {"other letter case", scratch / "other case", "MP4", scratch / "out", shipped.transcoder, kToolStartFailed, "no title video"},
      {"transcoder crashes", good, "MP4", scratch / "out", scratch / "crashing tool", kToolFailed, "ended by signal Segmentation fault"},
      {"transcoder missing", good, "MP4", scratch / "out", scratch / "tool.exe", kToolStartFailed, "cannot start the video transcoder"},
      {"ffmpeg not installed", good, "MP4", scratch / "out", shipped.transcoder, kToolFailed, "install the Debian package ffmpeg"},
      {"unknown type", good, "WMV", scratch / "out", shipped.transcoder, kToolFailed, "unknown video type"},
      {"no output folder", good, "MP4", "", shipped.transcoder, kToolFailed, "output folder"},
      {"relative output folder", good, "MP4", "out", shipped.transcoder, kToolFailed, "output folder"},
      {"missing output folder", good, "MP4", scratch / "gone", shipped.transcoder, kToolFailed, "output folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<testing::ScopedEnv> noPath;
    // A PATH pointing nowhere hides ffmpeg from the shipped launcher, which then reports the hint
    // to install it.
    if (std::string(c.what) == "ffmpeg not installed") noPath.emplace("PATH", "/nonexistent");
    Reports reports;
    DvdConversion job = Job(c.format, c.outputFolder, &reports);
    // Each case can swap in its own transcoder path.
    job.tools.transcoder = c.transcoder;
    ConversionOutcome outcome;
    EXPECT_EQ(ConvertDvdFolder(job, c.dvd, &outcome), c.status);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << outcome.error;
    // No failure leaves a video or a partial file in the output folder.
    EXPECT_EQ(testing::FolderNames(scratch / "out"), std::vector<std::string>{});
  }
  // The relative output folder "out" was never created in the working directory.
  EXPECT_FALSE(fs::exists("out"));
}

TEST(DvdToVideo, ImagesNeedAnAbsoluteWorkFolderAndAnImage) {
  testing::ScratchFolder scratch;
  fs::create_directories(scratch / "out");
  testing::WriteFile(scratch / "junk.iso", std::string(5000, 'x'));
  struct Case {
    const char* what;
    std::string image;
    std::string workFolder;
    const char* reason;
  } cases[] = {
      {"no work folder", testing::TheSmallDvd().image, "", "no working folder"},
      {"relative work folder", testing::TheSmallDvd().image, "relative work", "no working folder"},
      {"not an image", scratch / "junk.iso", scratch / "work", "Cannot open the file as archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reports reports;
    ConversionOutcome outcome;
    // Each of these fails with -1, and the reason is in outcome.error.
    EXPECT_EQ(ConvertDvdImage(Job("MP4", scratch / "out", &reports), c.image, c.workFolder, &outcome), -1);
    EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << outcome.error;
    EXPECT_EQ(testing::FolderNames(scratch / "out"), std::vector<std::string>{});
  }
  EXPECT_FALSE(fs::exists("relative work"));
  EXPECT_EQ(testing::FolderNames(scratch / "work"), std::vector<std::string>{});

  // A cancel while the image is extracted removes what was extracted.
  Reports reports;
  // With cancelAt 0, the very first progress report cancels, which happens during extraction.
  reports.cancelAt = 0;
  ConversionOutcome outcome;
  EXPECT_EQ(ConvertDvdImage(Job("MP4", scratch / "out", &reports), testing::TheSmallDvd().image, scratch / "work",
                            &outcome), -1);
  // The call returns -1, while outcome.status holds kCancelled.
  EXPECT_EQ(outcome.status, kCancelled);
  EXPECT_EQ(reports.stages, std::vector<ConversionStage>{ConversionStage::kExtracting});
  EXPECT_EQ(testing::FolderNames(scratch / "work"), std::vector<std::string>{});
  EXPECT_EQ(testing::FolderNames(scratch / "out"), std::vector<std::string>{});
}

TEST(DvdToVideo, OutputNamesAndTitleObjects) {
  std::tm time{};
  time.tm_year = 2019 - 1900;
  time.tm_mon = 10;
  time.tm_mday = 19;
  time.tm_hour = 10;
  time.tm_min = 30;
  time.tm_sec = 5;
  // Year through seconds run together, then milliseconds: 123 stays three digits and 5 becomes
  // "05".
  EXPECT_EQ(OutputFileName(time, 123, "MP4"), "20191119103005123.MP4");
  EXPECT_EQ(OutputFileName(time, 5, "MOV"), "2019111910300505.MOV");

  testing::ScratchFolder scratch;
  // Accepted names are all upper or all lower case title objects. The menu object, the mixed-case
  // name, the IFO file and the dot-prefixed name are all left out.
  for (const char* name : {"VTS_02_1.VOB", "VTS_01_2.VOB", "VTS_01_0.VOB", "vts_03_1.vob", "VIDEO_TS.VOB",
                           "Vts_04_1.Vob", "VTS_01_1.IFO", ".VTS_01_9.VOB"})
    testing::WriteFile(scratch / ("VIDEO_TS/" + std::string(name)), "v");
  std::vector<std::string> vobs;
  ASSERT_TRUE(FindTitleVobs(scratch / "VIDEO_TS", &vobs));
  std::vector<std::string> names;
  for (const std::string& vob : vobs) names.push_back(fs::path(vob).filename().string());
  // The result is in name order; VTS_01_0 counts as a title object here.
  EXPECT_EQ(names, (std::vector<std::string>{"VTS_01_0.VOB", "VTS_01_2.VOB", "VTS_02_1.VOB", "vts_03_1.vob"}));
  // A missing folder returns false.
  EXPECT_FALSE(FindTitleVobs(scratch / "missing", &vobs));
}

}  // namespace
}  // namespace ziduvo::tools
