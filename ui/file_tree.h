#pragma once
#include "ui/tree_view.h"

// The browse-source tree of the extractor page: a tree view whose double click on a node
// toggles the node's folder button (which expands or collapses it and sends "itemexpand")
// before "itemdbclick" goes out.
namespace ziduvo::ui {

class FileTree : public TreeView {
 public:
  std::string_view ClassName() const override { return "FileTreeUI"; }
  bool RowEvent(ListElement& row, UiEvent& event) override;
};

using CFileTreeUI = FileTree;

}  // namespace ziduvo::ui
