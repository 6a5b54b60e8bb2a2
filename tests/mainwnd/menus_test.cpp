/*
 * Drives the main window's menus through UI automation commands and checks what they show and do:
 * the help menu's items, the language submenu, the context menus of the lists and the exit item.
 * The fixture finds the open menu by scanning the open windows for a MenuWindow. It waits through
 * RunUntil for that menu to become visible or to go away, and it hooks click notifications on
 * buttons to count them. Each test opens the main window, sends "click" or "menu" commands, and
 * waits for the menu before acting inside it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/ini_file.h"
#include "mainwnd/main_menus.h"
#include "platform/winsys/timers.h"
#include "tests/mainwnd/main_window_fixture.h"
#include "ui/automation.h"
#include "ui/menu_window.h"

namespace ziduvo::test {
namespace {

// Menus close when the focus leaves them, so these tests run on an X display of their own
// (tests/mainwnd/CMakeLists.txt): another test's window on a shared display would take it.
class MenuTest : public MainWindowTest {
 protected:
  // The skip comes before the base SetUp, so no main window is opened when the variable is absent.
  void SetUp() override {
    if (!std::getenv("ZIDUVO_PRIVATE_DISPLAY")) GTEST_SKIP() << "needs a display of its own (ZIDUVO_PRIVATE_DISPLAY)";
    MainWindowTest::SetUp();
  }
  // Rescans on every call and returns the first MenuWindow among the open windows, or null when
  // none is open, so the RunUntil predicates below see menus as they appear and close.
  static ui::MenuWindow* OpenMenu() {
    for (ui::WindowImplBase* window : ui::WindowImplBase::OpenWindows())
      if (auto* menu = dynamic_cast<ui::MenuWindow*>(window)) return menu;
    return nullptr;
  }
  // A menu counts as shown only once it exists, has a host and that host is visible; a click sent
  // before then could reach a menu that cannot take it yet.
  bool WaitForMenu() { return RunUntil([] { return OpenMenu() != nullptr && OpenMenu()->Host() && OpenMenu()->Host()->IsVisible(); }); }
  bool WaitForNoMenu() { return RunUntil([] { return OpenMenu() == nullptr; }); }

  // Counts the clicks `control` gets and keeps the last parameters.
  struct Clicks {
    int count = 0;
    // -1 means no click has been seen, which keeps it apart from the 0 and 1 that the extractor
    // menu passes.
    intptr_t lParam = -1;
  };
  // The handler holds `clicks` by reference, so the Clicks object must outlive every notification
  // the control can still send; the tests keep them as locals of the test body. Notifications
  // other than clicks are ignored.
  void Watch(const char* control, Clicks& clicks) {
    window_->FindControl(control)->OnNotify([&clicks](ui::TNotifyUI& msg) {
      if (msg.type != ui::notify::kClick) return;
      clicks.count++;
      clicks.lParam = msg.lParam;
    });
  }
};

TEST_F(MenuTest, HelpMenuShowsTranslatedItemsAndOpensTheUserGuide) {
  Open();
  for (const char* item : {"ItemHelp", "ItemSupport"}) {
    // Cleared on each round so that opened_[0] is the path opened by this round's item and not the
    // previous one's.
    opened_.clear();
    ASSERT_EQ(ui::ExecuteAutomationCommand("click BtnHelp"), "ok");
    ASSERT_TRUE(WaitForMenu());
    EXPECT_EQ(OpenMenu()->Menu()->Name(), "MenuHelp");
    Catalogue::Section& texts = catalogue_->section("MenuWnd");
    EXPECT_EQ(ui::ExecuteAutomationCommand("text MenuWindow ItemHelp"), "ok " + Catalogue::text(texts, "item_help"));
    EXPECT_EQ(ui::ExecuteAutomationCommand("text MenuWindow ItemExit"), "ok " + Catalogue::text(texts, "item_exit"));
    EXPECT_EQ(ui::ExecuteAutomationCommand(std::string("click MenuWindow ") + item), "ok");
    ASSERT_TRUE(RunUntil([&] { return !opened_.empty(); })) << item;
    EXPECT_EQ(opened_[0], UserGuidePath());
    EXPECT_TRUE(std::filesystem::exists(std::string(ZIDUVO_BUILD_DIR) + "/Help/index.html"));
    // Choosing an item must also close the menu, so the next round's BtnHelp click opens a fresh
    // one.
    EXPECT_TRUE(WaitForNoMenu());
  }
}

TEST_F(MenuTest, LanguageSubmenuMarksTheCurrentLanguageAndSwitches) {
  TestMainWnd& window = Open();
  // Maps each item of the language submenu to whether its background image names point.png, which
  // is how the current language is marked.
  auto languageItems = [] {
    std::map<std::string, bool> marked;
    ui::Control* language = OpenMenu()->FindControl("ItemLanguage");
    for (auto* item : dynamic_cast<ui::MenuElement*>(language)->SubItems())
      marked[item->Name()] = item->BkImage().find("point.png") != std::string::npos;
    return marked;
  };
  ASSERT_EQ(ui::ExecuteAutomationCommand("click BtnHelp"), "ok");
  ASSERT_TRUE(WaitForMenu());
  EXPECT_EQ(languageItems(), (std::map<std::string, bool>{{"English", true}, {"German", false}, {"French", false}}));

  ASSERT_EQ(ui::ExecuteAutomationCommand("click MenuWindow ItemLanguage"), "ok");
  // Gives the submenu time to open before its French item is clicked.
  RunFor(100);
  ASSERT_EQ(ui::ExecuteAutomationCommand("click MenuWindow French"), "ok");
  ASSERT_TRUE(RunUntil([&] { return catalogue_->currentLanguage() == "French"; }));
  // Reads DefaultLanguage from the Default section of config.ini, with "" as the fallback and 64
  // as the length, so the choice must have been saved as well as applied.
  EXPECT_EQ(ini::ReadString((program_ / "config.ini").string(), "DefaultLanguage", "Default", "", 64), "French");
  ASSERT_TRUE(RunUntil([&] { return Text("BtnCreateFileISO") == Catalogue::text(catalogue_->section("Messages"), "BurnCDBtn"); }));
  // Switching the language must leave the window on the creator page.
  EXPECT_EQ(window.CurrentPage(), CMainWnd::kPageCreator);
  ASSERT_TRUE(WaitForNoMenu());

  ASSERT_EQ(ui::ExecuteAutomationCommand("click BtnHelp"), "ok");
  ASSERT_TRUE(WaitForMenu());
  EXPECT_EQ(languageItems(), (std::map<std::string, bool>{{"English", false}, {"German", false}, {"French", true}}));
  EXPECT_EQ(ui::ExecuteAutomationCommand("text MenuWindow ItemHelp"),
            "ok " + Catalogue::text(catalogue_->section("MenuWnd"), "item_help"));
}

TEST_F(MenuTest, ContextMenusClickTheirButtonsWithTheirParameters) {
  Open();
  // The extractor menu passes lParam 1 when opened from FileTree and 0 when opened from
  // ExtractFileList; the report list opens no menu at all.
  Clicks removeAll, addFile, extract;
  Watch("BtnRemoveAll", removeAll);
  Watch("BtnAddFile", addFile);
  Watch("BtnExtractISO", extract);

  ASSERT_EQ(ui::ExecuteAutomationCommand("menu FileList"), "ok");
  ASSERT_TRUE(WaitForMenu());
  EXPECT_EQ(OpenMenu()->Menu()->Name(), "MenuCreater");
  EXPECT_EQ(ui::ExecuteAutomationCommand("text MenuWindow ItemAddFile"),
            "ok " + Catalogue::text(catalogue_->section("Messages"), "AddFile"));
  ASSERT_EQ(ui::ExecuteAutomationCommand("click MenuWindow ItemRemoveAll"), "ok");
  ASSERT_TRUE(RunUntil([&] { return removeAll.count == 1; }));
  EXPECT_EQ(addFile.count, 0);
  ASSERT_TRUE(WaitForNoMenu());

  // The page switch is not checked; RunFor(50) lets it finish before the next page's context menus
  // are asked for.
  ui::ExecuteAutomationCommand("click OptConvert");
  RunFor(50);
  for (const auto& [source, onTree] : std::vector<std::pair<std::string, intptr_t>>{{"FileTree", 1}, {"ExtractFileList", 0}}) {
    // Reset on each round, so count and lParam describe only this source's click.
    extract = {};
    ASSERT_EQ(ui::ExecuteAutomationCommand("menu " + source), "ok");
    ASSERT_TRUE(WaitForMenu()) << source;
    EXPECT_EQ(OpenMenu()->Menu()->Name(), "MenuExtractor");
    ASSERT_EQ(ui::ExecuteAutomationCommand("click MenuWindow ItemExtractISOFile"), "ok");
    ASSERT_TRUE(RunUntil([&] { return extract.count == 1; })) << source;
    EXPECT_EQ(extract.lParam, onTree) << source;
    ASSERT_TRUE(WaitForNoMenu());
  }

  ui::ExecuteAutomationCommand("click OptReport");
  RunFor(50);
  ASSERT_EQ(ui::ExecuteAutomationCommand("menu ReportList"), "ok");
  // The command itself succeeds, so the test waits long enough for a menu to have appeared and
  // then requires that none did.
  RunFor(200);
  EXPECT_EQ(OpenMenu(), nullptr);
}

TEST_F(MenuTest, ExitEndsTheMainLoopWithZero) {
  Open();
  ASSERT_EQ(ui::ExecuteAutomationCommand("click BtnHelp"), "ok");
  ASSERT_TRUE(WaitForMenu());
  // The click is queued to run inside RunMainLoop below, so it is the exit item that ends the
  // loop.
  winsys::RunOnUiThread([] { ui::ExecuteAutomationCommand("click MenuWindow ItemExit"); });
  // If the exit never ends the loop, this timer quits it with 99 after 5000 ms, so the test fails
  // instead of hanging.
  winsys::TimerId guard = winsys::StartTimer(5000, [] { winsys::QuitMainLoop(99); });
  EXPECT_EQ(winsys::RunMainLoop(), 0);
  winsys::StopTimer(guard);
}

}  // namespace
}  // namespace ziduvo::test
