// Videos to a playable DVD with the real ffmpeg and dvdauthor behind the shipped launchers:
// folder, ISO file and burn onto an image recorder, each read back by libdvdread (lsdvd) and
// independent image readers; cancel and failures that leave nothing behind.

#include <filesystem>
#include <fstream>
#include <regex>

#include "base/paths.h"
#include "base/settings.h"
#include "base/status.h"
#include "gtest/gtest.h"
#include "platform/mastering/recorder/libburn_service.h"
#include "platform/mastering/recorder/recorder.h"
#include "tests/tools/dvd_support.h"
#include "tools/dvd_authoring.h"
#include "tools/video_disc_job.h"

namespace ziduvo::tools {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::RunCommand;

// Three short clips of the sizes and shapes phones and cameras make, 4 seconds in all.
struct Clips {
  // Clips is allocated once by TheClips and never destroyed, so this folder and the clips in it
  // last for every test in the process.
  testing::ScratchFolder folder{"dvd clips"};
  std::vector<std::string> paths;
  // This is the sum of the clip lengths, 2 + 1 + 1. Title lengths and decoded frame counts are
  // compared against it within 2 seconds.
  double seconds = 4.0;
};

// The clips are built on the first call only, by the lambda that initialises the function-local
// static. Every later test reuses the same three files and does not run ffmpeg again.
const Clips& TheClips() {
  static Clips* clips = [] {
    auto* made = new Clips;
    struct Clip {
      const char* name;
      const char* size;
      const char* seconds;
      const char* codecs;
    };
    // The clips differ in container, frame size, aspect and codecs. Their names carry spaces and
    // é, which reach the shell through Quote.
    const Clip list[] = {{"phone clip é.mp4", "640x360", "2", "-c:v libx264 -pix_fmt yuv420p -c:a aac"},
                         {"wide 720p.mkv", "1280x720", "1", "-c:v libx264 -pix_fmt yuv420p -c:a aac"},
                         {"old camera 4x3.avi", "720x576", "1", "-c:v mpeg4 -aspect 4:3 -c:a mp3"}};
    for (const Clip& clip : list) {
      std::string path = made->folder / clip.name;
      std::string log;
      // ffmpeg makes a test-pattern picture at 25 frames a second and a 440 Hz tone, both cut to
      // clip.seconds. EXPECT is used because an ASSERT cannot return from a lambda that returns a
      // pointer.
      EXPECT_EQ(RunCommand(std::string("ffmpeg -v error -y -f lavfi -i testsrc=size=") + clip.size +
                               ":rate=25 -f lavfi -i sine=frequency=440 -t " + clip.seconds + " " + clip.codecs + " " +
                               Quote(path),
                           &log),
                0)
          << log;
      // The path is kept even when ffmpeg failed, so the tests that use it fail on the clip later.
      made->paths.push_back(path);
    }
    return made;
  }();
  return *clips;
}

// What a job reported; may cancel in one stage once a report there reaches a percentage.
struct Watch {
  // Every stage the job announced through onStage, in the order it announced them.
  std::vector<VideoDiscStage> stages;
  // Each progress call, tagged with the stage that was current when it came.
  std::vector<std::pair<VideoDiscStage, int32_t>> reports;
  // While this is empty, the comparison in the progress callback is never true, so the job is
  // never cancelled.
  std::optional<VideoDiscStage> cancelIn;
  // A value of 0 cancels at the first report made in cancelIn.
  int32_t cancelAt = 0;
};

disc::DiscProject ProjectOf(const std::vector<std::string>& videos) {
  disc::DiscProject project;
  // Each video is added in the order given, with its size in bytes read from disk.
  for (const std::string& video : videos) disc::AddItem(project, {0, fs::file_size(video), video}, nullptr, {});
  return project;
}

// The progress callback gets the Watch through job.context as a void pointer. onStage captures the
// same Watch directly.
VideoDiscJob JobFor(int32_t mode, const std::string& outputFolder, const std::string& workParent, Watch* watch) {
  VideoDiscJob job;
  job.mode = mode;
  job.outputFolder = outputFolder;
  job.workParent = workParent;
  job.tools = DvdToolsBeside(paths::ProgramFolder(), testing::TestDataFolder());
  job.volumeLabel = "Holiday é";
  job.context = watch;
  job.onStage = [watch](VideoDiscStage stage) { watch->stages.push_back(stage); };
  job.progress = [](void* context, int32_t percent) {
    auto* watch = static_cast<Watch*>(context);
    // Reports that arrive before any onStage call are counted as transcoding.
    VideoDiscStage stage = watch->stages.empty() ? VideoDiscStage::kTranscoding : watch->stages.back();
    watch->reports.emplace_back(stage, percent);
    // Example: with cancelIn = kAuthoring and cancelAt = 50, a report of 49 in authoring returns 0
    // and a report of 50 returns kCancelled.
    return watch->cancelIn == stage && percent >= watch->cancelAt ? kCancelled : 0;
  };
  return job;
}

// lsdvd's titles and their lengths in seconds.
std::vector<double> LsdvdTitles(const std::string& dvd) {
  std::string output;
  // Stderr and the exit code are dropped. Output that cannot be read gives an empty list, which
  // the size check in ExpectOneTitleOfAllClips then catches.
  RunCommand("lsdvd " + Quote(dvd) + " 2>/dev/null", &output);
  std::vector<double> titles;
  std::regex title(R"(Title: \d+, Length: (\d+):(\d+):(\d+\.\d+))");
  for (std::sregex_iterator it(output.begin(), output.end(), title), end; it != end; ++it)
    titles.push_back(std::stod((*it)[1]) * 3600 + std::stod((*it)[2]) * 60 + std::stod((*it)[3]));
  return titles;
}

// "mpeg2video,720,480,16:9" for each video object of a title set.
void ExpectDvdVideo(const std::string& videoTs) {
  std::vector<std::string> names = testing::FolderNames(videoTs);
  // Exactly one title set with one video object is expected, beside the menu files and their
  // backups.
  EXPECT_EQ(names, (std::vector<std::string>{"VIDEO_TS.BUP", "VIDEO_TS.IFO", "VTS_01_0.BUP", "VTS_01_0.IFO",
                                             "VTS_01_1.VOB"}));
  for (const std::string& name : names) {
    // Only VTS_*.VOB files are probed; the IFO and BUP files are skipped.
    if (!name.starts_with("VTS_") || !name.ends_with(".VOB")) continue;
    std::string facts;
    RunCommand("ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height,display_aspect_ratio "
               "-of csv=p=0 " + Quote(videoTs + "/" + name),
               &facts);
    // Probing gives a line such as "mpeg2video,720,480,16:9\n". The cut starts from the last
    // colon, inside the aspect ratio, and ends at the next comma or newline, so a trailing newline
    // or a later field is dropped.
    EXPECT_EQ(facts.substr(0, facts.find_first_of(",\n", facts.rfind(':'))), "mpeg2video,720,480,16:9") << name;
  }
}

void ExpectOneTitleOfAllClips(const std::string& dvd) {
  std::vector<double> titles = LsdvdTitles(dvd);
  ASSERT_EQ(titles.size(), 1u) << dvd;
  // Clip lengths are rounded when transcoded, so the title only needs to lie within 2 seconds of
  // 4.
  EXPECT_NEAR(titles[0], TheClips().seconds, 2.0);
}

// The stages must match exactly. Each percentage must lie in 0..100 and must never fall below the
// one before it in the same stage. It may drop to a lower value when a new stage begins.
void ExpectStagesRanInOrder(const Watch& watch, std::vector<VideoDiscStage> stages) {
  EXPECT_EQ(watch.stages, stages);
  int32_t last = 0;
  VideoDiscStage stage = VideoDiscStage::kTranscoding;
  for (auto [in, percent] : watch.reports) {
    EXPECT_GE(percent, 0);
    EXPECT_LE(percent, 100);
    // On the first report, stage is kTranscoding and last is 0, so any value of 0 or more passes.
    if (in == stage) {
      EXPECT_GE(percent, last) << "the bar never goes back within a stage";
    }
    stage = in;
    last = percent;
  }
}

class VideoDvd : public ::testing::Test {
 protected:
  // Both the output folder and the working folder must be empty after a job that failed or was
  // cancelled.
  void ExpectNothingLeft() {
    EXPECT_TRUE(testing::FolderNames(out_).empty()) << "the output folder holds what a failed job made";
    EXPECT_TRUE(testing::FolderNames(work_).empty()) << "the working folder was not removed";
  }
  testing::ScratchFolder scratch_{"video dvd"};
  // The output folder's name holds a space and é, so paths containing them have to reach the tools
  // intact.
  std::string out_ = scratch_ / "my DVDs é";
  std::string work_ = scratch_ / "work";
  // Both folders exist before each test, because the job refuses an output folder that does not
  // exist.
  void SetUp() override {
    fs::create_directories(out_);
    fs::create_directories(work_);
  }
};

TEST_F(VideoDvd, FolderHoldsOneTitleOfAllClipsAtDvdSize) {
  disc::DiscProject project = ProjectOf(TheClips().paths);
  Watch watch;
  VideoDiscOutcome outcome;
  // The job must return 0; otherwise the test stops and prints the job's error.
  ASSERT_EQ(RunVideoDiscJob(project, JobFor(kVideoDiscFolder, out_, work_, &watch), &outcome), 0) << outcome.error;

  // Every regex metacharacter in out_ is escaped so the folder path matches literally. After it
  // must come a folder name of four digits, five "-" plus two-digit groups, and a final two or
  // three digits.
  EXPECT_TRUE(std::regex_match(outcome.resultPath, std::regex(std::regex_replace(
                                                       out_, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                                                   R"(/\d{4}(-\d\d){5}-\d{2,3})")))
      << outcome.resultPath;
  // The output folder holds nothing but the new result folder.
  EXPECT_EQ(testing::FolderNames(out_), std::vector<std::string>{fs::path(outcome.resultPath).filename().string()});
  EXPECT_EQ(testing::FolderNames(outcome.resultPath), (std::vector<std::string>{"AUDIO_TS", "VIDEO_TS"}));
  ExpectDvdVideo(outcome.resultPath + "/VIDEO_TS");
  ExpectOneTitleOfAllClips(outcome.resultPath);
  // Three clips give three converted files, and their lengths sum to the 4 seconds checked next.
  EXPECT_EQ(project.convertedFiles.size(), 3u);
  EXPECT_EQ(project.totalDuration, 4u);
  // After a successful run the working folder is empty again.
  EXPECT_TRUE(testing::FolderNames(work_).empty()) << "MPEG files and the control file go with the job";
  ExpectStagesRanInOrder(watch, {VideoDiscStage::kTranscoding, VideoDiscStage::kAuthoring});
  // The job ends on a report of 100 in the authoring stage.
  EXPECT_EQ(watch.reports.back(), std::make_pair(VideoDiscStage::kAuthoring, 100));
}

TEST_F(VideoDvd, IsoOpensInLsdvdAndEveryReaderAndPlays) {
  disc::DiscProject project = ProjectOf(TheClips().paths);
  Watch watch;
  VideoDiscOutcome outcome;
  ASSERT_EQ(RunVideoDiscJob(project, JobFor(kVideoDiscIsoFile, out_, work_, &watch), &outcome), 0) << outcome.error;

  ASSERT_TRUE(outcome.resultPath.ends_with(".ISO")) << outcome.resultPath;
  // Dropping the 4 characters of ".ISO" gives the authored folder, which ISO mode leaves beside
  // the image.
  std::string folder = outcome.resultPath.substr(0, outcome.resultPath.size() - 4);
  EXPECT_EQ(testing::FolderNames(out_),
            (std::vector<std::string>{fs::path(folder).filename().string(), fs::path(outcome.resultPath).filename().string()}));
  ExpectOneTitleOfAllClips(outcome.resultPath);
  ExpectStagesRanInOrder(watch, {VideoDiscStage::kTranscoding, VideoDiscStage::kAuthoring, VideoDiscStage::kWriting});

  const std::string vob = testing::ReadFile(folder + "/VIDEO_TS/VTS_01_1.VOB");
  std::string played;
  // Four independent readers each extract the image. The VOB each one produces must be byte for
  // byte the authored one.
  for (testing::Reader reader : {testing::Reader::kSevenZipUdf, testing::Reader::kBsdtar, testing::Reader::kOsirrox,
                                 testing::Reader::kPycdlibUdf}) {
    SCOPED_TRACE(testing::ReaderName(reader));
    std::string extracted = scratch_ / (std::string("read by ") + testing::ReaderName(reader));
    ASSERT_TRUE(testing::Extract(reader, outcome.resultPath, extracted));
    EXPECT_EQ(testing::ReadFile(extracted + "/VIDEO_TS/VTS_01_1.VOB"), vob);
    // The first extracted copy is the one decoded below.
    if (played.empty()) played = extracted + "/VIDEO_TS/VTS_01_1.VOB";
  }
  // Decoded frame by frame: the title's time stamps restart with each clip, its frames do not.
  std::string decoded;
  ASSERT_EQ(RunCommand("ffprobe -v error -select_streams v -count_frames -show_entries stream=codec_name,nb_read_frames "
                       "-of csv=p=0 " + Quote(played), &decoded), 0) << decoded;
  ASSERT_TRUE(decoded.starts_with("mpeg2video,")) << decoded;
  // substr(11) skips the 11 characters of "mpeg2video,". The frame count is divided by 29.97
  // frames a second; 120 frames, for example, gives about 4.0 seconds.
  EXPECT_NEAR(std::stod(decoded.substr(11)) / 29.97, TheClips().seconds, 2.0) << decoded;
}

TEST_F(VideoDvd, BurnsOntoADvdPlusRImageRecorder) {
  std::string image = scratch_ / "discs/dvd+r é.iso";
  std::string config = scratch_ / "config.ini";
  // The config names one image recorder, a DVD+R backed by the image file.
  std::ofstream(config) << "[ImageRecorders]\nDVD=DVD+R," << image << "\n";
  mastering::LibburnRecorderService service{Settings(config), paths::DataFolder()};
  // The service is a local variable, so it is uninstalled right after the job and before any
  // ASSERT can return.
  mastering::InstallRecorderService(&service);

  disc::DiscProject project = ProjectOf(TheClips().paths);
  Watch watch;
  VideoDiscJob job = JobFor(kVideoDiscBurn, "", work_, &watch);
  // The "stdio:" prefix selects the image file as the recorder.
  job.recorderId = "stdio:" + image;
  int writeSteps = 0;
  // Each write step calls the window callback, which counts it and returns 1.
  job.window = [&writeSteps](mastering::WriteAction, const disc::WriteProgress&) -> intptr_t { return ++writeSteps, 1; };
  VideoDiscOutcome outcome;
  HRESULT result = RunVideoDiscJob(project, job, &outcome);
  mastering::InstallRecorderService(nullptr);
  ASSERT_EQ(result, 0) << outcome.error;

  // Burn mode gives no result path and writes nothing to the output folder.
  EXPECT_TRUE(outcome.resultPath.empty());
  EXPECT_GT(writeSteps, 0);
  EXPECT_TRUE(testing::FolderNames(out_).empty());
  EXPECT_TRUE(testing::FolderNames(work_).empty());
  // The burned image must read back as one title, like the ISO does.
  ExpectOneTitleOfAllClips(image);
  std::string extracted = scratch_ / "burned";
  ASSERT_TRUE(testing::Extract(testing::Reader::kSevenZipUdf, image, extracted));
  ExpectDvdVideo(extracted + "/VIDEO_TS");
}

TEST_F(VideoDvd, CancelInAnyStageLeavesNothing) {
  struct Case {
    int32_t mode;
    VideoDiscStage stage;
    int32_t at;
  };
  // The cases cancel at the first report of 1% or more while transcoding, at the first authoring
  // report, at 50% of authoring in ISO mode, and at the first report of the ISO writing stage.
  const Case cases[] = {{kVideoDiscFolder, VideoDiscStage::kTranscoding, 1},
                        {kVideoDiscFolder, VideoDiscStage::kAuthoring, 0},
                        {kVideoDiscIsoFile, VideoDiscStage::kAuthoring, 50},
                        {kVideoDiscIsoFile, VideoDiscStage::kWriting, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", stage " + std::to_string(static_cast<int>(c.stage)));
    disc::DiscProject project = ProjectOf(TheClips().paths);
    Watch watch;
    watch.cancelIn = c.stage;
    watch.cancelAt = c.at;
    VideoDiscOutcome outcome;
    EXPECT_EQ(RunVideoDiscJob(project, JobFor(c.mode, out_, work_, &watch), &outcome), kCancelled);
    // The cancelled stage was the last one announced, so no later stage began.
    EXPECT_EQ(watch.stages.back(), c.stage);
    EXPECT_TRUE(outcome.resultPath.empty());
    ExpectNothingLeft();
  }
}

TEST_F(VideoDvd, FilesWithoutVideoFailTheJobByName) {
  // This file is audio only.
  std::string voice = scratch_ / "voice memo.m4a";
  std::string notes = scratch_ / "notes.mp4";
  ASSERT_EQ(RunCommand("ffmpeg -v error -y -f lavfi -i sine=frequency=440 -t 1 -c:a aac " + Quote(voice)), 0);
  // This file is plain text under a video file's extension.
  testing::WriteFile(notes, "shopping list, not a video\n");
  disc::DiscProject project = ProjectOf({TheClips().paths[0], voice, notes});
  Watch watch;
  VideoDiscOutcome outcome;
  // The job fails as a whole, and its error names both files without video but not the good clip.
  EXPECT_EQ(RunVideoDiscJob(project, JobFor(kVideoDiscIsoFile, out_, work_, &watch), &outcome), kToolFailed);
  EXPECT_NE(outcome.error.find(voice), std::string::npos) << outcome.error;
  EXPECT_NE(outcome.error.find(notes), std::string::npos) << outcome.error;
  EXPECT_EQ(outcome.error.find(TheClips().paths[0]), std::string::npos) << outcome.error;
  // The inputs are checked before any transcoding starts.
  EXPECT_TRUE(project.convertedFiles.empty()) << "nothing is transcoded for a job that cannot succeed";
  ExpectNothingLeft();
}

TEST_F(VideoDvd, RefusesPathsItDidNotMake) {
  struct Case {
    int32_t mode;
    std::string output;
    std::string work;
  };
  // The cases are an empty output, a relative output, an output folder that does not exist, an
  // empty work folder, a relative work folder, and an unknown mode, 7.
  const Case cases[] = {{kVideoDiscFolder, "", work_},
                        {kVideoDiscFolder, "relative/out", work_},
                        {kVideoDiscIsoFile, out_ + "/missing", work_},
                        {kVideoDiscFolder, out_, ""},
                        {kVideoDiscFolder, out_, "work"},
                        {7, out_, work_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output + " | " + c.work);
    disc::DiscProject project = ProjectOf(TheClips().paths);
    Watch watch;
    VideoDiscOutcome outcome;
    EXPECT_EQ(RunVideoDiscJob(project, JobFor(c.mode, c.output, c.work, &watch), &outcome), kToolFailed);
    EXPECT_FALSE(outcome.error.empty());
    // A refused job announces no stage at all.
    EXPECT_TRUE(watch.stages.empty()) << "no tool runs for a refused job";
    ExpectNothingLeft();
  }
}

TEST(DvdAuthoring, AuthoringErrorFailsWithTheToolsWords) {
  testing::ScratchFolder scratch("authoring error");
  std::string junk = scratch / "20191119140509372.mpg";
  // 5000 bytes of 'x' are not MPEG, so the authoring tool fails on this file.
  testing::WriteFile(junk, std::string(5000, 'x'));
  disc::DiscProject project;
  project.workFolder = scratch.str();
  project.convertedFiles = {junk};
  // An entry from an earlier run, which a failed run must keep.
  project.authoredItems = {{1, 0, "/earlier/VIDEO_TS"}};
  int reports = 0;
  project.progressCallback = [&reports](void*, int32_t) { return ++reports, 0; };

  DvdAuthoring stages(project, DvdToolsBeside(paths::ProgramFolder(), testing::TestDataFolder()));
  // The error starts with the bad file's path followed by the tool's own "ERR:" line.
  EXPECT_EQ(stages.AuthorDvd(""), kAuthoredFolderEmpty);
  EXPECT_TRUE(stages.error().starts_with(junk + ": ERR:")) << stages.error();
  EXPECT_EQ(project.authoredItems.size(), 1u) << "a failed run keeps the earlier folders";
  EXPECT_FALSE(fs::exists(scratch / "author.xml")) << "the control file goes with the run";

  // A tool set whose last field names an absent none.xml also fails authoring, and its error names
  // that file.
  DvdAuthoring noTemplate(project, {"", DvdToolsBeside(paths::ProgramFolder(), "").authoringTool, scratch / "none.xml"});
  EXPECT_EQ(noTemplate.AuthorDvd(""), kAuthoredFolderEmpty);
  EXPECT_NE(noTemplate.error().find("none.xml"), std::string::npos) << noTemplate.error();
}

TEST(DvdAuthoring, ClearWorkFolderDeletesOnlyWhatTheStagesMake) {
  testing::ScratchFolder scratch("clear work");
  // Files named the way the stages name their output are deleted: timestamp-named MPEG files,
  // their .part files, author.xml, and DVD files in VIDEO_TS.
  const std::vector<std::string> ours = {"20191119140509372.mpg", "2019111914050937.mpg.part", "author.xml",
                                         "VIDEO_TS/VIDEO_TS.IFO", "VIDEO_TS/VTS_01_1.VOB", "VIDEO_TS/VTS_12_0.BUP"};
  // These are kept: other MPEG names, a leading dot, a lower-case extension, other VIDEO_TS names,
  // AUDIO_TS, and MPEG files inside subfolders.
  const std::vector<std::string> theirs = {"holiday.mpg", "12.mpg", "notes.txt", ".20191119140509372.mpg",
                                           "VIDEO_TS/my.VOB", "VIDEO_TS/VTS_01_1.vob", "AUDIO_TS/keep.txt",
                                           "sub/20191119140509372.mpg"};
  for (const auto* list : {&ours, &theirs}) {
    for (const std::string& name : *list) {
      fs::create_directories(fs::path(scratch / name).parent_path());
      testing::WriteFile(scratch / name, "x");
    }
  }
  EXPECT_TRUE(ClearWorkFolder(scratch.str()));
  for (const std::string& name : ours) EXPECT_FALSE(fs::exists(scratch / name)) << name;
  for (const std::string& name : theirs) EXPECT_TRUE(fs::exists(scratch / name)) << name;

  // Empty, relative and root paths are refused, and nothing is cleared.
  for (const char* refused : {"", "relative/folder", "/", "//"}) EXPECT_FALSE(ClearWorkFolder(refused)) << refused;
}

}  // namespace
}  // namespace ziduvo::tools

namespace ziduvo::tools {
namespace {

// Two transcoders at once: one breaking half-way fails the stage by name, stops the other and
// leaves no partial file; one at a time the same.
TEST(DvdAuthoring, TranscoderFailingHalfWayFailsTheStageByName) {
  // The same failure is checked with one transcoder and with two at once.
  for (int atOnce : {1, 2}) {
    SCOPED_TRACE(atOnce);
    testing::ScratchFolder scratch("failing transcoder");
    std::string breaks = scratch / "breaks here.mp4";
    fs::copy_file(TheClips().paths[0], breaks);
    disc::DiscProject project = ProjectOf({TheClips().paths[1], breaks, TheClips().paths[2]});
    project.workFolder = scratch / "work/";
    fs::create_directories(project.workFolder);
    std::vector<int32_t> percents;
    project.progressCallback = [&percents](void*, int32_t percent) { return percents.push_back(percent), 0; };

    DvdTools dvdTools = DvdToolsBeside(paths::ProgramFolder(), testing::TestDataFolder());
    // The test expects this script to fail on the copied clip with "something broke".
    dvdTools.transcoder = std::string(ZIDUVO_SOURCE_DIR) + "/tests/tools/fixtures/failing_transcoder.sh";
    DvdAuthoring stages(project, dvdTools);
    stages.SetTranscodersAtOnce(atOnce);
    EXPECT_EQ(stages.TranscodeForDvd(), kToolFailed);
    EXPECT_TRUE(stages.error().starts_with(breaks + ": ")) << stages.error();
    EXPECT_NE(stages.error().find("something broke"), std::string::npos) << stages.error();
    // A failed stage records no converted files, and no .part file is left behind.
    EXPECT_TRUE(project.convertedFiles.empty());
    for (const std::string& name : testing::FolderNames(project.workFolder))
      EXPECT_FALSE(name.ends_with(".part")) << name;
    // Progress never moves backwards, even with two transcoders reporting.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  }
}

}  // namespace
}  // namespace ziduvo::tools
