/*
 * Provides a window for tests that builds its layout from an in-memory skin instead of files. It
 * also exposes hooks: a count and callback for the final message, and a callback that can take
 * over user messages. PlainSkin builds a MemorySkinSource that holds kPlainSkin under
 * "xml/test.xml". A TestWindow is built over such a source.
 */
#pragma once
#include <functional>
#include <string>

#include "ui/skin_source.h"
#include "ui/window_impl_base.h"

// A window over an in-memory skin, for driving the toolkit under the display.
namespace ziduvo::test {

inline constexpr const char* kPlainSkin = R"(<?xml version="1.0"?>
<Window size="300,200" caption="0,0,0,30" sizebox="4,4,4,4">
  <Font name="Tahoma" size="12" default="true"/>
  <VerticalLayout bkcolor="#FFFFFFFF">
    <HorizontalLayout height="30">
      <Label name="title" text="Test"/>
      <Button name="closebtn" width="30"/>
    </HorizontalLayout>
    <Button name="okbtn" text="OK" height="30"/>
    <Button name="cancelbtn" text="Cancel" height="30"/>
  </VerticalLayout>
</Window>)";

class TestWindow : public ui::WindowImplBase {
 public:
  explicit TestWindow(const ui::SkinSource& source, std::string cls = "TestWnd") : class_(std::move(cls)) {
    // The source is passed by address, so the caller keeps it alive for as long as the window
    // exists, as WindowTest does with its skin_ member.
    SetSkinSource(&source);
  }
  std::string GetWindowClassName() const override { return class_; }
  std::string GetSkinFile() override { return "xml\\test.xml"; }
  void OnFinalMessage() override {
    finalMessages++;
    if (onFinal) onFinal();
  }
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    // Only the 256 ids from kMsgUser go to onUserMessage, and only when it is set. For example,
    // kMsgUser + 5 is taken over, but kMsgUser + 0x100 goes to the base class.
    if (message >= winsys::kMsgUser && message < winsys::kMsgUser + 0x100 && onUserMessage)
      return onUserMessage(message, wParam, lParam);
    return WindowImplBase::HandleMessage(message, wParam, lParam);
  }

  // Counts OnFinalMessage calls. Tests poll it to see that the window has ended exactly once.
  int finalMessages = 0;
  std::function<void()> onFinal;
  std::function<intptr_t(uint32_t, uintptr_t, intptr_t)> onUserMessage;

 private:
  std::string class_;
};

inline ui::MemorySkinSource PlainSkin() {
  ui::MemorySkinSource source;
  source.Add("xml/test.xml", kPlainSkin);
  return source;
}

}  // namespace ziduvo::test
