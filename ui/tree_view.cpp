/*
 * A tree view built on TreeList. Each TreeNode row carries a folder button and a check box, both
 * TreeNodeButton options whose select changes call back into the TreeView. A folder change expands
 * or collapses the node and sends "itemexpand"; a check change passes the state to every
 * descendant and sends a row notification. TreeNode children declared in the skin are moved into
 * the tree before the list attaches. Each row lays out its visible buttons left to right after its
 * indentation, and its text starts after the last of them.
 */
#include "ui/tree_view.h"

#include "ui/text_painter.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

namespace {
constexpr int kButtonSize = 16;
}  // namespace

// --- TreeNodeButton ---

TreeNode* TreeNodeButton::Node() const { return dynamic_cast<TreeNode*>(Parent()); }

// A button with a state image paints that image; otherwise a shape is drawn around the button's
// centre.
void TreeNodeButton::PaintStatusImage(cairo_t* cr) {
  if (!StateImage().empty()) {
    Option::PaintStatusImage(cr);
    return;
  }
  double cx = pos_.left + pos_.Width() / 2.0, cy = pos_.top + pos_.Height() / 2.0;
  SetSourceColor(cr, IsHot() ? 0xFF3C7BD8 : 0xFF5A6B82);
  // A folder that is selected (expanded) shows a downward triangle, otherwise a triangle pointing
  // right.
  if (kind_ == Kind::kFolder) {
    if (IsSelected()) {
      cairo_move_to(cr, cx - 4, cy - 2);
      cairo_line_to(cr, cx + 4, cy - 2);
      cairo_line_to(cr, cx, cy + 3);
    } else {
      cairo_move_to(cr, cx - 2, cy - 4);
      cairo_line_to(cr, cx + 3, cy);
      cairo_line_to(cr, cx - 2, cy + 4);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    return;
  }
  cairo_set_line_width(cr, 1);
  // The half-pixel offsets put the 1-pixel stroke on pixel centres: a 16-pixel button at 0 has
  // centre 8 and a box from 2.5 to 13.5.
  cairo_rectangle(cr, cx - 5.5, cy - 5.5, 11, 11);
  cairo_stroke(cr);
  // A checked box adds a tick drawn with a 2-pixel line.
  if (IsSelected()) {
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, cx - 3, cy);
    cairo_line_to(cr, cx - 1, cy + 2.5);
    cairo_line_to(cr, cx + 3.5, cy - 3);
    cairo_stroke(cr);
  }
}

// --- TreeNode ---

TreeNode::TreeNode()
    : folder_(std::make_unique<TreeNodeButton>(TreeNodeButton::Kind::kFolder)),
      check_(std::make_unique<TreeNodeButton>(TreeNodeButton::Kind::kCheck)) {
  for (TreeNodeButton* button : {folder_.get(), check_.get()}) {
    button->SetFixedWidth(kButtonSize);
    button->SetFixedHeight(kButtonSize);
    // Select changes made with notify off never reach this handler, which is why SetChecked and
    // AddNode set the buttons silently.
    button->OnNotify([this, button](TNotifyUI& msg) {
      // A node that is not yet in a TreeView ignores the change.
      if (msg.type != notify::kSelectChanged || !Tree()) return;
      if (button == folder_.get()) Tree()->FolderChanged(*this);
      else Tree()->CheckChanged(*this);
    });
  }
}

TreeNode::~TreeNode() = default;

TreeView* TreeNode::Tree() const { return dynamic_cast<TreeView*>(Owner()); }

TreeNode* TreeNode::ParentNode() const {
  if (!Node() || !Node()->parent) return nullptr;
  // The root's element is null, so a top-level node has no parent node.
  return dynamic_cast<TreeNode*>(Node()->parent->element);
}

TreeNode* TreeNode::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  // The index follows the node's children in tree order, not row indexes in the list.
  return dynamic_cast<TreeNode*>(Node()->children[index]->element);
}

void TreeNode::SetChecked(bool checked) {
  // Set silently so the cascade sends no notification per node; the state goes down the whole
  // subtree, and parents are left unchanged.
  check_->Selected(checked, false);
  for (int i = 0; i < ChildCount(); ++i)
    if (TreeNode* child = Child(i)) child->SetChecked(checked);
}

TreeNode* TreeNode::FromSender(Control* sender) {
  // Notifications may come from the row itself or from one of its buttons.
  if (auto* node = dynamic_cast<TreeNode*>(sender)) return node;
  if (auto* button = dynamic_cast<TreeNodeButton*>(sender)) return button->Node();
  return nullptr;
}

AttributeResult TreeNode::SetAttribute(std::string_view name, std::string_view value) {
  // The value is a list of attributes for the folder or check button; the first bad one fails the
  // whole value, and those before it stay applied.
  if (name == "folderattr" || name == "checkboxattr") {
    auto list = ParseAttributeList(value);
    if (!list) return AttributeResult::kBadValue;
    TreeNodeButton& button = name == "folderattr" ? *folder_ : *check_;
    for (const auto& [key, v] : *list)
      if (button.SetAttribute(key, v) == AttributeResult::kBadValue) return AttributeResult::kBadValue;
    return AttributeResult::kApplied;
  }
  if (name == "visiblefolderbtn" || name == "visiblecheckbtn") {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    (name == "visiblefolderbtn" ? *folder_ : *check_).SetVisible(*v);
    return AttributeResult::kApplied;
  }
  if (name == "inset") {
    auto v = ParseRect(value);
    if (!v) return AttributeResult::kBadValue;
    inset_ = *v;
    return AttributeResult::kApplied;
  }
  if (name == "indent") {
    auto v = ParseInt(value);
    // A negative indent is rejected.
    if (!v || *v < 0) return AttributeResult::kBadValue;
    indent_ = *v;
    return AttributeResult::kApplied;
  }
  // Accepted and ignored, so skins that set them still load.
  if (name == "itemattr" || name == "horizattr" || name == "dotlineattr") return AttributeResult::kApplied;
  return ListImageTextNode::SetAttribute(name, value);
}

void TreeNode::Attach(WindowImplBase* manager, Control* parent) {
  ListImageTextNode::Attach(manager, parent);
  // The buttons are attached with this node as their parent, the control that TreeNodeButton::Node
  // casts.
  folder_->Attach(manager, this);
  check_->Attach(manager, this);
}

int TreeNode::IndentLeft() const {
  // Top-level nodes have depth 0 and no indent; e.g. depth 2, indent 10 and inset.left 4 give
  // pos.left + 24.
  int depth = Node() ? std::max(0, Node()->depth) : 0;
  return pos_.left + inset_.left + depth * indent_;
}

void TreeNode::SetPos(const Rect& pos) {
  ListImageTextNode::SetPos(pos);
  int x = IndentLeft();
  for (TreeNodeButton* button : {folder_.get(), check_.get()}) {
    Size size = button->EstimateSize({pos.Width(), pos.Height()});
    // An estimated size of 0 falls back to 16 pixels.
    int width = size.cx > 0 ? size.cx : kButtonSize, height = size.cy > 0 ? size.cy : kButtonSize;
    const Rect& pad = button->Padding();
    int top = pos.top + (pos.Height() - height) / 2;
    button->SetPos({x + pad.left, top, x + pad.left + width, top + height});
    // Hidden buttons still get a position but take no room; e.g. x 20, no padding and width 16 put
    // the folder at 20..36 and move x to 38.
    if (button->IsVisible()) x += pad.left + width + pad.right + 2;
  }
}

Rect TreeNode::TextRect() const {
  int left = IndentLeft();
  for (const TreeNodeButton* button : {folder_.get(), check_.get()})
    if (button->IsVisible()) left = button->Pos().right + button->Padding().right + 2;
  return {left, pos_.top + inset_.top, pos_.right - inset_.right, pos_.bottom - inset_.bottom};
}

Control* TreeNode::FindAt(Point point) {
  if (!IsVisible() || !pos_.Contains(point)) return nullptr;
  // The buttons are tested before the row, so clicks on them go to the button.
  for (TreeNodeButton* button : {folder_.get(), check_.get()})
    if (button->IsVisible() && button->Pos().Contains(point)) return button;
  return ListImageTextNode::FindAt(point);
}

// The buttons count as part of the node when the window forgets a removed row.
Control* TreeNode::Find(const std::function<bool(Control&)>& visit) {
  if (Control* found = ListImageTextNode::Find(visit)) return found;
  if (Control* found = folder_->Find(visit)) return found;
  return check_->Find(visit);
}

void TreeNode::PaintText(cairo_t* cr) {
  for (TreeNodeButton* button : {folder_.get(), check_.get()})
    if (button->IsVisible()) button->Paint(cr, pos_);
  Rect text = TextRect();
  // Only column 0 is painted, and it gets the indented rectangle.
  if (!text.IsEmpty()) PaintCell(cr, 0, text);
}

// --- TreeView ---

TreeView::TreeView() { SetAttribute("itemtextpadding", "2,0,4,0"); }

TreeNode* TreeView::AddNode(std::unique_ptr<TreeNode> node, TreeNode* parent) {
  if (!node) return nullptr;
  TreeNode* added = node.get();
  // A null parent puts the node under the hidden root.
  TreeListNode* record = TreeList::AddNode(std::move(node), parent ? parent->Node() : nullptr);
  if (!record) return nullptr;
  // The folder button starts matching the node's expanded flag, which is true only for top-level
  // nodes; silent, so FolderChanged is not called.
  added->FolderButton()->Selected(record->expanded, false);
  // A child takes the check state of its parent.
  if (parent) added->SetChecked(parent->IsChecked());
  return added;
}

void TreeView::SetNodeExpanded(TreeNode* node, bool expanded) {
  if (!node || !node->Node()) return;
  // The button is set silently and the tree updated directly, so FolderChanged does not run as
  // well.
  node->FolderButton()->Selected(expanded, false);
  SetExpanded(node->Node(), expanded);
}

TreeNode* TreeView::NodeAt(int index) const { return dynamic_cast<TreeNode*>(RowAt(index)); }

bool TreeView::ApplyStyle(Control& control, std::string_view style) const {
  if (!manager_) return false;
  const auto& styles = manager_->Resources().styles;
  auto it = styles.find(std::string(style));
  if (it == styles.end()) return false;
  // Each attribute of the style is applied in order; the result of each SetAttribute is not looked
  // at.
  for (const auto& [name, value] : it->second) control.SetAttribute(name, value);
  return true;
}

void TreeView::FolderChanged(TreeNode& node) {
  SetExpanded(node.Node(), node.FolderButton()->IsSelected());
  if (manager_) manager_->SendNotify(node.FolderButton(), notify::kItemExpand, RowIndex(&node));
}

void TreeView::CheckChanged(TreeNode& node) {
  // SetChecked sets this node's own box again, silently, then cascades to the descendants.
  node.SetChecked(node.CheckBox()->IsSelected());
  SendRowNotify(notify::kCheckBoxSelectChanged, RowIndex(&node));
}

bool TreeView::ExpandItem(int index, bool expand) {
  TreeNode* node = NodeAt(index);
  if (!node) return false;
  // Activating the button, instead of calling SetExpanded, lets the change come back through its
  // select-changed handler, so FolderChanged both expands and notifies.
  if (node->FolderButton()->IsSelected() != expand) node->FolderButton()->Activate();
  return true;
}

void TreeView::AdoptNodes() {
  for (auto it = children_.begin(); it != children_.end();) {
    if (dynamic_cast<TreeNode*>(it->get())) {
      // Ownership moves from children_ to the tree; erasing the now-empty slot keeps the iterator
      // valid and the order of the remaining children unchanged.
      std::unique_ptr<TreeNode> node(static_cast<TreeNode*>(it->release()));
      it = children_.erase(it);
      AddNode(std::move(node));
    } else {
      ++it;
    }
  }
}

void TreeView::Attach(WindowImplBase* manager, Control* parent) {
  // The skin's nodes become tree rows before the list attaches.
  AdoptNodes();
  TreeList::Attach(manager, parent);
}

bool TreeView::RowEvent(ListElement& row, UiEvent& event) { return TreeList::RowEvent(row, event); }

}  // namespace ziduvo::ui
