/*
 * Tests a file tree control hosted in a test window. The fixture adds a FileTree to a vertical
 * layout and builds a small tree of nodes, then lays it out and clears the recorded notes, so each
 * test sees only its own notifications. The tests drive nodes through folder buttons, check boxes
 * and raw events. They then compare the text of the visible rows, the notes the window recorded,
 * and which controls are found at screen points. A last test builds a TreeView from a description
 * with a style, and checks style lookup and the row index of a new child.
 */
#include <gtest/gtest.h>

#include "tests/ui_controls/test_window.h"
#include "ui/file_tree.h"

namespace ziduvo::ui::testing {
namespace {

class FileTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TestWindow>(Describe(R"(<VerticalLayout name="host"/>)"));
    window->Build();
    auto tree = std::make_unique<FileTree>();
    tree->SetName("FileTree");
    // Add's result is cast back to FileTree, which is valid because the object moved in is the
    // FileTree made just above. The layout now holds the tree, so the fixture keeps only this
    // plain pointer.
    this->tree = static_cast<FileTree*>(window->Get<Container>("host")->Add(std::move(tree)));
    // Builds disc with children a (which holds b) and c. With a still closed, the visible rows
    // read "disc a c".
    root = Add("disc", nullptr);
    a = Add("a", root);
    b = Add("b", a);
    c = Add("c", root);
    // Lays the rows out so the Pos() values used by the hit and click tests are set.
    window->Relayout();
    // Drops the notes raised while building, so each test's note counts start from zero.
    window->notes.clear();
  }
  // Hands a new node with this text to the tree under parent; a null parent makes it top-level.
  // The returned pointer belongs to the tree.
  TreeNode* Add(const std::string& text, TreeNode* parent) {
    auto node = std::make_unique<TreeNode>();
    node->SetText(text);
    return tree->AddNode(std::move(node), parent);
  }
  // Joins the text of visible rows in row order with single spaces. For example, rows disc, a,
  // hidden b and c give "disc a c"; no visible rows give "".
  std::string Shown() const {
    std::string shown;
    for (int i = 0; i < tree->RowCount(); ++i)
      if (tree->RowAt(i)->IsVisible()) shown += (shown.empty() ? "" : " ") + tree->RowAt(i)->Text();
    return shown;
  }

  std::unique_ptr<TestWindow> window;
  FileTree* tree = nullptr;
  // Non-owning pointers into the tree, set in SetUp.
  TreeNode *root = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(FileTreeTest, FolderButtonExpandsAndSendsItemExpandFromTheButton) {
  EXPECT_EQ(Shown(), "disc a c");
  EXPECT_TRUE(root->FolderButton()->IsSelected());  // top-level nodes start open
  a->FolderButton()->Activate();
  EXPECT_EQ(Shown(), "disc a b c");
  // Only opening a is recorded here, because SetUp cleared the notes; its note carries wParam 1.
  auto expands = window->Notes("itemexpand");
  ASSERT_EQ(expands.size(), 1u);
  EXPECT_EQ(expands[0].wParam, 1u);
  // Closing disc hides every row under it.
  root->FolderButton()->Activate();
  EXPECT_EQ(Shown(), "disc");
  root->FolderButton()->Activate();
  EXPECT_EQ(Shown(), "disc a b c");  // a stayed open underneath
  // Three expand notes in all: a opened, disc closed, disc reopened.
  EXPECT_EQ(window->Notes("itemexpand").size(), 3u);
}

TEST_F(FileTreeTest, TheButtonUnderTheMouseIsTheNodesButton) {
  Rect button = root->FolderButton()->Pos();
  // The point lies a few pixels inside disc's button, so the hit must be the button itself.
  // FromSender then maps that control back to its node.
  Control* hit = window->FindControlAt({button.left + 4, button.top + 4});
  EXPECT_EQ(hit, root->FolderButton());
  EXPECT_EQ(TreeNode::FromSender(hit), root);
  Rect row = c->Pos();
  // A point near the right end of c's row lands on the row, not on a child control.
  EXPECT_EQ(window->FindControlAt({row.right - 5, row.top + 3}), c);
  EXPECT_GT(a->FolderButton()->Pos().left, root->FolderButton()->Pos().left);  // indented
}

TEST_F(FileTreeTest, DoubleClickTogglesTheFolderThenNotifies) {
  // The double click lands inside a's row, near its right edge.
  UiEvent dbl = Ev(UiEvent::Type::kDoubleClick, {a->Pos().right - 5, a->Pos().top + 3});
  a->Event(dbl);
  EXPECT_EQ(Shown(), "disc a b c");
  ASSERT_EQ(window->notes.size() >= 2, true);
  std::vector<std::string> order;
  for (const Note& n : window->notes)
    if (n.type == "itemexpand" || n.type == "itemdbclick") order.push_back(n.type);
  // The expand note must come before the double-click note.
  EXPECT_EQ(order, (std::vector<std::string>{"itemexpand", "itemdbclick"}));
}

TEST_F(FileTreeTest, CheckingANodeChecksItsDescendants) {
  // Checking disc cascades to a, b and c.
  root->CheckBox()->Activate();
  EXPECT_TRUE(a->IsChecked());
  EXPECT_TRUE(b->IsChecked());
  EXPECT_TRUE(c->IsChecked());
  // Unchecking a clears b beneath it but leaves its sibling c checked.
  a->CheckBox()->Activate();
  EXPECT_FALSE(a->IsChecked());
  EXPECT_FALSE(b->IsChecked());
  EXPECT_TRUE(c->IsChecked());
  auto changes = window->Notes("checkboxselectchanged");
  // One note per activation, not one per node that changed.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].wParam, 1u);
  EXPECT_EQ(Add("d", c)->IsChecked(), true);  // a new child takes its parent's state
}

TEST_F(FileTreeTest, ClickSelectsAndRemovalTakesTheSubtree) {
  // The press lands near the right edge of c's row.
  UiEvent down = Ev(UiEvent::Type::kButtonDown, {c->Pos().right - 5, c->Pos().top + 3});
  c->Event(down);
  auto selects = window->Notes("itemselect");
  ASSERT_EQ(selects.size(), 1u);
  // The sender is the name given to the tree in SetUp.
  EXPECT_EQ(selects[0].sender, "FileTree");
  // wParam is a row index, which maps back to c through NodeAt.
  EXPECT_EQ(tree->NodeAt(static_cast<int>(selects[0].wParam)), c);
  // Removing a takes b with it, leaving the two rows disc and c.
  tree->RemoveRow(a);
  EXPECT_EQ(tree->RowCount(), 2);
  EXPECT_EQ(root->ChildCount(), 1);
  EXPECT_EQ(root->Child(0), c);
  EXPECT_EQ(c->ParentNode(), root);
}

TEST(TreeView, NodesOfADescriptionAndStyles) {
  // The style value is itself attribute text, so its quotes are written as &quot; inside the XML
  // attribute.
  TestWindow window(Describe(R"(<Style name="foldernode" value="visiblecheckbtn=&quot;false&quot; inset=&quot;2,0,0,0&quot;"/>
    <TreeView name="t"><TreeNode text="one" visiblecheckbtn="false"/><TreeNode text="two"/></TreeView>)"));
  window.Build();
  auto* tree = window.Get<TreeView>("t");
  ASSERT_EQ(tree->RowCount(), 2);
  // Row 0 hides its check box through its own attribute, not through a style.
  EXPECT_FALSE(tree->NodeAt(0)->CheckBox()->IsVisible());
  auto node = std::make_unique<TreeNode>();
  EXPECT_TRUE(tree->ApplyStyle(*node, "foldernode"));
  // An unknown style name returns false and leaves the node as the earlier style set it.
  EXPECT_FALSE(tree->ApplyStyle(*node, "nosuchstyle"));
  EXPECT_FALSE(node->CheckBox()->IsVisible());
  TreeNode* added = tree->AddNode(std::move(node), tree->NodeAt(1));
  // A child added under "two" (row 1) takes the row after its parent.
  EXPECT_EQ(tree->RowIndex(added), 2);
}

}  // namespace
}  // namespace ziduvo::ui::testing
