/*
 * Tests TreeList, a list whose rows are tree nodes: where a child's row goes, which rows show as
 * nodes expand and collapse, that removing a node frees its whole subtree, and the eased wheel
 * scrolling of its SmoothScroll. The fixture adds an empty TreeList to a host layout. Nodes are
 * added through Add, which also files each node by its text, and the full row order and the
 * visible rows are read back as space-separated text. liveRows counts the CountedRow objects still
 * alive, so the tests can check what was freed.
 */
#include <gtest/gtest.h>

#include "tests/ui_controls/test_window.h"
#include "ui/tree_list.h"

namespace ziduvo::ui::testing {
namespace {

// Set to zero in SetUp, raised by each CountedRow constructor and lowered by each destructor.
int liveRows = 0;

// A row that counts its lifetime, so removal can be seen to free every node's row.
class CountedRow : public ListImageTextNode {
 public:
  explicit CountedRow(const std::string& text) {
    SetColumnText(0, text);
    ++liveRows;
  }
  ~CountedRow() override { --liveRows; }
};

class TreeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveRows = 0;
    window = std::make_unique<TestWindow>(Describe(R"(<VerticalLayout name="host"/>)"));
    window->Build();
    auto* host = window->Get<Container>("host");
    auto tree = std::make_unique<TreeList>();
    tree->SetName("tree");
    tree->SetAttribute("itemheight", "20");
    // host->Add returns the control it was given as a base pointer; the cast turns it back into
    // the TreeList made above.
    list = static_cast<TreeList*>(host->Add(std::move(tree)));
    window->Relayout();
  }
  TreeListNode* Add(const std::string& text, TreeListNode* parent = nullptr) {
    TreeListNode* node = list->AddNode(std::make_unique<CountedRow>(text), parent);
    // Keyed by text, so a second node with the same text replaces the first one in the map.
    nodes[text] = node;
    return node;
  }
  std::string Order() const {
    std::string order;
    // Order lists every row, shown or hidden; Shown below lists only the visible rows.
    for (int i = 0; i < list->RowCount(); ++i) order += (i ? " " : "") + list->RowAt(i)->Text();
    return order;
  }
  std::string Shown() const {
    std::string shown;
    for (int i = 0; i < list->RowCount(); ++i)
      if (list->RowAt(i)->IsVisible()) shown += (shown.empty() ? "" : " ") + list->RowAt(i)->Text();
    return shown;
  }
  // A3 and A1b are added after later rows exist, yet each lands right after its parent's last
  // descendant, giving "A A1 A1a A1b A2 A3 B B1".
  void BuildSample() {
    Add("A");
    Add("B");
    Add("A1", nodes["A"]);
    Add("A2", nodes["A"]);
    Add("A1a", nodes["A1"]);
    Add("B1", nodes["B"]);
    Add("A3", nodes["A"]);
    Add("A1b", nodes["A1"]);
  }

  std::unique_ptr<TestWindow> window;
  TreeList* list = nullptr;
  std::map<std::string, TreeListNode*> nodes;
};

TEST_F(TreeListTest, RowsGoAfterTheParentsLastDescendant) {
  BuildSample();
  EXPECT_EQ(Order(), "A A1 A1a A1b A2 A3 B B1");
  EXPECT_EQ(nodes["A"]->depth, 0);
  EXPECT_EQ(nodes["A1a"]->depth, 2);
  // Here A starts expanded and A1 does not, so A1a and A1b start hidden.
  EXPECT_TRUE(nodes["A"]->expanded);
  EXPECT_FALSE(nodes["A1"]->expanded);
  EXPECT_EQ(nodes["A1"]->parent, nodes["A"]);
}

TEST_F(TreeListTest, NestedExpandAndCollapseShowOnlyRowsUnderOpenShownParents) {
  BuildSample();
  struct Step {
    const char* node;
    bool expand;
    const char* shown;
  };
  // Collapsing A hides all of its descendants but leaves A1's own expanded flag as it was.
  // Expanding A1 while A is closed changes nothing shown until A opens again.
  const Step steps[] = {
      {nullptr, false, "A A1 A2 A3 B B1"},
      {"A1", true, "A A1 A1a A1b A2 A3 B B1"},
      {"A", false, "A B B1"},
      {"A", true, "A A1 A1a A1b A2 A3 B B1"},  // A1 remembered that it was open
      {"A1", false, "A A1 A2 A3 B B1"},
      {"A", false, "A B B1"},
      {"A1", true, "A B B1"},                  // opening under a closed parent shows nothing yet
      {"A", true, "A A1 A1a A1b A2 A3 B B1"},
      {"B", false, "A A1 A1a A1b A2 A3 B"},
  };
  for (const Step& step : steps) {
    if (step.node) list->SetExpanded(nodes[step.node], step.expand);
    EXPECT_EQ(Shown(), step.shown) << (step.node ? step.node : "start") << " " << step.expand;
  }
  // A row added under a collapsed node starts hidden.
  list->SetExpanded(nodes["A1"], false);
  Add("A1c", nodes["A1"]);
  EXPECT_EQ(Shown(), "A A1 A2 A3 B");
  EXPECT_EQ(Order(), "A A1 A1a A1b A1c A2 A3 B B1");
  list->SetExpanded(list->Root(), false);  // the root cannot collapse
  EXPECT_EQ(Shown(), "A A1 A2 A3 B");
}

TEST_F(TreeListTest, RemovingANodeFreesItsWholeSubtree) {
  BuildSample();
  ASSERT_EQ(liveRows, 8);
  // Row 2 is A1a, inside A1, so removing A1 removes the selected row and empties the selection.
  // Three rows are freed (A1, A1a, A1b), so 8 becomes 5.
  list->SelectRow(2);
  EXPECT_TRUE(list->RemoveRow(nodes["A1"]->element));
  EXPECT_EQ(liveRows, 5);
  EXPECT_EQ(Order(), "A A2 A3 B B1");
  EXPECT_EQ(nodes["A"]->children.size(), 2u);
  EXPECT_TRUE(list->SelectedIndexes().empty());
  EXPECT_TRUE(list->RemoveRowAt(0));  // A with A2 and A3
  EXPECT_EQ(Order(), "B B1");
  EXPECT_EQ(liveRows, 2);
  Add("C");
  EXPECT_EQ(Order(), "B B1 C");
  list->RemoveAllRows();
  EXPECT_EQ(liveRows, 0);
  EXPECT_TRUE(list->Root()->children.empty());
  Add("D");
  EXPECT_EQ(Order(), "D");
}

TEST_F(TreeListTest, PlainRowsBesideNodesAreRemovedAlone) {
  BuildSample();
  // The plain ListElement is not a CountedRow, so removing it leaves the count at 8 and frees no
  // node.
  list->InsertRow(std::make_unique<ListElement>(), 0);
  EXPECT_TRUE(list->RemoveRowAt(0));
  EXPECT_EQ(liveRows, 8);
}

// One notch scrolls by the eased sequence and stops on the tick whose step is 0.
TEST_F(TreeListTest, WheelNotchScrollsNineEightSevenSequence) {
  // One notch (delta 120) sets velocity 10 over 12 ticks. The steps 9+9+8+7+6+5+3+2+1 add up to
  // 50, so the position goes from 500 to 450. The loop stops at the first tick that does not move.
  for (int i = 0; i < 100; ++i) Add("row " + std::to_string(i));
  window->Relayout();
  list->SetScrollPos(500);
  window->Relayout();
  UiEvent wheel = Ev(UiEvent::Type::kWheel);
  wheel.wheelDelta = 120;
  list->Event(wheel);
  EXPECT_EQ(list->Scroller().Velocity(), 10);
  EXPECT_EQ(list->Scroller().TotalTicks(), 12);
  std::vector<int> steps;
  UiEvent tick = Ev(UiEvent::Type::kTimer);
  tick.timerId = TreeList::kScrollTimer;
  for (int i = 0; i < 12; ++i) {
    int before = list->ScrollPos();
    list->Event(tick);
    if (list->ScrollPos() == before) break;
    steps.push_back(before - list->ScrollPos());
  }
  EXPECT_EQ(steps, (std::vector<int>{9, 9, 8, 7, 6, 5, 3, 2, 1}));
  EXPECT_EQ(list->ScrollPos(), 450);
  EXPECT_FALSE(list->Scroller().IsMoving());
  EXPECT_EQ(list->Scroller().Velocity(), 0);

  // A negative delta scrolls the other way by the same 50, so twelve ticks bring the position back
  // to 500.
  wheel.wheelDelta = -120;  // down: the same steps the other way
  list->Event(wheel);
  for (int i = 0; i < 12; ++i) list->Event(tick);
  EXPECT_EQ(list->ScrollPos(), 500);
}

TEST(SmoothScroll, NotchesCombineTurnFasterAndClamp) {
  SmoothScroll s;
  s.Notch(SmoothScroll::Direction::kUp);
  // Four ticks per 10 of velocity: 20 gives 16 ticks.
  s.Notch(SmoothScroll::Direction::kUp);  // at once: the remaining 10 plus 10
  EXPECT_EQ(s.Velocity(), 20);
  EXPECT_EQ(s.TotalTicks(), 4 * 4);
  s.Notch(SmoothScroll::Direction::kDown);  // turning round: 20 - 16
  EXPECT_EQ(s.Velocity(), 4);
  SmoothScroll fast;
  // Twenty notches add up to 200 but velocity stops at -100 and ticks at 40.
  for (int i = 0; i < 20; ++i) fast.Notch(SmoothScroll::Direction::kDown);
  EXPECT_EQ(fast.Velocity(), -100);
  EXPECT_EQ(fast.TotalTicks(), 40);
  // The two Ease values are symmetric about 0.5.
  EXPECT_DOUBLE_EQ(Ease(0.25), 0.125);
  EXPECT_DOUBLE_EQ(Ease(0.75), 0.875);
}

// At position 0 there is no room to scroll up, so the first tick leaves the position at 0 and
// stops the scroller.
TEST_F(TreeListTest, WheelAtTheTopStopsAtOnce) {
  for (int i = 0; i < 100; ++i) Add("row " + std::to_string(i));
  window->Relayout();
  UiEvent wheel = Ev(UiEvent::Type::kWheel);
  wheel.wheelDelta = 120;
  list->Event(wheel);
  UiEvent tick = Ev(UiEvent::Type::kTimer);
  tick.timerId = TreeList::kScrollTimer;
  list->Event(tick);
  EXPECT_EQ(list->ScrollPos(), 0);
  EXPECT_FALSE(list->Scroller().IsMoving());
}

}  // namespace
}  // namespace ziduvo::ui::testing
