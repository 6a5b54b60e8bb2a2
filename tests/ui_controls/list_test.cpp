/*
 * Exercises the List control: selection by plain, control and shift clicks, single-selection mode,
 * the select and click notifications, mouse and key events on rows, row removal, column widths
 * taken from the header and its drag, rows declared in the description, and laying out only the
 * rows in view. Each fixture test builds a TestWindow from kListBody, adds eight rows through Row
 * and relayouts, so every row has a position. It then drives the list directly or through events
 * and reads the results back from the list and from the window's recorded notes.
 */
#include <gtest/gtest.h>

#include "tests/ui_controls/test_window.h"
#include "ui/list.h"

namespace ziduvo::ui::testing {
namespace {

// The header is 24 high and each row 20 high; the scale test's per-view count is built from these
// two numbers. Only the first two columns get a width (120 and 80), and only those are checked.
const char* kListBody = R"(
  <List name="files" multiselect="true" itemheight="20">
    <ListHeader height="24">
      <ListHeaderItem text="Name" width="120"/>
      <ListHeaderItem text="Size" width="80"/>
      <ListHeaderItem text="Type"/>
    </ListHeader>
  </List>)";

// Fills column 0 with the given name and column 1 with a fixed size text, and hands ownership of
// the row to the caller for AddRow.
std::unique_ptr<ListElement> Row(const std::string& name) {
  auto row = std::make_unique<ListElement>();
  row->SetColumnText(0, name);
  row->SetColumnText(1, "1 KB");
  return row;
}

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TestWindow>(Describe(kListBody));
    window->Build();
    list = window->Get<List>("files");
    ASSERT_NE(list, nullptr);
    // Rows can only be added after Build, once the list exists. The Relayout after them gives each
    // row the position that the mouse, key and column tests read through Pos().
    for (int i = 0; i < 8; ++i) list->AddRow(Row("row " + std::to_string(i)));
    window->Relayout();
  }
  std::unique_ptr<TestWindow> window;
  List* list = nullptr;
};

// shift and control default to false, so {3} in a case table is a plain click on row 3.
struct Click {
  int index;
  bool shift = false;
  bool control = false;
};

// selected holds the indexes SelectedIndexes is expected to return, in ascending order, and
// current the expected CurSel.
struct SelectionCase {
  const char* what;
  std::vector<Click> clicks;
  std::vector<int> selected;
  int current;
};

TEST_F(ListTest, MultipleSelectionFollowsControlAndShift) {
  // Trace of the last case: a plain click on 0 selects {0}; control on 5 adds it and moves the
  // anchor to 5; control+shift on 7 adds the range 5..7 and keeps 0, giving {0, 5, 6, 7} with 7
  // current.
  const SelectionCase cases[] = {
      {"plain click selects one", {{3}}, {3}, 3},
      {"a second plain click replaces it", {{3}, {5}}, {5}, 5},
      {"control adds", {{1}, {4, false, true}}, {1, 4}, 4},
      {"control on a selected row removes it", {{1}, {4, false, true}, {1, false, true}}, {4}, 4},
      {"shift selects from the anchor", {{2}, {5, true}}, {2, 3, 4, 5}, 5},
      {"shift upwards", {{5}, {2, true}}, {2, 3, 4, 5}, 2},
      {"shift again keeps the anchor", {{2}, {5, true}, {3, true}}, {2, 3}, 3},
      {"control moves the anchor", {{0}, {4, false, true}, {6, true}}, {4, 5, 6}, 6},
      {"control+shift adds a range", {{0}, {5, false, true}, {7, true, true}}, {0, 5, 6, 7}, 7},
  };
  for (const SelectionCase& c : cases) {
    // Each case starts from an empty selection and opens with a plain click, so neither the
    // selection nor the anchor carries over from the case before.
    list->ClearSelection();
    for (const Click& click : c.clicks) list->ClickRow(click.index, click.shift, click.control);
    EXPECT_EQ(list->SelectedIndexes(), c.selected) << c.what;
    EXPECT_EQ(list->CurSel(), c.current) << c.what;
  }
}

TEST_F(ListTest, SingleSelectionIgnoresModifiers) {
  // With multiselect off, the control and shift clicks act as plain clicks, so only the last
  // clicked row, 6, stays selected. SelectRows with two rows is refused and leaves that selection
  // as it was.
  list->SetMultiSelect(false);
  list->ClickRow(1);
  list->ClickRow(4, false, true);
  list->ClickRow(6, true);
  EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{6});
  EXPECT_FALSE(list->SelectRows({1, 2}));
  EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{6});
}

TEST_F(ListTest, SelectionNotifiesWithCurrentAndPreviousRow) {
  // SelectRow raises itemselect with the new row in wParam and the previous one in lParam, which
  // is -1 when nothing was selected. It raises no itemclick; only the ClickRow on row 5 does.
  list->SelectRow(2);
  list->SelectRow(2);  // unchanged: no second notification
  list->ClickRow(5);
  auto selects = window->Notes("itemselect");
  ASSERT_EQ(selects.size(), 2u);
  EXPECT_EQ(selects[0].wParam, 2u);
  EXPECT_EQ(selects[0].lParam, -1);
  EXPECT_EQ(selects[1].wParam, 5u);
  EXPECT_EQ(selects[1].lParam, 2);
  auto clicks = window->Notes("itemclick");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].wParam, 5u);
  // Valid rows are 0..7, so row 8 is refused. A set that holds one index out of range (99) is
  // refused as a whole.
  EXPECT_FALSE(list->SelectRow(8));
  EXPECT_TRUE(list->SelectRows({1, 3, 7}));
  EXPECT_EQ(list->SelectedIndexes(), (std::vector<int>{1, 3, 7}));
  EXPECT_FALSE(list->SelectRows({1, 99}));
}

TEST_F(ListTest, MouseOnRowsSelectsOpensMenuAndDoubleClicks) {
  // x = 20 lies inside the first column. The FindControlAt check makes sure the point really hits
  // row 2 before the events are sent straight to the row.
  ListElement* row = list->RowAt(2);
  Point inside{20, row->Pos().top + 5};
  ASSERT_EQ(window->FindControlAt(inside), row);
  UiEvent down = Ev(UiEvent::Type::kButtonDown, inside);
  row->Event(down);
  UiEvent dbl = Ev(UiEvent::Type::kDoubleClick, inside);
  row->Event(dbl);
  UiEvent menu = Ev(UiEvent::Type::kContextMenu, inside);
  // The context menu on row 4 also selects it, replacing row 2 that the button-down selected. The
  // menu note carries the row in wParam and the point packed into lParam, which PointParamX and
  // PointParamY unpack.
  list->RowAt(4)->Event(menu);
  EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{4});
  ASSERT_EQ(window->Notes("list_item_dbclick").size(), 1u);
  EXPECT_EQ(window->Notes("list_item_dbclick")[0].wParam, 2u);
  auto menus = window->Notes("menu");
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].wParam, 4u);
  EXPECT_EQ(winsys::PointParamX(menus[0].lParam), 20);
  EXPECT_EQ(winsys::PointParamY(menus[0].lParam), inside.y);
}

// Down moves the selection from 3 to 4. With shift, each press extends from the anchor 4: first to
// 5, then to 6, giving {4, 5, 6}. Home without shift collapses it to row 0. The Apps key then
// reports a menu for row 0, placed at the vertical middle of the row.
TEST_F(ListTest, KeysMoveAndShiftExtends) {
  list->SelectRow(3);
  UiEvent down = Ev(UiEvent::Type::kKeyDown);
  down.key = winsys::kKeyDown;
  list->Event(down);
  EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{4});
  down.shift = true;
  list->Event(down);
  list->Event(down);
  EXPECT_EQ(list->SelectedIndexes(), (std::vector<int>{4, 5, 6}));
  UiEvent end = Ev(UiEvent::Type::kKeyDown);
  end.key = winsys::kKeyHome;
  list->Event(end);
  EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{0});
  UiEvent apps = Ev(UiEvent::Type::kKeyDown);
  apps.key = winsys::kKeyApps;
  list->Event(apps);
  auto menus = window->Notes("menu");
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].wParam, 0u);
  EXPECT_EQ(winsys::PointParamY(menus[0].lParam), (list->RowAt(0)->Pos().top + list->RowAt(0)->Pos().bottom) / 2);
}

TEST_F(ListTest, RemovingRowsKeepsTheCurrentRowOnItsRow) {
  list->SelectRow(5);
  ListElement* current = list->RowAt(5);
  // Removing row 1 moves every later row up by one, so the current row, 5, is now index 4, and
  // CurSel still points at the same element.
  list->RemoveRowAt(1);
  EXPECT_EQ(list->CurSel(), 4);
  EXPECT_EQ(list->RowAt(list->CurSel()), current);
  // Removing the current row itself leaves no current row and no selection. An index past the end
  // makes RemoveRowAt return false.
  list->RemoveRow(current);
  EXPECT_EQ(list->CurSel(), -1);
  EXPECT_TRUE(list->SelectedIndexes().empty());
  EXPECT_FALSE(list->RemoveRowAt(99));
  list->RemoveAllRows();
  EXPECT_EQ(list->RowCount(), 0);
}

TEST_F(ListTest, ColumnsFollowTheHeaderAndItsDrag) {
  Rect row = list->RowAt(0)->Pos();
  // Column 0 is as wide as the header's first item (120), and column 1 starts right after it.
  EXPECT_EQ(list->ColumnRect(row, 0).Width(), 120);
  EXPECT_EQ(list->ColumnRect(row, 1).left, row.left + 120);
  auto* name = dynamic_cast<ListHeaderItem*>(list->Header()->ItemAt(0));
  // The press is one pixel inside the right edge of the Name header item. Dragging it 30 to the
  // right widens the item from 120 to 150, and after Relayout column 1 moves right by the same 30.
  Point edge{name->Pos().right - 1, name->Pos().top + 5};
  UiEvent down = Ev(UiEvent::Type::kButtonDown, edge);
  name->Event(down);
  UiEvent move = Ev(UiEvent::Type::kMouseMove, {edge.x + 30, edge.y});
  name->Event(move);
  UiEvent up = Ev(UiEvent::Type::kButtonUp, move.point);
  name->Event(up);
  window->Relayout();
  EXPECT_EQ(list->ColumnRect(list->RowAt(0)->Pos(), 0).Width(), 150);
  EXPECT_EQ(list->ColumnRect(list->RowAt(0)->Pos(), 1).left, row.left + 150);
}

TEST_F(ListTest, RowsOfADescriptionBecomeRows) {
  // ListLabelElement children of a List in the description become its rows, and selected="true"
  // selects that row at build time.
  TestWindow w(Describe(R"(<List name="l"><ListLabelElement text="one"/><ListLabelElement text="two" selected="true"/></List>)"));
  w.Build();
  auto* l = w.Get<List>("l");
  ASSERT_EQ(l->RowCount(), 2);
  EXPECT_EQ(l->RowAt(1)->ColumnText(0), "two");
  EXPECT_EQ(l->SelectedIndexes(), std::vector<int>{1});
}

TEST(ListScale, OnlyRowsInViewAreLaidOut) {
  TestWindow w(Describe(kListBody));
  w.Build(400, 300);
  auto* l = w.Get<List>("files");
  for (int i = 0; i < 10000; ++i) l->AddRow(Row("row " + std::to_string(i)));
  w.Relayout();
  // 300 minus the 24-pixel header leaves 276; 276 / 20 = 13 whole rows, plus 1 for a partly shown
  // row, gives 14. The test accepts 13 or 14.
  int perView = (300 - 24) / 20 + 1;
  EXPECT_LE(l->LaidOutRowCount(), perView);
  EXPECT_GE(l->LaidOutRowCount(), perView - 1);
  l->SelectRow(9999);  // brings the last row into view
  w.Relayout();
  // Selecting row 9999 scrolls to the end of the range. The first visible row plus the laid-out
  // count equals 10000, so the laid-out rows end exactly at the last row, whose bottom stays
  // within the 300-pixel window.
  EXPECT_EQ(l->ScrollPos(), l->ScrollRange());
  EXPECT_EQ(l->FirstVisibleRow() + l->LaidOutRowCount(), 10000);
  ListElement* last = l->RowAt(9999);
  EXPECT_EQ(w.FindControlAt({10, last->Pos().top + 2}), last);
  EXPECT_LE(last->Pos().bottom, 300);
}

}  // namespace
}  // namespace ziduvo::ui::testing
