/*
 * Tests menus at three levels. MenuObserver is one shared instance that broadcasts close requests
 * to its registered receivers and picks them by kind and by each receiver's chain of parent
 * windows. A MenuWindow built headless from an in-memory skin is sized by its widest item and kept
 * within the work area. On a private display, live menus open submenus on hover, close every menu
 * on a leaf click and close only the focused menu on Escape. Each test removes every receiver it
 * added, so the shared observer is empty again afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/winsys/messages.h"
#include "platform/winsys/ui_thread.h"
#include "tests/ui_controls/test_window.h"
#include "ui/menu_window.h"
#include "ui/text_painter.h"

namespace ziduvo::ui::testing {
namespace {

// A receiver with a given chain of parent windows that records whether it was closed.
struct FakeMenu : MenuReceiver {
  // Parent windows, nearest first: the deepest receiver gets {sub, top}.
  std::vector<const WindowImplBase*> chain;
  bool closed = false;
  std::vector<const WindowImplBase*> ParentChain() const override { return chain; }
  void CloseMenu() override { closed = true; }
};

TEST(MenuObserver, KindOneClosesAllKindTwoClosesWhatHangsBelowTheWindow) {
  // Stand-ins for three chained menu windows: top <- sub <- subsub; only their addresses count.
  auto* top = reinterpret_cast<const WindowImplBase*>(0x1000);
  auto* sub = reinterpret_cast<const WindowImplBase*>(0x2000);
  struct Case {
    ContextMenuParam param;
    bool top, sub, subsub;
  };
  // kCloseAll closes all three receivers. kCloseBelow with top closes the two whose chains contain
  // top; with sub it closes only the deepest; with null it matches no chain. An unknown kind such
  // as 7 closes nothing.
  const Case cases[] = {
      {{ContextMenuParam::kCloseAll, nullptr}, true, true, true},
      {{ContextMenuParam::kCloseBelow, top}, false, true, true},
      {{ContextMenuParam::kCloseBelow, sub}, false, false, true},
      {{ContextMenuParam::kCloseBelow, nullptr}, false, false, false},
      {{7, top}, false, false, false},
  };
  for (const Case& c : cases) {
    // Fresh receivers each round start with closed false. They are added and removed within the
    // round, which the Count check after the loop confirms.
    FakeMenu a, b, d;
    b.chain = {top};
    d.chain = {sub, top};
    MenuObserver& observer = MenuObserver::Instance();
    for (FakeMenu* m : {&a, &b, &d}) observer.Add(m);
    observer.Broadcast(c.param);
    EXPECT_EQ(a.closed, c.top) << c.param.kind;
    EXPECT_EQ(b.closed, c.sub) << c.param.kind;
    EXPECT_EQ(d.closed, c.subsub) << c.param.kind;
    for (FakeMenu* m : {&a, &b, &d}) observer.Remove(m);
  }
  EXPECT_EQ(MenuObserver::Instance().Count(), 0u);
}

// A receiver that takes another out of the observer as it closes.
TEST(MenuObserver, AReceiverThatLeftDuringABroadcastIsNotCalled) {
  // Removes the other receiver from inside its own CloseMenu, so the broadcast must cope with its
  // list changing while it runs.
  struct Remover : FakeMenu {
    MenuReceiver* other = nullptr;
    void CloseMenu() override {
      FakeMenu::CloseMenu();
      MenuObserver::Instance().Remove(other);
    }
  } first;
  FakeMenu second;
  first.other = &second;
  MenuObserver::Instance().Add(&first);
  MenuObserver::Instance().Add(&second);
  MenuObserver::Instance().Broadcast({ContextMenuParam::kCloseAll, nullptr});
  EXPECT_TRUE(first.closed);
  EXPECT_FALSE(second.closed);
  // second was already removed during the broadcast, so only first is left to remove.
  MenuObserver::Instance().Remove(&first);
}

const char* kMenuXml = R"(<Window roundcorner="4,4"><Font name="Tahoma" size="12" default="true"/>
  <Default name="MenuElement" value="height=&quot;26&quot; textpadding=&quot;24,0,16,0&quot;"/>
  <Menu name="MenuHelp">
    <MenuElement name="ItemHelp" text="Help"/>
    <MenuElement name="ItemSupport" text="Support for every language"/>
    <MenuElement name="ItemLanguage" text="Language">
      <MenuElement name="English" text="English"/>
      <MenuElement name="Deutsch" text="Deutsch"/>
    </MenuElement>
    <MenuElement name="ItemExit" text="Exit"/>
  </Menu></Window>)";

// Built on first use and kept until the program ends, so every menu window in this file can point
// at the same source.
MemorySkinSource& MenuSkin() {
  static MemorySkinSource source = [] {
    MemorySkinSource s;
    s.Add("xml/Menu_Help.xml", kMenuXml);
    return s;
  }();
  return source;
}

TEST(MenuWindow, ItemsAreSizedByTheirTextAndTheMenuByItsWidestItem) {
  RegisterBundledFonts();
  auto* menu = new MenuWindow;
  menu->UseSkinSource(&MenuSkin());
  menu->Init(nullptr, "Menu_Help.xml");
  std::string error;
  ASSERT_TRUE(menu->CreateHeadless(&error, 300, 200)) << error;
  // The longest label, measured in the default font on one line, sets the width of the menu.
  Size text = MeasureText(menu->Fonts().Description(-1), "Support for every language", 0, kTextSingleLine);
  MenuUI* items = menu->Menu();
  ASSERT_NE(items, nullptr);
  Size size = menu->MenuSize({0, 0, 2000, 2000});
  // The width is the text width, plus the 24 left and 16 right padding from the Default element,
  // plus 20, plus the menu's left and right insets.
  EXPECT_EQ(size.cx, text.cx + 24 + 16 + 20 + items->Inset().left + items->Inset().right);
  EXPECT_EQ(size.cy, 4 * 26 + items->Inset().top + items->Inset().bottom);  // sub-items are not rows
  EXPECT_EQ(menu->MenuSize({0, 0, 100, 50}).cx, 100);                        // kept within the work area
  auto* language = dynamic_cast<MenuElement*>(menu->FindControl("ItemLanguage"));
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->SubItems().size(), 2u);
  // The test never deletes the menu. It closes the menu and drains pending events, so the work
  // queued by the close runs before the test ends.
  menu->Close();
  winsys::DrainPendingEvents();
}

class LiveMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Skips the live tests unless the display belongs to the test alone.
    if (!OpenPrivateDisplay(error)) GTEST_SKIP() << error;
    RegisterBundledFonts();
  }
  static int OpenMenus() {
    int count = 0;
    // Counts the open windows that are menu windows; submenus count as well.
    for (WindowImplBase* w : WindowImplBase::OpenWindows()) count += dynamic_cast<MenuWindow*>(w) != nullptr;
    return count;
  }
  // Twenty rounds of draining events with a 5 ms sleep, about 100 ms in all, so queued window work
  // such as opening or closing a submenu has run before the menus are counted.
  static void Settle() {
    for (int i = 0; i < 20; ++i) {
      winsys::DrainPendingEvents();
      g_usleep(5000);
    }
  }
  MenuWindow* Open(std::vector<std::string>* clicked) {
    auto* menu = new MenuWindow;
    menu->UseSkinSource(&MenuSkin());
    menu->Init(nullptr, "Menu_Help.xml");
    menu->SetItemClickHandler([clicked](TNotifyUI& msg) {
      // Each click is recorded as "parent/name". A top-level item's parent is MenuHelp, and a
      // submenu item's parent is the item that opened it, for example ItemLanguage/Deutsch.
      std::string parent = msg.sender->Parent() ? msg.sender->Parent()->Name() : "";
      clicked->push_back(parent + "/" + msg.sender->Name());
    });
    menu->ShowAt({40, 40});
    Settle();
    return menu;
  }
};

TEST_F(LiveMenu, HoverOpensSubmenusAndALeafClickClosesEveryMenu) {
  std::vector<std::string> clicked;
  MenuWindow* menu = Open(&clicked);
  ASSERT_EQ(OpenMenus(), 1);
  auto* language = dynamic_cast<MenuElement*>(menu->FindControl("ItemLanguage"));
  UiEvent enter = Ev(UiEvent::Type::kMouseEnter);
  language->Event(enter);
  Settle();
  ASSERT_EQ(OpenMenus(), 2);
  MenuWindow* sub = menu->OpenSubmenu();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->ParentElement(), language);
  int x = 0, y = 0;
  sub->Host()->Position(x, y);
  // The submenu starts at the parent's right edge, which is 40 plus the client width, with one
  // pixel of overlap allowed.
  EXPECT_GE(x, 40 + menu->ClientSize().cx - 1);  // beside the parent, to the right

  // Hovering a plain item closes the open submenu of the same menu.
  menu->FindControl("ItemHelp")->Event(enter);
  Settle();
  EXPECT_EQ(OpenMenus(), 1);

  language->Event(enter);
  Settle();
  sub = menu->OpenSubmenu();
  ASSERT_NE(sub, nullptr);
  // Activating the leaf in the submenu closes both menus and records exactly one click.
  ASSERT_TRUE(sub->FindControl("Deutsch")->Activate());
  Settle();
  EXPECT_EQ(OpenMenus(), 0);
  EXPECT_EQ(clicked, std::vector<std::string>{"ItemLanguage/Deutsch"});
}

TEST_F(LiveMenu, EscapeClosesOnlyTheFocusedMenu) {
  std::vector<std::string> clicked;
  MenuWindow* menu = Open(&clicked);
  UiEvent enter = Ev(UiEvent::Type::kMouseEnter);
  menu->FindControl("ItemLanguage")->Event(enter);
  Settle();
  ASSERT_EQ(OpenMenus(), 2);
  bool handled = false;
  // Escape goes to the submenu's message handler. It is reported as handled and closes only that
  // submenu; the parent stays open until ItemExit is activated.
  menu->OpenSubmenu()->MessageHandler(winsys::kMsgKeyDown, winsys::kKeyEscape, 0, handled);
  Settle();
  EXPECT_TRUE(handled);
  EXPECT_EQ(OpenMenus(), 1);
  menu->FindControl("ItemExit")->Activate();
  Settle();
  EXPECT_EQ(OpenMenus(), 0);
  EXPECT_EQ(clicked, std::vector<std::string>{"MenuHelp/ItemExit"});
  // No menu is left registered with the observer once every menu is closed.
  EXPECT_EQ(MenuObserver::Instance().Count(), 0u);
}

}  // namespace
}  // namespace ziduvo::ui::testing
