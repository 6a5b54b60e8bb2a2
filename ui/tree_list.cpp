/*
 * A tree kept on a flat List. Each TreeListNode owns its children and points to its row, and the
 * rows lie in the list in depth-first order. AddNode inserts each row after its parent's last
 * descendant to keep that order, so SetExpanded and RemoveSubtree can work on one contiguous range
 * of rows. Wheel notches drive SmoothScroll, and a timer calls ScrollTick until the motion ends or
 * reaches an edge.
 */
#include "ui/tree_list.h"

#include <algorithm>

#include "ui/window_impl_base.h"

namespace ziduvo::ui {

TreeList::TreeList() = default;
TreeList::~TreeList() = default;

bool TreeList::RowShown(const TreeListNode* node) const {
  // The root has no row and always counts as shown.
  return node == &root_ || (node->element && node->element->IsVisible());
}

ListImageTextNode* TreeList::LastDescendantRow(TreeListNode* node) const {
  while (!node->children.empty()) node = node->children.back().get();
  return node->element;
}

TreeListNode* TreeList::AddNode(std::unique_ptr<ListImageTextNode> row, TreeListNode* parent) {
  if (!row) return nullptr;
  if (!parent) parent = &root_;
  auto node = std::make_unique<TreeListNode>();
  node->parent = parent;
  node->depth = parent->depth + 1;
  // Only top-level nodes start expanded; deeper nodes start collapsed, so children added to them
  // later start hidden.
  node->expanded = parent == &root_;
  node->text = row->Text();
  node->element = row.get();
  row->SetNode(node.get());
  // Top-level rows keep whatever visibility they already have.
  if (parent != &root_) row->SetVisible(parent->expanded && RowShown(parent));
  ListImageTextNode* last = LastDescendantRow(parent);
  // E.g. a parent at row 3 with descendants at rows 4..5 puts the new row at 6; an empty root
  // gives null and row 0.
  int index = last ? RowIndex(last) + 1 : 0;
  InsertRow(std::move(row), index);
  parent->children.push_back(std::move(node));
  return parent->children.back().get();
}

void TreeList::SetExpanded(TreeListNode* node, bool expanded) {
  if (!node || node == &root_ || node->expanded == expanded) return;
  node->expanded = expanded;
  // Under a hidden node or for a leaf only the flag changes; the rows already match.
  if (!RowShown(node) || node->children.empty()) return;
  int first = RowIndex(node->children.front()->element);
  int last = RowIndex(LastDescendantRow(node));
  if (first < 0 || last < first) return;
  // Rows come in tree order, so a parent's row is settled before its children's.
  for (int i = first; i <= last; ++i) {
    auto* row = dynamic_cast<ListImageTextNode*>(RowAt(i));
    if (!row || !row->Node()) continue;
    const TreeListNode* parent = row->Node()->parent;
    // A row is shown only when its immediate parent is expanded and shown; parents come first in
    // the range, so their visibility is already updated.
    row->SetVisible(parent->expanded && RowShown(parent));
  }
  NeedUpdate();
}

void TreeList::RemoveSubtree(TreeListNode* node) {
  while (!node->children.empty()) RemoveSubtree(node->children.back().get());
  ClearSelection();
  List::RemoveRow(node->element);
  TreeListNode* parent = node->parent;
  // This destroys `node` itself, so nothing may use it after this line.
  std::erase_if(parent->children, [&](const auto& child) { return child.get() == node; });
}

bool TreeList::RemoveRow(ListElement* row) {
  auto* nodeRow = dynamic_cast<ListImageTextNode*>(row);
  // Rows that are not tree rows, or are not in the list, are removed as in a plain list.
  if (!nodeRow || !nodeRow->Node() || RowIndex(row) < 0) return List::RemoveRow(row);
  RemoveSubtree(nodeRow->Node());
  return true;
}

void TreeList::RemoveAllRows() {
  List::RemoveAllRows();
  // The node tree is emptied after the rows; the root itself stays, with depth -1.
  root_.children.clear();
}

bool TreeList::ExpandItem(int index, bool expand) {
  auto* row = dynamic_cast<ListImageTextNode*>(RowAt(index));
  if (!row || !row->Node()) return false;
  SetExpanded(row->Node(), expand);
  return true;
}

void TreeList::Event(UiEvent& event) {
  if (event.type == UiEvent::Type::kWheel && event.wheelDelta != 0) {
    scroller_.Notch(event.wheelDelta > 0 ? SmoothScroll::Direction::kUp : SmoothScroll::Direction::kDown);
    if (manager_) {
      // Killing and setting the timer again restarts its period from the latest notch.
      manager_->KillTimer(this, kScrollTimer);
      manager_->SetTimer(this, kScrollTimer, kScrollPeriodMs);
    }
    // The wheel event ends here; List never handles it.
    return;
  }
  if (event.type == UiEvent::Type::kTimer && event.timerId == kScrollTimer) {
    ScrollTick();
    return;
  }
  List::Event(event);
}

void TreeList::ScrollTick() {
  int step = scroller_.Tick();
  // A positive step scrolls toward the top and is blocked at position 0; a negative one is blocked
  // at the end of the range.
  bool blocked = (step > 0 && ScrollPos() <= 0) || (step < 0 && ScrollPos() >= ScrollRange());
  if (step == 0 || blocked) {
    scroller_.Stop();
    if (manager_) manager_->KillTimer(this, kScrollTimer);
    return;
  }
  // Subtracting the step moves the position up for positive steps and down for negative ones.
  SetScrollPos(ScrollPos() - step);
}

}  // namespace ziduvo::ui
