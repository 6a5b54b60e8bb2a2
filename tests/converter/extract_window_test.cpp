// The extraction window on its own, over an archive tool that takes its time: the cancel
// question holds nothing up, a yes stops the work, and work that ends while the question is up
// stands.
#include <sys/stat.h>

#include "base/status.h"
#include "tests/converter/converter_fixture.h"
#include "tools/extract_iso_process_wnd.h"

namespace ziduvo::test {
namespace {

TEST_F(ConverterPageTest, CancelQuestionAgainstWorkThatEndsOrGoesOn) {
  testing::ScratchFolder scratch;
  testing::WriteText(scratch / "a.iso", "x");
  const std::string listing = std::string(ZIDUVO_SOURCE_DIR) + "/tests/tools/fixtures/list_dvd_udf.txt";
  struct Case {
    const char* what;
    int toolSeconds;     // the listing tool's silence before it prints the listing
    bool viaWindowManager;  // the window manager's close instead of the close button
    int answerAfterMs;   // when the question is answered yes
    int code;
    int32_t status;
  } cases[] = {
      {"ends under the question", 1, false, 4000, 1, 0},
      {"stopped by a yes", 30, true, 100, 2, kCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tool = scratch / "slow tool";
    testing::WriteText(tool, "#!/bin/sh\nsleep " + std::to_string(c.toolSeconds) + "\ncat " + testing::Quote(listing) + "\n");
    ::chmod(tool.c_str(), 0755);
    tools::ImageListing imageListing(scratch.str());
    tools::ExtractJob job;
    job.listingMode = true;
    job.sourcePath = scratch / "a.iso";
    job.innerPath = "/";
    job.listing = &imageListing;
    job.tools.archiveTool = tool;

    auto* window = new tools::CExtractISOProcessWnd(*catalogue_, job);
    window->Create(window_.get(), tools::CExtractISOProcessWnd::kWidth, tools::CExtractISOProcessWnd::kHeight);
    auto start = std::chrono::steady_clock::now();
    std::atomic<bool> driven{false};
    std::thread driver([&] {
      struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag = true; }
      } done{driven};
      Driver d;
      ASSERT_TRUE(d.WaitForWindow("UIExtractISOProcessWnd"));
      if (c.viaWindowManager)
        EXPECT_TRUE(winsys::PostMessage(window->Id(), winsys::kMsgSysCommand, winsys::kScClose));
      else
        EXPECT_EQ(d.Do("click UIExtractISOProcessWnd closebtn"), "ok");
      ASSERT_TRUE(d.WaitForWindow("UIMessageBox"));
      std::this_thread::sleep_for(std::chrono::milliseconds(c.answerAfterMs));
      EXPECT_TRUE(d.Answer(Message("MSG0403"), "okbtn"));
    });
    int code = window->ShowModal();
    tools::ExtractOutcome outcome = window->TakeOutcome();
    window->Delete();
    EXPECT_TRUE(RunUntil([&] { return driven.load(); }, 30));
    driver.join();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.entries.size(), c.status == 0 ? 2u : 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the tool was not stopped";
  }
}

}  // namespace
}  // namespace ziduvo::test
