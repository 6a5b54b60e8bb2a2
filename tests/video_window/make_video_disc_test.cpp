// "Burn" of the DVD Ziduvo page: save as ISO with its report, the checks before anything starts,
// and the messages of failed jobs (with the empty-folder line) that write no report.

#include <filesystem>

#include "base/paths.h"
#include "base/status.h"
#include "disc/make_video_disc_page.h"
#include "tests/burn/burn_fixture.h"
#include "tests/tools/dvd_support.h"

namespace ziduvo::test {
namespace {

namespace fs = std::filesystem;

// Before each test, makes the output folder and a 1 s 640x360 clip. Request then builds a page
// request around them.
class MakeVideoDiscTest : public BurnFixture {
 protected:
  void SetUp() override {
    BurnFixture::SetUp();
    fs::create_directories(out_);
    clip_ = scratch_ / "phone clip é.mp4";
    ASSERT_EQ(testing::RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=640x360:rate=30 -f lavfi -i sine -t 1 "
                                  "-c:v libx264 -pix_fmt yuv420p -c:a aac " + testing::Quote(clip_)),
              0);
  }

  // Resets project_ and adds one item per video with its file size, then copies the item paths
  // into rows; an empty list gives a project with no items. The request points at project_,
  // catalogue_ and reports_, so it is usable only while the fixture lives.
  disc::VideoDiscRequest Request(const std::vector<std::string>& videos, int32_t outputType) {
    project_ = {};
    for (const std::string& video : videos) disc::AddItem(project_, {0, fs::file_size(video), video}, nullptr, {});
    disc::VideoDiscRequest request;
    request.messages = &Messages();
    request.burnWindowTexts = &catalogue_->section("BurnISOWnd");
    request.project = &project_;
    for (const disc::ProjectItem& item : project_.items) request.rows.push_back(item.path);
    request.outputType = outputType;
    request.volumeLabel = "Holiday";
    // The folder prompt is replaced by a callback that returns out_.
    request.pickFolder = [this] { return out_; };
    request.workFolder = scratch_ / "work";
    // Tools are looked up beside the program folder and the test data folder.
    request.tools = tools::DvdToolsBeside(paths::ProgramFolder(), testing::TestDataFolder());
    request.reports = reports_.get();
    return request;
  }

  ScratchFolder scratch_{"video page"};
  std::string out_ = scratch_ / "DVDs é";
  std::string clip_;
  disc::DiscProject project_;
};

TEST_F(MakeVideoDiscTest, SaveAsIsoShowsEveryStageWritesTheReportAndOpensTheFolder) {
  disc::VideoDiscRequest request = Request({clip_}, 2);
  std::vector<std::string> seen;
  std::optional<int32_t> result;
  // The first callback runs the job. The second waits for the burn window and records each title
  // change until the window closes.
  RunPage([&] { result = disc::MakeVideoDisc(request); },
          [&] {
            if (!WaitFor([] { return IsOpen("UIBurnISOProcessWnd"); })) return;
            while (IsOpen("UIBurnISOProcessWnd")) {
              std::string title = Cmd("text UIBurnISOProcessWnd Title");
              if (seen.empty() || seen.back() != title) seen.push_back(title);
            }
          },
          &stray_);
  ASSERT_EQ(result, 0);
  // Each of the three stage titles must have appeared; Cmd replies carry an "ok " prefix.
  for (const char* id : {"MSG0620", "MSG0621", "MSG0624"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), "ok " + Text(id)), seen.end()) << id;
  // The job sets the project's kind.
  EXPECT_EQ(project_.kind, disc::kVideoProject);

  std::vector<std::string> made = testing::FolderNames(out_);
  // Two entries are expected; the second is taken as the image and must end in ".ISO".
  ASSERT_EQ(made.size(), 2u);
  const std::string iso = out_ + "/" + made[1];
  EXPECT_TRUE(iso.ends_with(".ISO")) << iso;
  ASSERT_EQ(reports_->ReportFiles().size(), 1u);
  // The output folder is opened first, then the report.
  EXPECT_EQ(opened_, (std::vector<std::string>{out_, reports_->ReportFiles().front()}));
  const std::string html = testing::ReadText(reports_->ReportFiles().front());
  // The report must hold the catalogue text of each key.
  for (const char* key : {"ZiduvoDVD", "Completed", "None", "REVAreded", "Object"})
    EXPECT_NE(html.find(Text(key)), std::string::npos) << key;
  EXPECT_NE(html.find(iso), std::string::npos) << "the report names the ISO file";
}

TEST_F(MakeVideoDiscTest, BurnToDiscWritesAPlayableDvdOntoAnImageRecorder) {
  // One image recorder must come back from this spec; it writes its disc into an image under
  // data_.
  auto recorders = UseImageRecorders("DVD=DVD+R,discs é/dvd+r.iso");
  ASSERT_EQ(recorders.size(), 1u);
  disc::VideoDiscRequest request = Request({clip_}, 1);
  request.recorder = &recorders[0];
  std::vector<disc::MediaCapacity> capacities;
  // The first supported capacity for this project on that recorder becomes the request's media
  // capacity.
  disc::QuerySupportedMedia(recorders[0].uniqueId, project_, &capacities);
  ASSERT_FALSE(capacities.empty());
  request.mediaCapacity = capacities.front().capacityBytes;
  std::vector<std::string> seen;
  std::optional<int32_t> result;
  RunPage([&] { result = disc::MakeVideoDisc(request); },
          [&] {
            if (!WaitFor([] { return IsOpen("UIBurnISOProcessWnd"); })) return;
            while (IsOpen("UIBurnISOProcessWnd")) seen.push_back(Cmd("text UIBurnISOProcessWnd Title"));
          },
          &stray_);
  ASSERT_EQ(result, 0);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "ok " + Text("MSG0622")), seen.end());
  std::string listing;
  // lsdvd reads the image the recorder wrote; a "Title: 01" line shows a readable DVD title.
  testing::RunCommand("lsdvd " + testing::Quote(data_.str() + "discs é/dvd+r.iso") + " 2>/dev/null", &listing);
  EXPECT_NE(listing.find("Title: 01"), std::string::npos) << listing;
  // The work folder must be empty once the job ends.
  EXPECT_TRUE(testing::FolderNames(scratch_ / "work").empty());
  ASSERT_EQ(reports_->ReportFiles().size(), 1u);
  EXPECT_NE(testing::ReadText(reports_->ReportFiles().front()).find(Text("DVDDiscBurned")), std::string::npos);
}

TEST_F(MakeVideoDiscTest, CancelWhileConvertingLeavesNoFolderAndShowsTheFailure) {
  // A 40 s clip keeps the first stage busy long enough for the cancel click to land inside it.
  std::string longClip = scratch_ / "long clip.mp4";
  ASSERT_EQ(testing::RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=640x360:rate=30 -f lavfi -i sine -t 40 "
                                "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac " + testing::Quote(longClip)),
            0);
  disc::VideoDiscRequest request = Request({longClip}, 3);
  std::string title, asked, outcome;
  std::optional<int32_t> result;
  RunPage([&] { result = disc::MakeVideoDisc(request); },
          [&] {
            if (!WaitFor([] { return IsOpen("UIBurnISOProcessWnd"); })) return;
            // Waits until the title is the first stage's text, so the cancel happens during that
            // stage.
            WaitFor([&] { return (title = Cmd("text UIBurnISOProcessWnd Title")) == "ok " + Text("MSG0620"); });
            Cmd("click UIBurnISOProcessWnd BtnCancel");
            // Cancel first asks for confirmation; the reply is kept and then accepted.
            asked = AwaitBox();
            Cmd("click UIMessageBox okbtn");
            // Waiting for the first box to close keeps the next AwaitBox from reading the same box
            // again.
            WaitFor([] { return !IsOpen("UIMessageBox"); });
            outcome = AwaitBox();
            Cmd("click UIMessageBox okbtn");
          },
          &stray_);
  EXPECT_EQ(asked, Text("MSG0204"));
  EXPECT_EQ(outcome, Text("MSG0615"));
  // After a cancel, nothing is left in the output or work folders, no report is written and
  // nothing is opened.
  EXPECT_EQ(result, kCancelled);
  EXPECT_TRUE(testing::FolderNames(out_).empty());
  EXPECT_TRUE(testing::FolderNames(scratch_ / "work").empty());
  EXPECT_TRUE(reports_->ReportFiles().empty());
  EXPECT_TRUE(opened_.empty());
}

TEST_F(MakeVideoDiscTest, ChecksStopBeforeAnythingStarts) {
  // An empty project must be refused with a box before any job starts; an unset result means
  // nothing ran.
  disc::VideoDiscRequest empty = Request({}, 3);
  std::string asked;
  std::optional<int32_t> result;
  RunPage([&] { result = disc::MakeVideoDisc(empty); }, [&] { asked = AwaitBox(), Cmd("click UIMessageBox okbtn"); },
          &stray_);
  EXPECT_EQ(asked, Text("MSG0203"));
  EXPECT_FALSE(result.has_value());

  // Output type 1 with no recorder set must also stop at a box.
  disc::VideoDiscRequest noRecorder = Request({clip_}, 1);
  asked.clear();
  RunPage([&] { result = disc::MakeVideoDisc(noRecorder); }, [&] { asked = AwaitBox(), Cmd("click UIMessageBox okbtn"); },
          &stray_);
  EXPECT_EQ(asked, Text("MSG0208"));
  EXPECT_FALSE(result.has_value());

  disc::VideoDiscRequest noFolder = Request({clip_}, 3);
  // An empty folder reply ends the request without a result, and creates no output and no report.
  noFolder.pickFolder = [] { return std::string(); };
  EXPECT_FALSE(disc::MakeVideoDisc(noFolder).has_value());
  EXPECT_TRUE(testing::FolderNames(out_).empty());
  EXPECT_TRUE(reports_->ReportFiles().empty());
}

TEST_F(MakeVideoDiscTest, FailedJobsShowTheirMessageAndWriteNoReport) {
  std::string notes = scratch_ / "notes.mp4";
  // A text file with a video extension makes a job fail partway.
  testing::WriteText(notes, "not a video\n");
  struct Case {
    const char* name;
    std::vector<std::string> videos;
    bool missingTemplate;
    int32_t result;
    std::string message;
  } cases[] = {
      {"no video stream", {clip_, notes}, false, kToolFailed, Text("MSG0615")},
      {"nothing authored", {clip_}, true, kAuthoredFolderEmpty, Text("MSG0615") + "\r\n" + Text("MSG0627")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    disc::VideoDiscRequest request = Request(c.videos, 3);
    // Only the template case overrides the tool settings.
    if (c.missingTemplate) request.tools.controlTemplate = scratch_ / "missing tmp.xml";
    std::string shown;
    std::optional<int32_t> result;
    RunPage([&] { result = disc::MakeVideoDisc(request); }, [&] { shown = AwaitBox(), Cmd("click UIMessageBox okbtn"); },
            &stray_);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(shown, c.message);
    // Checked per case; reports and opened files build up across cases, so they are checked after
    // the loop.
    EXPECT_TRUE(testing::FolderNames(out_).empty());
  }
  EXPECT_TRUE(reports_->ReportFiles().empty());
  EXPECT_TRUE(opened_.empty());
}

}  // namespace
}  // namespace ziduvo::test
