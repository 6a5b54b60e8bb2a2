#pragma once
#include <memory>
#include <string>

#include "ui/option.h"
#include "ui/tree_list.h"

// A tree of nodes, each a row with indentation, a folder button, a check box and its text.
// The folder button expands or collapses the node and sends "itemexpand" (sender: the button);
// the check box checks the node and all of its descendants and the tree sends
// "checkboxselectchanged" (wParam the row). A click on a row sends "itemselect" from the tree,
// a double click "itemdbclick".
namespace ziduvo::ui {

class TreeNode;
class TreeView;

// The folder button and the check box of a node: an option that draws a plain glyph when the
// skin gives it no images.
class TreeNodeButton : public Option {
 public:
  enum class Kind { kFolder, kCheck };
  explicit TreeNodeButton(Kind kind) : kind_(kind) {}
  std::string_view ClassName() const override { return "CheckBoxUI"; }
  TreeNode* Node() const;

 protected:
  void PaintStatusImage(cairo_t* cr) override;

 private:
  Kind kind_;
};

class TreeNode : public ListImageTextNode {
 public:
  TreeNode();
  ~TreeNode() override;
  std::string_view ClassName() const override { return "TreeNodeUI"; }

  TreeNodeButton* FolderButton() const { return folder_.get(); }
  TreeNodeButton* CheckBox() const { return check_.get(); }
  TreeView* Tree() const;
  TreeNode* ParentNode() const;
  int ChildCount() const { return Node() ? static_cast<int>(Node()->children.size()) : 0; }
  TreeNode* Child(int index) const;
  bool IsExpanded() const { return Node() && Node()->expanded; }
  bool IsChecked() const { return check_->IsSelected(); }
  // Checks or clears this node and every node below it.
  void SetChecked(bool checked);
  // The node a notification's sender belongs to: the node itself or one of its buttons.
  static TreeNode* FromSender(Control* sender);

  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  void Attach(WindowImplBase* manager, Control* parent) override;
  void SetPos(const Rect& pos) override;
  Control* FindAt(Point point) override;
  Control* Find(const std::function<bool(Control&)>& visit) override;

 protected:
  void PaintText(cairo_t* cr) override;

 private:
  Rect TextRect() const;
  int IndentLeft() const;

  std::unique_ptr<TreeNodeButton> folder_;
  std::unique_ptr<TreeNodeButton> check_;
  Rect inset_;
  int indent_ = 16;
};

class TreeView : public TreeList {
 public:
  TreeView();
  std::string_view ClassName() const override { return "TreeViewUI"; }

  // Adds `node` under `parent` (top level when null); its folder button shows its state.
  TreeNode* AddNode(std::unique_ptr<TreeNode> node, TreeNode* parent = nullptr);
  void SetNodeExpanded(TreeNode* node, bool expanded);
  TreeNode* NodeAt(int index) const;
  // Applies a Style of the window's description to `control`; false when there is no such style.
  bool ApplyStyle(Control& control, std::string_view style) const;

  void Attach(WindowImplBase* manager, Control* parent) override;
  // As the node's folder button would: a change sends "itemexpand".
  bool ExpandItem(int index, bool expand) override;
  bool RowEvent(ListElement& row, UiEvent& event) override;
  // Called by a node's buttons when their state changes.
  virtual void FolderChanged(TreeNode& node);
  virtual void CheckChanged(TreeNode& node);

 protected:
  std::string_view DoubleClickNotification() const override { return notify::kItemDbClick; }

 private:
  void AdoptNodes();
};

}  // namespace ziduvo::ui
