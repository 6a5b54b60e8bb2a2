/*
 * Builds the main window's popup menus and turns a chosen item into an action. OpenMainMenu
 * creates a self-deleting MainMenuWindow. Once a top-level menu's items exist, InitWindow fills
 * their texts from the catalogue's "MenuWnd" and "Messages" sections, adds one item per language
 * and routes item clicks to RunMenuItem. RunMenuItem decides by the item's name, its parent and
 * the menu's name. Most choices are posted to the main window as private messages; help opens the
 * user guide and exit ends the main loop.
 */
#include "mainwnd/main_menus.h"

#include "base/paths.h"
#include "mainwnd/main_wnd.h"
#include "platform/shell/shell_open.h"
#include "platform/winsys/ui_thread.h"
#include "ui/menu.h"
#include "ui/popup_placement.h"

namespace ziduvo {

namespace {

// The background image drawn on the current language's item; the other language items get none.
constexpr const char* kCurrentLanguageMark = "file='point.png' source='0,0,16,16' dest='0,4,16,20'";

// Item texts that come from "Messages" rather than from the menus' own section.
constexpr std::pair<const char*, const char*> kMessageTexts[] = {
    {"ItemExtractISOFile", "ConvertBtn"}, {"ItemAddFile", "AddFile"}, {"ItemRemove", "RemoveFile"},
    {"ItemRemoveAll", "RemoveAll"}};
// Item texts looked up by key in the "MenuWnd" section itself; they are applied after the section,
// so they overwrite anything it set on the same controls.
constexpr std::pair<const char*, const char*> kMenuTexts[] = {
    {"ItemHelp", "item_help"}, {"ItemSupport", "item_support"}, {"ItemExit", "item_exit"}};

// Posted, not sent: the main window handles the message from its own loop after the menu's click
// handling has returned.
void PostToMain(CMainWnd& main, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
  main.PostMessage(message, wParam, lParam);
}

}  // namespace

std::string UserGuidePath() { return paths::ProgramFolder() + "Help/index.html"; }

void MainMenuWindow::InitWindow() {
  ui::MenuWindow::InitWindow();
  // Submenus also come through InitWindow; the early return keeps texts, language items and the
  // click handler on top-level menus only.
  if (ParentElement()) return;  // a submenu keeps the texts its items already have
  ApplyTexts();
  AddLanguageItems();
  SetItemClickHandler([this](ui::TNotifyUI& msg) { OnItemClick(msg); });
}

void MainMenuWindow::ApplyTexts() {
  Catalogue& catalogue = main_.Texts();
  // The callback reports whether a control of that name exists in this menu; an entry naming no
  // control here changes nothing.
  catalogue.applySection("MenuWnd", [this](const std::string& name, const std::string& text) {
    ui::Control* control = FindControl(name);
    if (control) control->SetText(text);
    return control != nullptr;
  });
  Catalogue::Section& menuTexts = catalogue.section("MenuWnd");
  // These run after applySection, so for the listed items the named key wins over a same-named
  // section entry.
  for (const auto& [item, key] : kMenuTexts)
    if (ui::Control* control = FindControl(item)) control->SetText(Catalogue::text(menuTexts, key));
  Catalogue::Section& messages = catalogue.section("Messages");
  for (const auto& [item, key] : kMessageTexts)
    if (ui::Control* control = FindControl(item)) control->SetText(Catalogue::text(messages, key));
}

// One item per offered language under "ItemLanguage", the current one marked with a bullet.
void MainMenuWindow::AddLanguageItems() {
  // The dynamic_cast makes this a no-op when the control is missing or is not a menu element, as
  // in menus without a language submenu.
  auto* languageItem = dynamic_cast<ui::MenuElement*>(FindControl("ItemLanguage"));
  if (!languageItem) return;
  const Catalogue& catalogue = main_.Texts();
  const ui::AttributeList* defaults = nullptr;
  // The skin's "MenuElement" defaults are copied onto each new item so it looks like the items
  // from the menu file; with no defaults the item keeps its own.
  if (auto it = Resources().defaults.find("MenuElement"); it != Resources().defaults.end()) defaults = &it->second;
  for (const auto& [name, displayText] : catalogue.languages()) {
    auto item = std::make_unique<ui::MenuElement>();
    if (defaults)
      for (const auto& [attribute, value] : *defaults) item->SetAttribute(attribute, value);
    // The item's name is the language key, which RunMenuItem later hands to setLanguage.
    item->SetName(name);
    item->SetText(displayText);
    if (name == catalogue.currentLanguage()) item->SetBkImage(kCurrentLanguageMark);
    languageItem->Add(std::move(item));
  }
}

void MainMenuWindow::OnItemClick(ui::TNotifyUI& msg) {
  if (!msg.sender) return;
  // Menu() may be null; the empty name then matches none of RunMenuItem's menus, so only a
  // language item would still act.
  ui::MenuUI* menu = Menu();
  RunMenuItem(main_, menu ? menu->Name() : std::string(), *msg.sender, SourceControl());
}

void OpenMainMenu(CMainWnd& main, const std::string& menuFile, ui::Control* source, ui::Point at) {
  auto* menu = new MainMenuWindow(main);  // deletes itself when it closes
  menu->Init(&main, menuFile, source);
  // `at` is in the main window's client coordinates; ScreenPointOf turns it into a screen point
  // for placement.
  menu->ShowAt(ui::ScreenPointOf(main, at));
}

void RunMenuItem(CMainWnd& main, const std::string& menuName, const ui::Control& item, const ui::Control* source) {
  const std::string& name = item.Name();
  // Tested first and by parent: a language item's name is a language key, so none of the menu-name
  // branches would match it.
  if (item.Parent() && item.Parent()->Name() == "ItemLanguage") {
    main.Texts().setLanguage(name);
    // The catalogue has already switched; handling kMsgLanguageChanged re-applies every text on
    // the main window.
    PostToMain(main, kMsgLanguageChanged);
  } else if (menuName == "MenuCreater") {
    if (name == "ItemAddFile") PostToMain(main, kMsgMenuAddFile);
    else if (name == "ItemRemove") PostToMain(main, kMsgMenuRemove);
    else if (name == "ItemRemoveAll") PostToMain(main, kMsgMenuRemoveAll);
    else if (name == "ItemAddFolder") PostToMain(main, kMsgMenuAddFolder);
  } else if (menuName == "MenuExtractor") {
    bool onTree = source && source->Name() == "FileTree";
    // lParam 1 tells OnExtract that the menu was opened on the file tree rather than on the
    // extract list.
    if (name == "ItemExtractISOFile") PostToMain(main, kMsgMenuExtract, 0, onTree ? 1 : 0);
    else if (name == "ItemLoadISOFile") PostToMain(main, kMsgMenuLoadIso);
  } else if (menuName == "MenuHelp") {
    // Help and support open the same local guide.
    if (name == "ItemHelp" || name == "ItemSupport") shell::ShellOpen(UserGuidePath());
    else if (name == "ItemExit") winsys::QuitMainLoop(0);
  }
}

}  // namespace ziduvo
