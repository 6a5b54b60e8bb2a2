// The burn window's own behaviour: the write-progress message, the speed and time left, the
// cancel question and keys, and a whole job onto the image recorder.
#include <gtest/gtest.h>

#include <atomic>

#include "disc/burn_iso_process_wnd.h"
#include "platform/winsys/messages.h"
#include "tests/burn/burn_fixture.h"
#include "ui/progress.h"

namespace ziduvo::test {
namespace {

using mastering::WriteAction;

// The real window with a job that waits until the test lets it end.
class HeldBurnWnd : public disc::CBurnISOProcessWnd {
 public:
  using CBurnISOProcessWnd::CBurnISOProcessWnd;
  // Set from the script's thread while RunJob polls it on the job's side, hence atomic.
  std::atomic<bool> release{false};

 protected:
  // Replaces the real write: the job just waits for `release`, then ends as a success. This lets a
  // test decide exactly when the window's job finishes.
  int RunJob() override {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    result = 0;
    return kCloseDone;
  }
};

class BurnWindowTest : public BurnFixture {
 protected:
  // Automation replies start with "ok " on success; the prefix is stripped so the label can be
  // compared with catalogue text.
  std::string Label(const std::string& control) {
    std::string text = Cmd("text UIBurnISOProcessWnd " + control);
    return text.rfind("ok ", 0) == 0 ? text.substr(3) : text;
  }
  // The percent label as the window is expected to show it: the MSG0201 text, a space, the number
  // and "%".
  std::string Percent(int percent) { return Text("MSG0201") + " " + std::to_string(percent) + "%"; }

  disc::DiscProject project_;
  disc::RecorderEntry recorder_{0, "Held [Nothing]", "held"};
};

TEST_F(BurnWindowTest, WriteProgressShowsPercentSpeedAndTimeLeftAndCancelIsAskedWithoutStopping) {
  HeldBurnWnd window(Messages(), catalogue_->section("BurnISOWnd"));
  window.project = &project_;
  window.recorder = &recorder_;
  // Create must come before ShowModal, which RunPage calls on the test's thread.
  window.Create(nullptr, disc::CBurnISOProcessWnd::kWidth, disc::CBurnISOProcessWnd::kHeight);
  int code = 0;
  RunPage([&] { code = window.ShowModal(); }, [&] {
    auto send = [&](WriteAction action, disc::WriteProgress p) {
      // SendMessage waits for the window to handle the message, so pointing at the local `p` is
      // enough. The reply is 1 while progress is accepted and 0 once cancelled.
      return winsys::SendMessage(window.Id(), disc::WM_DISC_WRITE_PROGRESS, static_cast<uintptr_t>(action),
                                 reinterpret_cast<intptr_t>(&p));
    };
    EXPECT_EQ(Label("Stage"), Text("WaitMoment"));
    EXPECT_EQ(Label("BtnCancel"), Catalogue::text(catalogue_->section("BurnISOWnd"), "BtnCancel"));
    struct Step {
      WriteAction action;
      disc::WriteProgress progress;
      int shown;
    } steps[] = {
        {WriteAction::kWritingData, {.startLba = 100, .sectorCount = 1000, .lastWrittenLba = 600}, 50},
        {WriteAction::kWritingData, {.startLba = 100, .sectorCount = 0, .lastWrittenLba = 900}, 50},  // no change
        {WriteAction::kInitializingHardware, {}, 50},
        {WriteAction::kWritingData, {.startLba = 100, .sectorCount = 1000, .lastWrittenLba = 40}, 0},
        {WriteAction::kWritingData, {.startLba = 0, .sectorCount = 10, .lastWrittenLba = 50}, 100},
        {WriteAction::kWritingData, {.startLba = 0, .sectorCount = 1000, .lastWrittenLba = 250}, 25},
        {WriteAction::kCompleted, {}, 100},
    };
    for (const Step& step : steps) {
      // Expected cases: 600 written from 100 of 1000 gives 50%; a zero sector count or a
      // non-writing action leaves the label as it was. A last LBA below the start shows 0%, one
      // past the end is held at 100%, and kCompleted shows 100%.
      EXPECT_EQ(send(step.action, step.progress), 1);
      EXPECT_EQ(Label("percent"), Percent(step.shown));
    }
    // Speed over the window's own clock; the time left is the writer's.
    send(WriteAction::kWritingData, {.remainingTime = 0, .startLba = 0, .sectorCount = 100000, .lastWrittenLba = 0});
    // With nothing yet written, the speed label shows the MSG0304 text alone.
    EXPECT_EQ(Label("speed"), Text("MSG0304"));
    // The wait gives the window's own clock time to pass, so the next update has a nonzero
    // interval to measure a speed over.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    send(WriteAction::kWritingData, {.remainingTime = 75, .startLba = 0, .sectorCount = 100000, .lastWrittenLba = 5120});
    const std::string speed = Label("speed");
    EXPECT_EQ(speed.rfind(Text("WriteSpeed") + " ", 0), 0u) << speed;
    EXPECT_NE(speed.find(" MB/s"), std::string::npos) << speed;
    // The writer's remaining time of 75 seconds is shown as "1 Min 15 Sec".
    EXPECT_NE(speed.find(Text("MSG0305") + " 1 Min 15 Sec"), std::string::npos) << speed;

    // Escape and Enter do nothing here; the cancel question's No, Escape and close keep going.
    PressEscape("UIBurnISOProcessWnd");
    // Escape on the burn window itself neither closes it nor cancels the job.
    EXPECT_TRUE(IsOpen("UIBurnISOProcessWnd"));
    // Each non-OK way of leaving the cancel question is tried in turn, and none of them may
    // cancel.
    for (const char* answer : {"cancelbtn", "closebtn", "escape"}) {
      Cmd("click UIBurnISOProcessWnd BtnCancel");
      EXPECT_EQ(AwaitBox(), Text("MSG0204"));
      // The cancel button stays disabled while its question is open, so the question cannot be
      // asked twice.
      EXPECT_EQ(Cmd("enabled UIBurnISOProcessWnd BtnCancel"), "ok false");
      // The question holds nothing: progress still arrives while it is open.
      EXPECT_EQ(send(WriteAction::kWritingData, {.startLba = 0, .sectorCount = 100, .lastWrittenLba = 30}), 1);
      EXPECT_EQ(Label("percent"), Percent(30));
      if (std::string(answer) == "escape") PressEscape("UIMessageBox");
      else Cmd(std::string("click UIMessageBox ") + answer);
      // Answering lets the button come back, though not necessarily within the same turn.
      EXPECT_TRUE(WaitFor([] { return Cmd("enabled UIBurnISOProcessWnd BtnCancel") == "ok true"; })) << answer;
    }
    EXPECT_FALSE(window.CancelRequested());
    // The window's close button asks the same question; this time it is answered OK.
    Cmd("click UIBurnISOProcessWnd closebtn");
    AwaitBox();
    Cmd("click UIMessageBox okbtn");
    EXPECT_TRUE(WaitFor([&] { return window.CancelRequested(); }));
    // Once cancelled, progress messages are refused with 0, whether or not they carry a sector
    // count.
    EXPECT_EQ(send(WriteAction::kWritingData, {.startLba = 0, .sectorCount = 100, .lastWrittenLba = 90}), 0);
    EXPECT_EQ(send(WriteAction::kWritingData, {.startLba = 0, .sectorCount = 0, .lastWrittenLba = 90}), 0);
    // The burn callback also reports the cancellation to the writer.
    EXPECT_EQ(disc::CBurnISOProcessWnd::ReportBurnProgress(&window, 95), kCancelled);
    EXPECT_EQ(Label("percent"), Percent(30)) << "nothing shown once cancelled";
    EXPECT_EQ(Cmd("enabled UIBurnISOProcessWnd BtnCancel"), "ok false");
    // Only now does the held job return, so ShowModal can end and the script finish.
    window.release = true;
  }, &stray_);
  EXPECT_EQ(code, kCloseDone);
}

// The job ends while the cancel question is open: the question goes and the window closes.
TEST_F(BurnWindowTest, JobEndingDuringTheCancelQuestionClosesBoth) {
  HeldBurnWnd window(Messages(), catalogue_->section("BurnISOWnd"));
  window.project = &project_;
  window.recorder = &recorder_;
  window.Create(nullptr, disc::CBurnISOProcessWnd::kWidth, disc::CBurnISOProcessWnd::kHeight);
  int code = 0;
  RunPage([&] { code = window.ShowModal(); }, [&] {
    Cmd("click UIBurnISOProcessWnd BtnCancel");
    EXPECT_EQ(AwaitBox(), Text("MSG0204"));
    window.release = true;
    EXPECT_TRUE(WaitFor([] { return !IsOpen("UIMessageBox") && !IsOpen("UIBurnISOProcessWnd"); }));
  });
  EXPECT_EQ(code, kCloseDone);
  // The question was never answered, so ending the job must not count as a cancel.
  EXPECT_FALSE(window.CancelRequested());
}

// A whole data job onto the image recorder: the window ends at 100 % with result 0.
TEST_F(BurnWindowTest, DataJobOnTheImageRecorderEndsAtOneHundredPercent) {
  // One settings line gives exactly one image recorder, whose image file is named after the line's
  // path.
  auto recorders = UseImageRecorders("Test Recorder=DVD+R,window disc.iso");
  ASSERT_EQ(recorders.size(), 1u);
  ScratchFolder music("burn window music");
  const std::string file = music / "Song.mp3";
  // A file of 3 MiB of 'x'; the item added next is given the same size.
  testing::WriteText(file, std::string(3 << 20, 'x'));
  disc::AddItem(project_, {0, 3u << 20, file}, nullptr, {});

  disc::CBurnISOProcessWnd window(Messages(), catalogue_->section("BurnISOWnd"));
  window.project = &project_;
  window.recorder = &recorders[0];
  window.volumeLabel = "Window";
  window.Create(nullptr, disc::CBurnISOProcessWnd::kWidth, disc::CBurnISOProcessWnd::kHeight);
  int code = 0;
  // No steps: the job runs alone. Any box it leaves open is dismissed and recorded in `stray_`,
  // which TearDown requires to be empty.
  RunPage([&] { code = window.ShowModal(); }, [] {}, &stray_);
  EXPECT_EQ(code, kCloseDone);
  EXPECT_EQ(window.result, 0) << window.error;
  EXPECT_EQ(window.FindControl("percent")->Text(), Percent(100));
  EXPECT_EQ(dynamic_cast<ui::Progress*>(window.FindControl("progress"))->Value(), 100);
  EXPECT_EQ(window.FindControl("Title")->Text(), Text("MSG0623"));
  // The test expects CheckMediaBlank to return 1 for the written image.
  EXPECT_EQ(disc::CheckMediaBlank(recorders[0].uniqueId), 1);
}

}  // namespace
}  // namespace ziduvo::test
