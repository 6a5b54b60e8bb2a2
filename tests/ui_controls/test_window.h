#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/winsys/ui_thread.h"
#include "ui/fonts.h"
#include "ui/skin_source.h"
#include "ui/window_impl_base.h"

// A window built from a description string, laid out without a display, that records every
// notification it gets.
namespace ziduvo::ui::testing {

struct Note {
  std::string type;
  std::string sender;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

class TestWindow : public WindowImplBase {
 public:
  explicit TestWindow(const std::string& xml) {
    source_.Add("test.xml", xml);
    SetSkinSource(&source_);
  }
  std::string GetWindowClassName() const override { return "TestWindow"; }
  std::string GetSkinFile() override { return "test.xml"; }
  void Notify(TNotifyUI& msg) override {
    notes.push_back({msg.type, msg.sender ? msg.sender->Name() : "", msg.wParam, msg.lParam});
    WindowImplBase::Notify(msg);
  }
  // Builds at width x height; fails the test when the description does not build.
  void Build(int width = 400, int height = 300) {
    RegisterBundledFonts();
    std::string error;
    ASSERT_TRUE(CreateHeadless(&error, width, height)) << error;
    notes.clear();
  }
  template <typename T>
  T* Get(const std::string& name) {
    T* control = dynamic_cast<T*>(FindControl(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // Notifications of one type, in order.
  std::vector<Note> Notes(const std::string& type) const {
    std::vector<Note> found;
    for (const Note& n : notes)
      if (n.type == type) found.push_back(n);
    return found;
  }
  void Relayout() { Layout(ClientSize()); }

  std::vector<Note> notes;

 private:
  MemorySkinSource source_;
};

inline UiEvent Ev(UiEvent::Type type, Point point = {}) {
  UiEvent event;
  event.type = type;
  event.point = point;
  return event;
}

inline std::string Describe(const std::string& body) {
  return "<Window size=\"400,300\"><Font name=\"Tahoma\" size=\"12\" default=\"true\"/>" + body + "</Window>";
}

}  // namespace ziduvo::ui::testing

namespace ziduvo::ui::testing {

// Opens the display for tests whose windows take the focus; false (the test skips) unless the
// display is the test's own, where no other process's window can take the focus away.
inline bool OpenPrivateDisplay(std::string& why) {
  if (!std::getenv("ZIDUVO_PRIVATE_DISPLAY") || !std::getenv("DISPLAY")) {
    why = "needs a display of its own (ZIDUVO_PRIVATE_DISPLAY)";
    return false;
  }
  return winsys::OpenDisplay(why);
}

}  // namespace ziduvo::ui::testing
