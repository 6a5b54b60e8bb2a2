// The burn window's video job: a DVD folder and an ISO file made under the real window, the
// output opened, the stage titles from the language files, and a failed job that opens nothing.

#include <filesystem>

#include "base/catalogue.h"
#include "base/paths.h"
#include "base/status.h"
#include "disc/burn_iso_process_wnd.h"
#include "gtest/gtest.h"
#include "platform/shell/shell_open.h"
#include "platform/winsys/ui_thread.h"
#include "tests/tools/dvd_support.h"
#include "tools/video_disc_job.h"
#include "ui/fonts.h"

namespace ziduvo::disc {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::RunCommand;

// Opens the display once for the suite and registers the bundled fonts. Each test gets a fresh
// catalogue from the build folder, a shell-open handler that records targets instead of opening
// them, output and work folders, and a 1 s clip.
class VideoBurnWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(winsys::OpenDisplay(error)) << error;
    ui::RegisterBundledFonts();
  }
  void SetUp() override {
    const fs::path build = ZIDUVO_BUILD_DIR;
    catalogue_ = std::make_unique<Catalogue>((build / "config.ini").string(), (build / "Languages/").string());
    // Returning true lets the window carry on as if the target had been opened.
    shell::SetShellOpenHandler([this](const std::string& target) {
      opened_.push_back(target);
      return true;
    });
    fs::create_directories(out_);
    fs::create_directories(work_);
    clip_ = scratch_ / "phone clip é.mp4";
    ASSERT_EQ(RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=640x360:rate=30 -f lavfi -i sine -t 1 "
                         "-c:v libx264 -pix_fmt yuv420p -c:a aac " + Quote(clip_)),
              0);
  }
  void TearDown() override {
    // The handler captures this, so it is cleared before the fixture is destroyed.
    shell::SetShellOpenHandler({});
    // Handles events the test left queued before the next test starts.
    winsys::DrainPendingEvents();
  }

  struct Outcome {
    int32_t result;
    std::string resultPath;
    std::string title;
  };
  // Runs the window modally over a video project of `videos`, the way the page does.
  Outcome Run(int32_t mode, const std::vector<std::string>& videos) {
    DiscProject project;
    // One item per video; the kind is then set to video by hand.
    for (const std::string& video : videos) AddItem(project, {0, fs::file_size(video), video}, nullptr, {});
    project.kind = kVideoProject;
    // The window is made with new and freed through Delete after its modal loop, not with delete.
    auto* window = new CBurnISOProcessWnd(catalogue_->section("Messages"), catalogue_->section("BurnISOWnd"));
    window->project = &project;
    window->mode = mode;
    window->outputFolder = out_;
    window->videoWorkFolder = work_;
    window->videoTools = tools::DvdToolsBeside(paths::ProgramFolder(), testing::TestDataFolder());
    window->Create(nullptr, CBurnISOProcessWnd::kWidth, CBurnISOProcessWnd::kHeight);
    // Blocks until the job ends and the window closes its modal loop.
    window->ShowModal();
    ui::Control* title = window->FindControl("Title");
    // Result, path and title are copied out before Delete frees the window; a missing Title
    // control gives "".
    Outcome outcome{window->result, window->resultPath, title ? title->Text() : ""};
    window->Delete();
    winsys::DrainPendingEvents();
    return outcome;
  }
  // Looks up a text of the Messages section by its id.
  std::string Message(const char* id) { return Catalogue::text(catalogue_->section("Messages"), id); }

  testing::ScratchFolder scratch_{"video window"};
  std::string out_ = scratch_ / "DVDs é";
  std::string work_ = scratch_ / "work";
  std::string clip_;
  std::unique_ptr<Catalogue> catalogue_;
  std::vector<std::string> opened_;
};

TEST_F(VideoBurnWindow, DvdFolderIsMadeAndOpened) {
  Outcome outcome = Run(CBurnISOProcessWnd::kModeDvdFolder, {clip_});
  ASSERT_EQ(outcome.result, 0);
  // The DVD folder is made directly inside out_.
  EXPECT_EQ(fs::path(outcome.resultPath).parent_path(), fs::path(out_));
  EXPECT_TRUE(fs::exists(outcome.resultPath + "/VIDEO_TS/VIDEO_TS.IFO"));
  EXPECT_EQ(opened_, std::vector<std::string>{outcome.resultPath});
  EXPECT_EQ(outcome.title, Message("MSG0621"));
  EXPECT_TRUE(testing::FolderNames(work_).empty());
}

TEST_F(VideoBurnWindow, IsoFileIsNamedAfterTheStampAndItsFolderOpened) {
  Outcome outcome = Run(CBurnISOProcessWnd::kModeIsoFile, {clip_});
  ASSERT_EQ(outcome.result, 0);
  ASSERT_TRUE(outcome.resultPath.ends_with(".ISO")) << outcome.resultPath;
  // Dropping ".ISO" (4 characters) names a folder that must exist beside the image; for example
  // out_/X.ISO needs out_/X.
  EXPECT_TRUE(fs::is_directory(outcome.resultPath.substr(0, outcome.resultPath.size() - 4)));
  // For an ISO, the folder holding it is opened, not the file.
  EXPECT_EQ(opened_, std::vector<std::string>{out_});
  EXPECT_EQ(outcome.title, Message("MSG0624"));
  std::string listing;
  RunCommand("lsdvd " + Quote(outcome.resultPath) + " 2>/dev/null", &listing);
  EXPECT_NE(listing.find("Title: 01"), std::string::npos) << listing;
}

TEST_F(VideoBurnWindow, FailedJobLeavesNothingAndOpensNothing) {
  std::string notes = scratch_ / "notes.mp4";
  testing::WriteFile(notes, "not a video\n");
  // The fake video is listed second, so the job fails after a real clip.
  Outcome outcome = Run(CBurnISOProcessWnd::kModeDvdFolder, {clip_, notes});
  EXPECT_EQ(outcome.result, kToolFailed);
  EXPECT_TRUE(outcome.resultPath.empty());
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(testing::FolderNames(out_).empty());
  // On failure the title is still the first stage's text.
  EXPECT_EQ(outcome.title, Message("MSG0620"));
}

}  // namespace
}  // namespace ziduvo::disc
