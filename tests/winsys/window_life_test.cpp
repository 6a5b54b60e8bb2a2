/*
 * Checks a window's life cycle on a real display. The suite opens the display once, and each test
 * pumps pending events in short rounds until a condition holds or time runs out.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/winsys/timers.h"
#include "platform/winsys/ui_thread.h"
#include "tests/winsys/test_window.h"

namespace ziduvo::test {
namespace {

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // If the display cannot be opened, suite setup fails and shows the error text.
    ASSERT_TRUE(winsys::OpenDisplay(error)) << error;
  }
  // Runs the main context until `done` or a few seconds have passed.
  static bool RunUntil(const std::function<bool()>& done) {
    // At most 300 rounds of 10 ms, so about three seconds plus event time. The final call reports
    // whether done held.
    for (int i = 0; i < 300 && !done(); ++i) {
      winsys::DrainPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  ui::MemorySkinSource skin_ = PlainSkin();
};

TEST_F(WindowTest, CloseButtonEndsTheWindowWithItsCode) {
  TestWindow window(skin_);
  window.Create(nullptr, "life", 0, 0);
  window.ShowWindow();
  ASSERT_TRUE(RunUntil([&] { return window.Host()->IsVisible(); }));
  // Activating the close button is expected to end the window. After that, OnFinalMessage has run
  // once, the host is gone and no window is left open.
  window.FindControl("closebtn")->Activate();
  EXPECT_TRUE(RunUntil([&] { return window.finalMessages == 1; }));
  EXPECT_EQ(window.Host(), nullptr);
  EXPECT_TRUE(ui::WindowImplBase::OpenWindows().empty());
}

}  // namespace
}  // namespace ziduvo::test
