/*
 * Double-clicking a tree node first activates its visible folder button, then the usual tree-view
 * row handling runs.
 */
#include "ui/file_tree.h"

namespace ziduvo::ui {

bool FileTree::RowEvent(ListElement& row, UiEvent& event) {
  auto* node = dynamic_cast<TreeNode*>(&row);
  if (event.type == UiEvent::Type::kDoubleClick && node && node->FolderButton()->IsVisible())
    node->FolderButton()->Activate();
  return TreeView::RowEvent(row, event);
}

}  // namespace ziduvo::ui
