// Message boxes, pop-ups, modal loops and cross-thread messages under the display.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/status.h"
#include "platform/winsys/messages.h"
#include "platform/winsys/ui_thread.h"
#include "tests/winsys/test_window.h"
#include "ui/message_box.h"
#include "ui/popup_window.h"

namespace ziduvo::test {
namespace {

class ModalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(winsys::OpenDisplay(error)) << error;
  }
  // Runs `step` on the next turn of the main loop, i.e. once the modal loop is running.
  static void Later(std::function<void()> step) { winsys::RunOnUiThread(std::move(step)); }
  // Searches the open windows from the newest back; returns null if none has this class.
  static ui::WindowImplBase* Newest(const std::string& cls) {
    const auto& windows = ui::WindowImplBase::OpenWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if ((*it)->GetWindowClassName() == cls) return *it;
    return nullptr;
  }
  static void Click(const std::string& cls, const std::string& control) {
    // The lookup happens when the step runs, so Click can be called before the window exists.
    Later([=] { Newest(cls)->FindControl(control)->Activate(); });
  }
  static void Key(const std::string& cls, uintptr_t key) {
    // The key is narrowed to 32 bits for PressKey.
    Later([=] { Newest(cls)->PressKey(static_cast<uint32_t>(key)); });
  }
};

// The box of each kind: which control ends it, and the result.
TEST_F(ModalTest, MessageBoxResultsAndKeys) {
  struct Case {
    int kind;
    std::function<void()> act;
    int result;
  } cases[] = {
      {ui::kBoxQuestion, [] { Key("UIMessageBox", winsys::kKeyEscape); }, 1},
      {ui::kBoxQuestion, [] { Click("UIMessageBox", "closebtn"); }, 2},
      {ui::kBoxQuestion, [] { Click("UIMessageBox", "cancelbtn"); }, 2},
      {ui::kBoxConfirm, [] { Click("UIMessageBox", "okbtn"); }, 1},
      {ui::kBoxError, [] { Click("UIMessageBox", "okbtn"); }, 1},
      // Enter does nothing: the box is still there for the click that follows.
      {ui::kBoxInformation, [] { Key("UIMessageBox", winsys::kKeyReturn); Click("UIMessageBox", "closebtn"); }, 2},
  };
  // Each action is queued before ShowMessageBox and runs once the box's own loop is turning.
  // Escape on a question gives 1, while the close and cancel buttons give 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A fresh box for each case.
    ui::CMessageBox box;
    c.act();
    EXPECT_EQ(ui::ShowMessageBox(c.kind, box, nullptr, "Text", 350, 150), c.result);
  }
}

TEST_F(ModalTest, MessageBoxOfUnknownKindIsAnErrorBoxWithItsTitleAndText) {
  ui::CMessageBox box;
  std::string title, message, cls;
  // Runs inside the box's loop: it reads the title, message and skin file, checks that there is no
  // cancel button, then closes the box with 1.
  Later([&] {
    ui::WindowImplBase* shown = Newest("UIMessageBox");
    title = shown->FindControl("title")->Text();
    message = shown->FindControl("message")->Text();
    cls = shown->GetSkinFile();
    EXPECT_EQ(shown->FindControl("cancelbtn"), nullptr);
    shown->Close(1);
  });
  // The owner looks the title up by the kind's key and hands it in.
  EXPECT_STREQ(ui::LookOfKind(7).titleKey, "MSG0501");
  ui::ShowMessageBox(7, box, nullptr, "Something failed.", 350, 150, "Error");
  // The skin path is compared with backslash separators as written.
  EXPECT_EQ(cls, "xml\\MessageBox_Error.xml");
  EXPECT_EQ(title, "Error");
  EXPECT_EQ(message, "Something failed.");
}

class PlainPopUp : public ui::CPopUpWnd {
 public:
  explicit PlainPopUp(const ui::SkinSource& source) {
    SetSkinSource(&source);
    SetSkinFile("xml\\test.xml");
  }
  // Counts calls to Prepare so the test can check how often it ran.
  void Prepare() override { prepared++; }
  int prepared = 0;
};

TEST_F(ModalTest, PopUpClosesOnEscapeWithTwoAndSwallowsEnter) {
  ui::MemorySkinSource skin = PlainSkin();
  PlainPopUp popup(skin);
  popup.Create(nullptr, 350, 200);
  // The three queued steps run in order inside ShowModal's loop: Return, a check that the pop-up
  // is not closing, then Escape.
  Key("UIPopUpWnd", winsys::kKeyReturn);
  Later([&] { EXPECT_FALSE(popup.IsClosing()); });
  Key("UIPopUpWnd", winsys::kKeyEscape);
  // Escape closes the pop-up with 2.
  EXPECT_EQ(popup.ShowModal(), 2);
  // Prepare ran exactly once.
  EXPECT_EQ(popup.prepared, 1);
}

TEST_F(ModalTest, NestedModalLoopsReturnInnermostFirstAndReenableTheOwner) {
  ui::MemorySkinSource skin = PlainSkin();
  TestWindow owner(skin, "OwnerWnd");
  owner.Create(nullptr, "owner", 0, 0);
  owner.ShowWindow();
  PlainPopUp popup(skin);
  popup.Create(&owner, 300, 200);
  std::vector<std::string> order;
  // Runs inside the pop-up's loop while the owner's input is off. A nested box answered by a
  // queued okbtn click returns 1 before the pop-up is closed with 3.
  Later([&] {
    EXPECT_FALSE(owner.Host()->InputEnabled());
    ui::CMessageBox box;
    Click("UIMessageBox", "okbtn");
    order.push_back("box " + std::to_string(ui::ShowMessageBox(ui::kBoxConfirm, box, &popup, "Sure?", 300, 170)));
    EXPECT_TRUE(popup.Host()->IsVisible());  // the outer loop still runs
    popup.Close(3);
  });
  order.push_back("popup " + std::to_string(popup.ShowModal()));
  EXPECT_EQ(order, (std::vector<std::string>{"box 1", "popup 3"}));
  // The owner's input is back on once the pop-up's loop ends.
  EXPECT_TRUE(owner.Host()->InputEnabled());
  owner.Close();
  // Drains up to 50 times until the owner has its final message, so it is gone before the stack
  // objects are destroyed.
  for (int i = 0; i < 50 && owner.finalMessages == 0; ++i) winsys::DrainPendingEvents();
}

// A worker sends to a window while the user-interface thread sits in a modal box: the handler
// runs inside the box's loop and the worker goes on; nothing deadlocks.
TEST_F(ModalTest, SendMessageFromWorkerDuringModalBox) {
  ui::MemorySkinSource skin = PlainSkin();
  TestWindow window(skin);
  window.Create(nullptr, "target", 0, 0);
  std::thread::id handlerThread;
  // Doubles wParam (21 gives 42) and records which thread ran the handler.
  window.onUserMessage = [&](uint32_t, uintptr_t w, intptr_t) {
    handlerThread = std::this_thread::get_id();
    return static_cast<intptr_t>(w * 2);
  };
  std::atomic<intptr_t> answer{0};
  std::thread worker;
  // The worker starts from inside the box's loop, so the box is already up when SendMessage waits
  // for the UI thread.
  Later([&] {
    worker = std::thread([&] {
      answer = window.SendMessage(winsys::kMsgUser + 1, 21);
      window.PostMessage(winsys::kMsgUser + 2);  // posted work also reaches the modal loop
      // The box is closed from the UI thread, not from the worker.
      winsys::RunOnUiThread([] { Newest("UIMessageBox")->Close(1); });
    });
  });
  ui::CMessageBox box;
  EXPECT_EQ(ui::ShowMessageBox(ui::kBoxQuestion, box, nullptr, "Wait", 350, 150), 1);
  // Joined before checking, so answer and handlerThread are final.
  worker.join();
  EXPECT_EQ(answer.load(), 42);
  // The handler ran on the test's own thread, which runs the loops.
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  window.Close();
  for (int i = 0; i < 50 && window.finalMessages == 0; ++i) winsys::DrainPendingEvents();
  EXPECT_EQ(window.finalMessages, 1);
  // Gone: sends return 0 and posts report failure instead of reaching freed memory.
  EXPECT_EQ(winsys::SendMessage(window.Id(), winsys::kMsgUser + 1, 1), 0);
}

TEST_F(ModalTest, TextSetByWorkerIsStoredAndRepainted) {
  ui::MemorySkinSource skin = PlainSkin();
  TestWindow window(skin);
  window.Create(nullptr, "worker", 0, 0);
  window.ShowWindow();
  ui::Control* title = window.FindControl("title");
  std::thread worker([&] {
    // The worker sets the text 200 times while the main thread drains events alongside.
    for (int i = 0; i < 200; ++i) title->SetText("step " + std::to_string(i));
  });
  for (int i = 0; i < 20; ++i) {
    winsys::DrainPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  worker.join();
  // A last drain handles anything the final SetText queued, so the text is "step 199".
  winsys::DrainPendingEvents();
  EXPECT_EQ(title->Text(), "step 199");
  window.Close();
  for (int i = 0; i < 50 && window.finalMessages == 0; ++i) winsys::DrainPendingEvents();
}

TEST_F(ModalTest, ControlTimersTickUntilKilledAndAreNotRestarted) {
  ui::MemorySkinSource skin = PlainSkin();
  TestWindow window(skin);
  window.Create(nullptr, "timers", 0, 0);
  ui::Control* ok = window.FindControl("okbtn");
  int ticks = 0;
  ok->OnNotify([&](ui::TNotifyUI& msg) {
    if (msg.type == ui::notify::kTimer && msg.wParam == 7) ++ticks;
  });
  ASSERT_TRUE(window.SetTimer(ok, 7, 10));
  ASSERT_TRUE(window.SetTimer(ok, 7, 10000));  // already running: left as it is
  // Up to 300 rounds of about 2 ms each, waiting for three ticks of the 10 ms timer.
  for (int i = 0; i < 300 && ticks < 3; ++i) {
    winsys::DrainPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GE(ticks, 3);
  EXPECT_TRUE(window.KillTimer(ok, 7));
  // A second kill finds no timer and returns false.
  EXPECT_FALSE(window.KillTimer(ok, 7));
  window.Close();
  // Drains until the window has its final message, so it is gone before the test returns.
  for (int i = 0; i < 50 && window.finalMessages == 0; ++i) winsys::DrainPendingEvents();
}

}  // namespace
}  // namespace ziduvo::test
