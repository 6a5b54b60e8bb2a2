// What a user makes of two phone videos: DVD Ziduvo in the real main window, "Save as ISO",
// "Burn", and a playable DVD image in the chosen folder with its report on the report page.
#include <cstdio>
#include <sstream>

#include "mainwnd/main_wnd.h"
#include "tests/burn/burn_fixture.h"
#include "tests/tools/dvd_support.h"
#include "ui/list.h"

namespace ziduvo::test {
namespace {

// window_ is reset before BurnFixture::TearDown, because the window was built over the fixture's
// catalogue_ and reports_.
class MainWindowDvdTest : public BurnFixture {
 protected:
  void TearDown() override {
    window_.reset();
    BurnFixture::TearDown();
  }
  // Polls done every 5 ms and drains pending UI events in between, so work queued to the UI thread
  // can run. After about ms milliseconds it checks done() once more, so a condition met on the
  // last step still counts; 15000 allows up to 3000 polls.
  static bool RunUntil(const std::function<bool()>& done, int ms) {
    for (int waited = 0; waited < ms && !done(); waited += 5) {
      winsys::DrainPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  std::unique_ptr<PageMainWnd> window_;
};

// The lengths in seconds of lsdvd's titles, or of their chapters ("Chapter").
std::vector<double> LsdvdLengths(const std::string& dvd, const std::string& what) {
  std::string output;
  // -c adds chapter lines to the listing. The exit code is ignored and stderr dropped, so a failed
  // run gives an empty list.
  testing::RunCommand("lsdvd -c " + Quote(dvd) + " 2>/dev/null", &output);
  std::vector<double> lengths;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // Leading blanks are skipped, and the line must then start with what followed by ": ".
    const size_t start = line.find_first_not_of(" \t");
    int number = 0, hours = 0, minutes = 0;
    double seconds = 0;
    // Lines that do not yield all four fields are skipped. For example "Chapter: 02, Length:
    // 00:00:02.000" gives number 2 and 2 seconds.
    if (start != std::string::npos && line.compare(start, what.size() + 2, what + ": ") == 0 &&
        std::sscanf(line.c_str() + start + what.size() + 2, "%d, Length: %d:%d:%lf", &number, &hours, &minutes,
                    &seconds) == 4)
      lengths.push_back(hours * 3600 + minutes * 60 + seconds);
  }
  return lengths;
}

TEST_F(MainWindowDvdTest, TwoVideosSavedAsIsoFromDvdZiduvoThenTheReportIsListed) {
  ScratchFolder scratch("dvd window");
  // The output folder name has a space and a non-ASCII letter, which carry through to the ISO path
  // the report must name.
  const std::string out = scratch / "My DVDs é";
  fs::create_directories(out);
  // A wide and a 4:3 clip: one of them has to be fitted into the disc's shape.
  const struct {
    const char* name;
    const char* size;
    int seconds;
  } clips[] = {{"wide clip é.mp4", "320x180", 1}, {"old 4x3 clip.mkv", "240x180", 2}};
  // Builds the queued picker reply: the word answer, then each clip path in double quotes, in the
  // order the clips must be added.
  std::string answer = "answer";
  int seconds = 0;
  for (const auto& clip : clips) {
    const std::string path = scratch / clip.name;
    std::string log;
    // ffmpeg makes each clip from a lavfi test pattern and a sine tone, at the listed size and
    // length. On failure its log is printed.
    ASSERT_EQ(testing::RunCommand(std::string("ffmpeg -v error -y -f lavfi -i testsrc=size=") + clip.size +
                                      ":rate=25 -f lavfi -i sine=frequency=440 -t " + std::to_string(clip.seconds) +
                                      " -c:v libx264 -pix_fmt yuv420p -c:a aac " + Quote(path),
                                  &log),
              0)
        << log;
    answer += " \"" + path + "\"";
    // The clip lengths add up to 1 + 2 = 3 seconds, which the single title must match.
    seconds += clip.seconds;
  }
  testing::TestDataFolder();  // the data folder, with the transcoder the job runs
  // Exactly one image recorder must come back from this spec.
  ASSERT_EQ(UseImageRecorders("Image Recorder=DVD+R,Image Recorder.iso").size(), 1u);

  window_ = std::make_unique<PageMainWnd>(*catalogue_, reports_.get());
  window_->Create(nullptr, CMainWnd::kTitle, 1000, 650);
  window_->ShowWindow(true, true);
  // The window may take up to 15 s to reach its first mode.
  ASSERT_TRUE(RunUntil([&] { return window_->Mode() == MainMode::kCdCreator; }, 15000));
  ASSERT_EQ(Cmd("click OptZiduvo"), "ok");
  ASSERT_TRUE(RunUntil([&] { return window_->Mode() == MainMode::kDvdZiduvo; }, 5000));
  ASSERT_EQ(Cmd("visible BtnBurnISO"), "ok true");
  // The click is asynchronous, so the test waits until DvdTarget reports 2.
  ASSERT_EQ(Cmd("click OptDVDT2"), "ok");
  ASSERT_TRUE(RunUntil([&] { return window_->DvdTarget() == 2; }, 5000));

  ASSERT_EQ(Cmd(answer), "ok");
  ASSERT_EQ(Cmd("click BtnAddFile"), "ok");
  // The failure message shows the last reply to the row query.
  ASSERT_TRUE(RunUntil([&] { return Cmd("rows FileList") == "ok 2"; }, 15000)) << Cmd("rows FileList");

  std::vector<std::string> titles;
  // The first callback answers the folder prompt and starts the ISO, then waits up to 300 s for a
  // report to exist and the burn window to close. The second watches that window and records each
  // distinct title.
  RunPage([&] {
    ASSERT_EQ(Cmd("answer \"" + out + "\""), "ok");
    ASSERT_EQ(Cmd("click BtnBurnISO"), "ok");
    RunUntil([&] { return !reports_->ReportFiles().empty() && !IsOpen("UIBurnISOProcessWnd"); }, 300'000);
  }, [&] {
    if (!WaitFor([] { return IsOpen("UIBurnISOProcessWnd"); }, 30'000)) return;
    while (IsOpen("UIBurnISOProcessWnd")) {
      std::string title = Cmd("text UIBurnISOProcessWnd Title");
      // A title is appended only when it differs from the last one recorded.
      if (titles.empty() || titles.back() != title) titles.push_back(title);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }, &stray_);
  EXPECT_FALSE(titles.empty()) << "the burn window was never seen";

  std::vector<std::string> isos;
  // Only upper-case ".ISO" names count.
  for (const std::string& name : testing::FolderNames(out))
    if (name.ends_with(".ISO")) isos.push_back(out + "/" + name);
  ASSERT_EQ(isos.size(), 1u) << ::testing::PrintToString(testing::FolderNames(out));
  const std::vector<double> lengths = LsdvdLengths(isos[0], "Title");
  ASSERT_EQ(lengths.size(), 1u) << "one title that plays both videos";
  // 3 s of video, within half a second.
  EXPECT_NEAR(lengths[0], seconds, 0.5);
  // Each video is a chapter, in the order they were added.
  const std::vector<double> chapters = LsdvdLengths(isos[0], "Chapter");
  ASSERT_EQ(chapters.size(), std::size(clips));
  // Chapter i must last as long as clip i: 1 s, then 2 s.
  for (size_t i = 0; i < chapters.size(); ++i) EXPECT_NEAR(chapters[i], clips[i].seconds, 0.5) << clips[i].name;
  std::string listing;
  EXPECT_EQ(testing::RunCommand("bsdtar -tf " + Quote(isos[0]), &listing), 0) << listing;
  // A leading newline lets the first line of the listing match as a whole line too.
  EXPECT_TRUE(("\n" + listing).find("\nVIDEO_TS/VIDEO_TS.IFO\n") != std::string::npos) << listing;

  ASSERT_EQ(reports_->ReportFiles().size(), 1u);
  const std::string report = reports_->ReportFiles().front();
  EXPECT_NE(ReadText(report).find(isos[0]), std::string::npos) << "the report names the image";
  // The output folder is opened first, then the report.
  EXPECT_EQ(opened_, (std::vector<std::string>{out, report}));
  ASSERT_EQ(Cmd("click OptReport"), "ok");
  ASSERT_TRUE(RunUntil([&] { return Cmd("rows ReportList") == "ok 1"; }, 5000)) << Cmd("rows ReportList");
  auto* list = dynamic_cast<ui::List*>(window_->FindControl("ReportList"));
  ASSERT_NE(list, nullptr);
  // The row's user data holds the report's path.
  EXPECT_EQ(list->RowAt(0)->UserData(), report);
}

}  // namespace
}  // namespace ziduvo::test
