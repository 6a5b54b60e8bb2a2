#pragma once
#include <string>

#include "ui/menu_window.h"

// The main window's three menus: the compilation's context menu, the converter's context menu
// and the help menu with its language submenu. Choosing an item posts the main window's private
// messages, opens the user guide, switches the language or ends the program.
namespace ziduvo {

class CMainWnd;

// The user guide beside the executable; it works offline.
std::string UserGuidePath();

// A top-level menu of the main window. Its texts and the language submenu are set as soon as
// its items exist, so that it is sized to the texts it shows.
class MainMenuWindow : public ui::MenuWindow {
 public:
  explicit MainMenuWindow(CMainWnd& main) : main_(main) {}
  void InitWindow() override;

 private:
  void ApplyTexts();
  void AddLanguageItems();
  void OnItemClick(ui::TNotifyUI& msg);

  CMainWnd& main_;
};

// Opens `menuFile` ("Menu_Help.xml", ...) over the main window with its top-left corner at the
// window's client point `at`, for a notification of `source` (may be null).
void OpenMainMenu(CMainWnd& main, const std::string& menuFile, ui::Control* source, ui::Point at);

// What choosing `item` does in the menu named `menuName`, for a menu opened on `source`.
void RunMenuItem(CMainWnd& main, const std::string& menuName, const ui::Control& item, const ui::Control* source);

}  // namespace ziduvo
