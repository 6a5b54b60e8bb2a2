#pragma once
#include <string>

#include "ui/window_impl_base.h"

// The program's one top-level window: the skin's frame with its title bar, navigation column,
// pages and footer. Closing it ends the main loop with 0.
namespace ziduvo {

class CMainWnd : public ui::WindowImplBase {
 public:
  static constexpr const char* kTitle = "Tarnwell MP3 CD Ziduvo";

  CMainWnd();
  ~CMainWnd() override;

  // The window of this process, or null before it is created and after it is gone.
  static CMainWnd* Instance();

  std::string GetWindowClassName() const override { return "CreateISOWnd"; }
  unsigned GetClassStyle() const override { return ui::kClassStyleDoubleClicks; }
  std::string GetSkinFolder() const override { return "Skins\\"; }
  std::string GetSkinFile() override { return "xml\\skin.xml"; }
  std::unique_ptr<ui::Control> CreateControl(std::string_view className) override;
  void InitWindow() override;
  void Notify(ui::TNotifyUI& msg) override;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  void OnFinalMessage() override;
  // Enter and Escape do nothing here (the toolkit would close on Escape); nothing is marked
  // handled.
  intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;
  // The header band drags the window; its buttons, options, texts and edits stay clickable.
  // There are no resize borders.
  int OnNcHitTest(ui::Point client) override;

  // Restores the window from minimised or maximised and brings it to the front.
  void Present();

  // Sets every control named in the catalogue section; a disabled control is enabled for the
  // moment of setting and its parent lays out again.
  void ApplyMainSection(const std::string& sectionName);

 private:
  void OnWindowInit();
  void OnNavigation(ui::Control& option);

  ui::Control* logo_ = nullptr;
  ui::Control* tabPage_ = nullptr;
};

}  // namespace ziduvo
