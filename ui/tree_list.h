#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/list.h"
#include "ui/smooth_scroll.h"

// A list whose rows form a tree: every row that is a ListImageTextNode hangs on a node of a
// hidden root. Rows under a collapsed node, or under a hidden row, are hidden. The mouse wheel
// scrolls smoothly (smooth_scroll.h).
namespace ziduvo::ui {

class ListImageTextNode;

struct TreeListNode {
  TreeListNode* parent = nullptr;
  int depth = -1;          // the hidden root: -1
  bool expanded = false;   // children of the root start expanded
  std::string text;
  ListImageTextNode* element = nullptr;
  std::vector<std::unique_ptr<TreeListNode>> children;
};

// A row with an image and text per column that belongs to a node of a TreeList.
class ListImageTextNode : public ListElement {
 public:
  std::string_view ClassName() const override { return "ListImageTextNodeUI"; }
  TreeListNode* Node() const { return node_; }
  void SetNode(TreeListNode* node) { node_ = node; }

 private:
  TreeListNode* node_ = nullptr;
};

class TreeList : public List {
 public:
  TreeList();
  ~TreeList() override;
  std::string_view ClassName() const override { return "TreeListUI"; }

  TreeListNode* Root() { return &root_; }
  // Adds `row` under `parent` (the root when null), right after the parent's last descendant,
  // hidden unless the parent is expanded and shown. Returns the row's node.
  TreeListNode* AddNode(std::unique_ptr<ListImageTextNode> row, TreeListNode* parent = nullptr);
  // Shows or hides the descendants of `node` to match; no effect on the root or when unchanged.
  void SetExpanded(TreeListNode* node, bool expanded);
  // A node row goes with all of its descendants; other rows as in a plain list.
  bool RemoveRow(ListElement* row) override;
  void RemoveAllRows() override;

  void Event(UiEvent& event) override;
  bool ExpandItem(int index, bool expand) override;
  SmoothScroll& Scroller() { return scroller_; }

  static constexpr uintptr_t kScrollTimer = 10;
  static constexpr unsigned kScrollPeriodMs = 50;

 protected:
  // The last row of `node`'s subtree (its own row when it has no children), null for an empty root.
  ListImageTextNode* LastDescendantRow(TreeListNode* node) const;
  void RemoveSubtree(TreeListNode* node);

 private:
  bool RowShown(const TreeListNode* node) const;
  void ScrollTick();

  TreeListNode root_;
  SmoothScroll scroller_;
};

using CListImageTextNodeUI = ListImageTextNode;

}  // namespace ziduvo::ui
