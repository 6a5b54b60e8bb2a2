/*
 * Tests the combo box's selection and notification rules on a headless test window, plus the
 * placement functions that position drop-downs and submenus inside a work area. Each real
 * selection change sends one itemselect note with the new index in wParam and the old index in
 * lParam. Selecting the current item or an out-of-range index sends nothing.
 */
#include <gtest/gtest.h>

#include "platform/winsys/messages.h"
#include "tests/ui_controls/test_window.h"
#include "ui/combo.h"
#include "ui/popup_placement.h"

namespace ziduvo::ui::testing {
namespace {

const char* kCombo = R"(<VerticalLayout><Combo name="ComboDevice" height="28">
  <ListLabelElement text="Drive A"/><ListLabelElement text="Drive B" height="40"/><ListLabelElement text="Drive C"/>
</Combo><Control/></VerticalLayout>)";

TEST(Combo, EverySelectionNotifiesWithNewAndOldIndex) {
  TestWindow window(Describe(kCombo));
  window.Build();
  auto* combo = window.Get<Combo>("ComboDevice");
  ASSERT_EQ(combo->ItemCount(), 3);
  EXPECT_EQ(combo->CurSel(), -1);
  EXPECT_TRUE(combo->SelectItem(1));
  EXPECT_EQ(combo->Text(), "Drive B");
  EXPECT_TRUE(combo->SelectItem(1));  // no change, no notification
  UiEvent wheel = Ev(UiEvent::Type::kWheel);
  // A negative delta moves down one item.
  wheel.wheelDelta = -120;            // down: the next item
  combo->Event(wheel);
  combo->Event(wheel);                // already the last: stays
  UiEvent up = Ev(UiEvent::Type::kKeyDown);
  up.key = winsys::kKeyUp;
  combo->Event(up);
  EXPECT_TRUE(combo->SelectIndex(0));  // the driver's select notifies the same way
  EXPECT_FALSE(combo->SelectItem(3));
  // The false argument selects without notifying, so Drive C is shown but no fifth note appears.
  EXPECT_TRUE(combo->SelectItem(2, false));
  auto selects = window.Notes("itemselect");
  ASSERT_EQ(selects.size(), 4u);
  std::vector<std::pair<uintptr_t, intptr_t>> seen;
  for (const Note& n : selects) {
    EXPECT_EQ(n.sender, "ComboDevice");
    seen.emplace_back(n.wParam, n.lParam);
  }
  // Trace: item 1 from none (-1), the wheel to 2, the second wheel stopping at the last item, Up
  // back to 1, then SelectIndex to 0.
  EXPECT_EQ(seen, (std::vector<std::pair<uintptr_t, intptr_t>>{{1, -1}, {2, 1}, {1, 2}, {0, 1}}));
  EXPECT_EQ(combo->Text(), "Drive C");
}

TEST(Combo, ItemsAddedInCodeAndClearedAgain) {
  TestWindow window(Describe(R"(<Combo name="c"/>)"));
  window.Build();
  auto* combo = window.Get<Combo>("c");
  combo->AddItem("CD-R 700 MB");
  combo->AddItem("DVD+R 4.7 GB");
  combo->SelectItem(1);
  // Clearing the items also drops the selection and the shown text.
  combo->RemoveAllItems();
  EXPECT_EQ(combo->ItemCount(), 0);
  EXPECT_EQ(combo->CurSel(), -1);
  EXPECT_EQ(combo->Text(), "");
  EXPECT_FALSE(combo->Activate());  // no screen: nothing to open
}

// Anchor bottom 128 plus the list height 150 gives 278, which fits in 700. From 628, 778 would not
// fit, so the list goes above: 600 - 150 = 450. From x 900 a 200-wide list would reach 1100, so it
// is shifted left to end at 1000.
TEST(PopUpPlacement, DropDownGoesBelowOrAboveNearTheBottom) {
  Rect work{0, 0, 1000, 700};
  EXPECT_EQ(PlaceDropDown({100, 100, 300, 128}, {200, 150}, work), (Rect{100, 128, 300, 278}));
  EXPECT_EQ(PlaceDropDown({100, 600, 300, 628}, {200, 150}, work), (Rect{100, 450, 300, 600}));
  EXPECT_EQ(PlaceDropDown({900, 100, 1000, 128}, {200, 150}, work), (Rect{800, 128, 1000, 278}));
}

// direction is passed by reference and updated, so each call in a chain starts from the side the
// previous submenu opened on.
TEST(PopUpPlacement, SubmenusKeepTheChainsDirectionAndTurnAtEdges) {
  Rect work{0, 0, 1000, 700};
  MenuDirection direction = MenuDirection::kRight;
  // The submenu opens at the parent's right edge 250, level with the item's top 120, and is 150 by
  // 100.
  EXPECT_EQ(PlaceSubmenu({100, 100, 250, 300}, {100, 120, 250, 144}, {150, 100}, work, direction),
            (Rect{250, 120, 400, 220}));
  EXPECT_EQ(direction, MenuDirection::kRight);
  // Off the right edge: turns left, and stays left further down the chain.
  EXPECT_EQ(PlaceSubmenu({800, 100, 950, 300}, {800, 120, 950, 144}, {150, 100}, work, direction),
            (Rect{650, 120, 800, 220}));
  EXPECT_EQ(direction, MenuDirection::kLeft);
  EXPECT_EQ(PlaceSubmenu({500, 100, 650, 300}, {500, 120, 650, 144}, {150, 100}, work, direction),
            (Rect{350, 120, 500, 220}));
  // Near the bottom: opens upward from the item's bottom.
  EXPECT_EQ(PlaceSubmenu({500, 500, 650, 700}, {500, 650, 650, 674}, {150, 100}, work, direction),
            (Rect{350, 574, 500, 674}));
  // Off the left edge: back to the right.
  EXPECT_EQ(PlaceSubmenu({50, 100, 200, 300}, {50, 120, 200, 144}, {150, 100}, work, direction),
            (Rect{200, 120, 350, 220}));
  EXPECT_EQ(direction, MenuDirection::kRight);
}

}  // namespace
}  // namespace ziduvo::ui::testing
