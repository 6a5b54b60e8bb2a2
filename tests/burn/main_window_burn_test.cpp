// What a user without a drive does: add a folder of music in the main window, press "Burn CD"
// with the image recorder chosen, and find a verified image and the report on the report page.
#include <gtest/gtest.h>

#include "mainwnd/main_messages.h"
#include "platform/winsys/picker_answers.h"
#include "tests/burn/burn_fixture.h"
#include "ui/list.h"

namespace ziduvo::test {
namespace {

// Drives the real main window from the test's thread, pumping events in 5 ms turns instead of
// through a modal loop.
class MainWindowBurnTest : public BurnFixture {
 protected:
  void TearDown() override {
    // The window goes before the fixture's teardown uninstalls the recorder service and the shell
    // handler it may still use.
    window_.reset();
    BurnFixture::TearDown();
  }
  static void Run(int ms) {
    for (int waited = 0; waited < ms; waited += 5) {
      winsys::DrainPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  static bool RunUntil(const std::function<bool()>& done, int ms = 15000) {
    // Each turn drains events for about 5 ms, so `ms` is a rough time bound, not an exact one.
    for (int waited = 0; waited < ms && !done(); waited += 5) Run(5);
    return done();
  }
  std::unique_ptr<PageMainWnd> window_;
};

TEST_F(MainWindowBurnTest, AddFolderBurnCdThenTheReportIsListed) {
  // A name with a space and a non-ASCII letter checks that the image path survives both intact.
  auto recorders = UseImageRecorders("Image Recorder=CD-R,My Image é.iso");
  ASSERT_EQ(recorders.size(), 1u);
  ScratchFolder music("burn album");
  std::map<std::string, std::string> songs;
  for (const char* name : {"01 Intro.mp3", "02 Nächte.mp3", "03 <Live> & Co.mp3"}) {
    // Each song gets a different size and filler. "01 Intro.mp3" has 12 characters, giving 200012
    // bytes of '1', so both readers must match each file's exact content.
    songs[std::string("Album/") + name] = std::string(200'000 + std::string(name).size(), name[1]);
    fs::create_directories(music.path() / "Album");
    testing::WriteText(music / (std::string("Album/") + name), songs[std::string("Album/") + name]);
  }

  window_ = std::make_unique<PageMainWnd>(*catalogue_, reports_.get());
  window_->Create(nullptr, CMainWnd::kTitle, 1000, 650);
  window_->ShowWindow(true, true);
  // The window chooses its mode after it is shown, so the test waits for the creator mode before
  // looking at the recorder.
  ASSERT_TRUE(RunUntil([&] { return window_->Mode() == MainMode::kCdCreator; }));
  ASSERT_NE(window_->SelectedRecorder(), nullptr);
  EXPECT_EQ(window_->SelectedRecorder()->uniqueId, recorders[0].uniqueId);

  // The answer is queued before the menu message, so the folder picker returns the album folder at
  // once.
  winsys::QueuePickerAnswer({music / "Album"});
  window_->PostMessage(kMsgMenuAddFolder);
  ASSERT_TRUE(RunUntil([&] { return Cmd("rows FileList") == "ok 1"; }));

  std::vector<std::string> percents;
  RunPage([&] {
    ASSERT_EQ(Cmd("click BtnCreateFileISO"), "ok");
    // The page ends once the report writer lists a report, which happens only after the burn
    // window has done its work.
    RunUntil([&] { return !reports_->ReportFiles().empty(); });
  }, [&] {
    // Only checks that the burn window was seen showing progress. The texts themselves are not
    // compared.
    if (!WaitFor([] { return IsOpen("UIBurnISOProcessWnd"); })) return;
    while (IsOpen("UIBurnISOProcessWnd")) percents.push_back(Cmd("text UIBurnISOProcessWnd percent"));
  }, &stray_);
  EXPECT_FALSE(percents.empty()) << "the burn window was never seen";

  // The image is looked for in the data folder given to the recorder service, under the name from
  // the settings line.
  const std::string image = data_.str() + "My Image é.iso";
  // Two separate readers must each find exactly the three songs, with their names and contents.
  for (const char* reader : {"osirrox", "7z"}) {
    const auto read = ReadImage(reader, image);
    EXPECT_TRUE(read == songs) << reader << ": " << ::testing::PrintToString(Names(read));
  }
  ASSERT_EQ(reports_->ReportFiles().size(), 1u);
  const std::string report = reports_->ReportFiles().front();
  // `opened_` is filled by both the report writer's open action and the shell handler, so this
  // checks that the report alone was opened once.
  EXPECT_EQ(opened_, std::vector<std::string>{report});
  // The report shows the added folder's path followed by a line break.
  EXPECT_NE(ReadText(report).find(music / "Album<br/>"), std::string::npos);

  ASSERT_EQ(Cmd("click OptReport"), "ok");
  Run(100);
  auto* list = dynamic_cast<ui::List*>(window_->FindControl("ReportList"));
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->RowCount(), 1);
  // The new report is the first row of the report page, and that row carries the report's path.
  EXPECT_EQ(list->RowAt(0)->UserData(), report);
}

}  // namespace
}  // namespace ziduvo::test
