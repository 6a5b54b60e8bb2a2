/*
 * Runs a list that keeps its rows apart from its ordinary children. Rows are laid out by
 * cumulative height offsets, and only rows within the view get positions, paint and hit tests.
 * Selection is per-row flags plus a count, a current row and an anchor. Mouse events on a row
 * arrive in RowEvent, and keys reach KeyEvent through Event. Both go through ClickRow, SelectRow
 * or SelectRange, which send itemselect and itemclick notifications. Inserting or removing a row
 * shifts the stored indexes so they keep naming the same rows.
 */
#include "ui/list.h"

#include <algorithm>

#include "platform/winsys/messages.h"
#include "platform/winsys/modifier_keys.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

namespace {

// Uses the event's flag or, failing that, the live modifier state from the platform.
bool ShiftHeld(const UiEvent& event) { return event.shift || winsys::CurrentModifierKeys().shift; }
bool ControlHeld(const UiEvent& event) { return event.control || winsys::CurrentModifierKeys().control; }

}  // namespace

List::List() {
  SetAttribute("vscrollbar", "true");
  SetAttribute("bkcolor", "#FFFFFFFF");
}

List::~List() = default;

// --- Rows ---

ListElement* List::RowAt(int index) const {
  // Out-of-range indexes, -1 included, give null, so callers can pass curSel_ unchecked.
  return index >= 0 && index < RowCount() ? rows_[index].get() : nullptr;
}

int List::RowIndex(const ListElement* row) const {
  if (!row) return -1;
  // indexHint is trusted only when that slot holds this very row. A hit in the scan below
  // refreshes it.
  int hint = row->indexHint;
  if (hint >= 0 && hint < RowCount() && rows_[hint].get() == row) return hint;
  // Rows are mostly looked up near the end (appends, tree insertions): search from there.
  for (int i = RowCount() - 1; i >= 0; --i) {
    if (rows_[i].get() == row) {
      row->indexHint = i;
      return i;
    }
  }
  return -1;
}

ListElement* List::AddRow(std::unique_ptr<ListElement> row) { return InsertRow(std::move(row), RowCount()); }

ListElement* List::InsertRow(std::unique_ptr<ListElement> row, int index) {
  if (!row) return nullptr;
  // Example: -5 becomes 0, and any index past the end appends.
  index = std::clamp(index, 0, RowCount());
  ListElement* added = row.get();
  added->indexHint = index;
  rows_.insert(rows_.begin() + index, std::move(row));
  added->Attach(manager_, this);
  // A row that arrives selected is cleared so selectedCount_ matches the flags; AdoptRows then
  // reselects it through the list.
  if (added->IsSelected()) {
    added->SetSelectedState(false);  // selection is the list's to keep
  }
  // Stored indexes at or after the insertion point move down one; -1 stays -1.
  if (curSel_ >= index) ++curSel_;
  if (anchor_ >= index) ++anchor_;
  NeedUpdate();
  return added;
}

void List::ForgetRow(ListElement& row) {
  if (manager_) manager_->ForgetControl(row);
}

bool List::RemoveRow(ListElement* row) {
  int index = RowIndex(row);
  if (index < 0) return false;
  if (row->IsSelected()) --selectedCount_;
  // The manager is told while the row still exists, before erase destroys it.
  ForgetRow(*row);
  rows_.erase(rows_.begin() + index);
  // A removed current row or anchor becomes -1; indexes after it move up one.
  if (curSel_ == index) curSel_ = -1;
  else if (curSel_ > index) --curSel_;
  if (anchor_ == index) anchor_ = -1;
  else if (anchor_ > index) --anchor_;
  NeedUpdate();
  return true;
}

void List::RemoveAllRows() {
  for (auto& row : rows_) ForgetRow(*row);
  rows_.clear();
  curSel_ = anchor_ = -1;
  selectedCount_ = 0;
  SetScrollPos(0);
  NeedUpdate();
}

ListHeader* List::Header() const {
  for (const auto& child : children_)
    if (auto* header = dynamic_cast<ListHeader*>(child.get())) return header;
  return nullptr;
}

int List::ColumnCount() const {
  ListHeader* header = Header();
  return header && header->IsVisible() && header->Count() > 0 ? header->Count() : 1;
}

Rect List::ColumnRect(const Rect& row, int column) const {
  ListHeader* header = Header();
  // Without a visible, non-empty header, column 0 spans the whole row and every other column is
  // empty.
  if (!header || !header->IsVisible() || header->Count() == 0) return column == 0 ? row : Rect{};
  Control* item = header->ItemAt(column);
  if (!item || !item->IsVisible()) return {};
  // A column spans its header item's horizontal extent, clipped to the row.
  return Rect{item->Pos().left, row.top, item->Pos().right, row.bottom}.Intersect(row);
}

// The builder adds rows written in a description as ordinary children; they become rows here.
void List::AdoptRows() {
  for (auto it = children_.begin(); it != children_.end();) {
    if (dynamic_cast<ListElement*>(it->get())) {
      // Ownership moves out of the children vector, and erase then drops the emptied slot and
      // yields the next iterator.
      std::unique_ptr<ListElement> row(static_cast<ListElement*>(it->release()));
      it = children_.erase(it);
      bool selected = row->IsSelected();
      ListElement* added = AddRow(std::move(row));
      // Reselecting through SetRowSelected, without a notification, keeps the count, current row
      // and single-select rule consistent.
      if (selected) SetRowSelected(RowIndex(added), true, false);
    } else {
      ++it;
    }
  }
}

void List::Attach(WindowImplBase* manager, Control* parent) {
  Container::Attach(manager, parent);
  AdoptRows();
  // Rows are attached with the list as parent because AdoptRows took them out of children_.
  for (auto& row : rows_) row->Attach(manager, this);
}

Control* List::Find(const std::function<bool(Control&)>& visit) {
  if (Control* found = Container::Find(visit)) return found;
  for (auto& row : rows_)
    if (Control* found = row->Find(visit)) return found;
  return nullptr;
}

// --- Selection ---

std::vector<int> List::SelectedIndexes() const {
  std::vector<int> selected;
  if (selectedCount_ == 0) return selected;
  for (int i = 0; i < RowCount(); ++i)
    if (rows_[i]->IsSelected()) selected.push_back(i);
  return selected;
}

void List::MarkSelected(int index, bool selected) {
  ListElement* row = RowAt(index);
  // Returns early when the flag already matches, so the count changes only on real transitions.
  if (!row || row->IsSelected() == selected) return;
  row->SetSelectedState(selected);
  selectedCount_ += selected ? 1 : -1;
}

void List::ClearSelection() {
  if (selectedCount_ > 0)
    for (int i = 0; i < RowCount(); ++i) MarkSelected(i, false);
  curSel_ = -1;
}

void List::NotifySelection(int old) {
  if (curSel_ >= 0) EnsureVisible(curSel_);
  // wParam is the new current row (-1 becomes the largest uintptr_t), lParam the previous one.
  SendNotify(notify::kItemSelect, static_cast<uintptr_t>(curSel_), old);
}

bool List::SelectRow(int index, bool notify) {
  if (index < -1 || index >= RowCount()) return false;
  int old = curSel_;
  // alone holds when exactly the target row is selected, or nothing is for -1. With an unchanged
  // current row the call then returns without notifying.
  bool alone = selectedCount_ == (index >= 0 ? 1 : 0) && (index < 0 || rows_[index]->IsSelected());
  if (alone && old == index) return true;
  ClearSelection();
  MarkSelected(index, true);
  curSel_ = index;
  anchor_ = index;
  if (notify) NotifySelection(old);
  return true;
}

bool List::SetRowSelected(int index, bool selected, bool notify) {
  if (index < 0 || index >= RowCount()) return false;
  // In single-select mode, selecting replaces the selection. Deselecting only clears the flag and
  // leaves curSel_.
  if (!multiSelect_) return selected ? SelectRow(index, notify) : (MarkSelected(index, false), true);
  int old = curSel_;
  MarkSelected(index, selected);
  if (selected) curSel_ = index;
  else if (curSel_ == index) curSel_ = -1;
  if (notify) NotifySelection(old);
  return true;
}

bool List::SelectRows(const std::vector<int>& indexes, bool notify) {
  // Several indexes need multi-select, and one bad index rejects the whole call before anything
  // changes.
  if (indexes.size() > 1 && !multiSelect_) return false;
  for (int index : indexes)
    if (index < 0 || index >= RowCount()) return false;
  if (indexes.empty()) return SelectRow(-1, notify);
  int old = curSel_;
  ClearSelection();
  for (int index : indexes) MarkSelected(index, true);
  curSel_ = anchor_ = indexes.back();
  if (notify) NotifySelection(old);
  return true;
}

void List::SelectRange(int from, int to, bool add) {
  if (!add) ClearSelection();
  // Inclusive in either direction: from 7 to 3 marks rows 3 through 7.
  for (int i = std::min(from, to); i <= std::max(from, to); ++i) MarkSelected(i, true);
}

void List::ClickRow(int index, bool shift, bool control) {
  if (index < 0 || index >= RowCount()) return;
  int old = curSel_;
  if (multiSelect_ && shift) {
    // Shift extends from the anchor, which stays put, and adding control keeps the existing
    // selection. With no anchor, the range is just the clicked row.
    SelectRange(anchor_ >= 0 ? anchor_ : index, index, control);
    curSel_ = index;
    NotifySelection(old);
  } else if (multiSelect_ && control) {
    // Control toggles one row and moves the anchor there for a later shift click.
    anchor_ = index;
    SetRowSelected(index, !rows_[index]->IsSelected());
  } else {
    SelectRow(index);
  }
  SendRowNotify(notify::kItemClick, index);
}

bool List::ClickItem(int index) {
  if (index < 0 || index >= RowCount() || !rows_[index]->IsVisible()) return false;
  ClickRow(index);
  return true;
}

void List::EnsureVisible(int index) {
  if (index < 0 || index >= RowCount()) return;
  // offsets_ has RowCount() + 1 entries only after ArrangeChildren has run for the current rows.
  if (static_cast<int>(offsets_.size()) != RowCount() + 1) {
    pendingEnsure_ = index;  // not laid out yet: done after the next layout
    NeedUpdate();
    return;
  }
  Rect view = RowsView();
  int top = offsets_[index], bottom = offsets_[index + 1];
  int scroll = ScrollPos();
  // Scrolls the least distance. Example: a row at 200-220 in a 100-high view at scroll 50 sets the
  // scroll to 220 - 100 = 120.
  if (top < scroll) SetScrollPos(top);
  else if (bottom > scroll + view.Height()) SetScrollPos(bottom - view.Height());
}

void List::SendRowNotify(std::string_view type, int index, intptr_t lParam) {
  SendNotify(type, static_cast<uintptr_t>(index), lParam);
}

// --- Layout and painting ---

AttributeResult List::SetAttribute(std::string_view name, std::string_view value) {
  auto color = [&](Color& field) {
    auto v = ParseColor(value);
    if (!v) return AttributeResult::kBadValue;
    field = *v;
    return AttributeResult::kApplied;
  };
  auto flag = [&](bool& field) {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    field = *v;
    return AttributeResult::kApplied;
  };
  if (name == "multiselect") return flag(multiSelect_);
  if (name == "itemshowhtml") return flag(style_.showHtml);
  if (name == "itemaltbk") return flag(style_.altBk);
  if (name == "itemtextcolor") return color(style_.textColor);
  if (name == "itemselectedtextcolor") return color(style_.selectedTextColor);
  if (name == "itemhottextcolor") return color(style_.hotTextColor);
  if (name == "itembkcolor") return color(style_.bkColor);
  if (name == "itemaltbkcolor") return color(style_.altBkColor);
  if (name == "itemselectedbkcolor") return color(style_.selectedBkColor);
  if (name == "itemhotbkcolor") return color(style_.hotBkColor);
  if (name == "itemlinecolor") return color(style_.lineColor);
  // itemheight must be positive. In this code it only sets the page step in KeyEvent.
  if (name == "itemfont" || name == "itemheight") {
    auto v = ParseInt(value);
    if (!v || (name == "itemheight" && *v <= 0)) return AttributeResult::kBadValue;
    (name == "itemfont" ? style_.font : rowHeight_) = *v;
    return AttributeResult::kApplied;
  }
  if (name == "itemtextpadding") {
    auto v = ParseRect(value);
    if (!v) return AttributeResult::kBadValue;
    style_.textPadding = *v;
    return AttributeResult::kApplied;
  }
  if (name == "itemalign") {
    // The low two bits hold horizontal alignment: 1 centre, 2 right, neither left.
    style_.textFlags &= ~3u;
    if (value == "center") style_.textFlags |= 1;
    else if (value == "right") style_.textFlags |= 2;
    else if (value != "left") return AttributeResult::kBadValue;
    return AttributeResult::kApplied;
  }
  if (name == "header") {
    if (value != "hidden" && value != "true" && value != "false") return AttributeResult::kBadValue;
    // hidden and false hide the header; true shows it.
    if (ListHeader* header = Header()) header->SetVisible(value != "hidden" && value != "false");
    return AttributeResult::kApplied;
  }
  return Container::SetAttribute(name, value);
}

Rect List::RowsView() const {
  Rect view = ContentArea();
  view.top = std::min(view.bottom, view.top + headerHeight_);
  return view;
}

int List::ArrangeChildren(const Rect& area) {
  // The header stays put while the rows scroll.
  headerHeight_ = 0;
  int scroll = ScrollPos();
  if (ListHeader* header = Header(); header && header->IsVisible()) {
    headerHeight_ = header->EstimateSize({area.Width(), area.Height()}).cy;
    // The header is moved down by the scroll offset so it stays at the top while the rows scroll.
    header->SetPos({area.left, area.top + scroll, area.right, area.top + scroll + headerHeight_});
  }
  // offsets_[i] is row i's top measured from the first row, and the last entry is the total
  // height. Rows of 20, 30 and 20 give 0, 20, 50, 70.
  offsets_.resize(rows_.size() + 1);
  offsets_[0] = 0;
  Size available{area.Width(), area.Height()};
  for (size_t i = 0; i < rows_.size(); ++i) offsets_[i + 1] = offsets_[i] + rows_[i]->EstimateSize(available).cy;
  rowsOrigin_ = area.top + headerHeight_;
  Rect view = ContentArea();
  view.top += headerHeight_;
  // Rows from the one at the view's top, up to the first that starts at or below the view's
  // bottom, get positions. firstRow_ and lastRow_ bound painting and hit tests to them.
  firstRow_ = std::max(0, RowAtY(view.top));
  lastRow_ = firstRow_;
  for (int i = firstRow_; i < RowCount() && rowsOrigin_ + offsets_[i] < view.bottom; ++i) {
    rows_[i]->indexHint = i;
    rows_[i]->SetPos({area.left, rowsOrigin_ + offsets_[i], area.right, rowsOrigin_ + offsets_[i + 1]});
    lastRow_ = i + 1;
  }
  return headerHeight_ + offsets_.back();
}

// The row under window y, or -1 (only meaningful for rows with height).
int List::RowAtY(int y) const {
  if (rows_.empty() || offsets_.size() != rows_.size() + 1) return -1;
  int rel = y - rowsOrigin_;
  if (rel < 0) return 0;
  // upper_bound finds the first offset above rel. With offsets 0, 20, 50, 70 and rel 35 it stops
  // at 50, giving row 1.
  auto it = std::upper_bound(offsets_.begin(), offsets_.end(), rel);
  int index = static_cast<int>(it - offsets_.begin()) - 1;
  // Points below the last row map to the last row.
  return std::min(index, RowCount() - 1);
}

void List::SetPos(const Rect& pos) {
  Container::SetPos(pos);
  // A deferred EnsureVisible runs once layout has offsets, and the position is then set again for
  // the scroll it may have changed.
  if (pendingEnsure_ >= 0) {
    int index = pendingEnsure_;
    pendingEnsure_ = -1;
    EnsureVisible(index);
    Container::SetPos(pos);
  }
}

Control* List::FindAt(Point point) {
  if (!IsVisible() || !pos_.Contains(point)) return nullptr;
  if (ListHeader* header = Header(); header && header->IsVisible() && header->Pos().Contains(point))
    return header->FindAt(point);
  if (RowsView().Contains(point)) {
    int index = RowAtY(point.y);
    // Only rows in [firstRow_, lastRow_) from the last layout are hit-tested. Otherwise the list
    // takes the point if it accepts the mouse.
    if (ListElement* row = RowAt(index); row && row->IsVisible() && index >= firstRow_ && index < lastRow_)
      if (Control* hit = row->FindAt(point)) return hit;
  }
  return IsMouseEnabled() ? this : nullptr;
}

void List::Paint(cairo_t* cr, const Rect& dirty) {
  if (pos_.Intersect(dirty).IsEmpty()) return;
  Container::Paint(cr, dirty);
  // Rows are clipped to the view below the header.
  Rect clip = RowsView().Intersect(dirty);
  if (clip.IsEmpty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, clip.left, clip.top, clip.Width(), clip.Height());
  cairo_clip(cr);
  for (int i = firstRow_; i < lastRow_ && i < RowCount(); ++i) {
    ListElement& row = *rows_[i];
    if (row.IsVisible() && !row.Pos().IsEmpty()) row.Paint(cr, clip);
  }
  cairo_restore(cr);
}

// --- Input ---

bool List::RowEvent(ListElement& row, UiEvent& event) {
  using Type = UiEvent::Type;
  int index = RowIndex(&row);
  if (index < 0 || !IsEnabled()) return false;
  switch (event.type) {
    case Type::kMouseEnter:
    case Type::kMouseLeave:
      row.SetHotState(event.type == Type::kMouseEnter);
      return true;
    case Type::kButtonDown:
      // Focus goes to the list, not the row, so keys arrive at List::Event.
      if (manager_ && TakesFocus()) manager_->SetFocus(this);
      ClickRow(index, ShiftHeld(event), ControlHeld(event));
      return true;
    case Type::kDoubleClick:
      SendRowNotify(DoubleClickNotification(), index);
      return true;
    case Type::kContextMenu:
      // Right-clicking an unselected row selects only it first; on a selected row, a multiple
      // selection is kept.
      if (!row.IsSelected()) SelectRow(index);
      SendRowNotify(notify::kMenu, index, winsys::MakePointParam(event.point.x, event.point.y));
      return true;
    case Type::kButtonUp:
    case Type::kMouseMove:
      return true;
    default:
      return false;  // wheel and keys reach the list as the row's parent
  }
}

bool List::KeyEvent(const UiEvent& event) {
  if (event.key == winsys::kKeyApps) {  // the context-menu key: a menu at the current row
    // With no visible current row, the menu point is the centre of the rows' view; wParam is
    // curSel_, possibly -1.
    Rect at = RowAt(curSel_) && RowAt(curSel_)->IsVisible() ? RowAt(curSel_)->Pos() : RowsView();
    Point centre{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
    SendRowNotify(notify::kMenu, curSel_, winsys::MakePointParam(centre.x, centre.y));
    return true;
  }
  // The page is the number of whole rowHeight_ rows in the view, at least 1: a 100 px view with 20
  // px rows pages by 5.
  int page = std::max(1, RowsView().Height() / std::max(1, rowHeight_));
  int target = curSel_;
  switch (event.key) {
    // With no current row, both Up and Down land on row 0.
    case winsys::kKeyUp: target = curSel_ < 0 ? 0 : curSel_ - 1; break;
    case winsys::kKeyDown: target = curSel_ + 1; break;
    case winsys::kKeyHome: target = 0; break;
    case winsys::kKeyEnd: target = RowCount() - 1; break;
    case winsys::kKeyPageUp: target = curSel_ - page; break;
    case winsys::kKeyPageDown: target = curSel_ + page; break;
    default: return false;
  }
  // Event calls this only when rows exist, so the range 0 to RowCount() - 1 is never inverted.
  target = std::clamp(target, 0, RowCount() - 1);
  // Hidden rows (collapsed tree branches) are stepped over in the direction of travel.
  int step = target < curSel_ ? -1 : 1;
  while (target >= 0 && target < RowCount() && !rows_[target]->IsVisible()) target += step;
  // If hidden rows run to the edge, the key is consumed and the selection stays.
  if (target < 0 || target >= RowCount()) return true;
  if (multiSelect_ && ShiftHeld(event)) {
    int old = curSel_;
    // Shift replaces the selection with the range from the anchor, which does not move.
    SelectRange(anchor_ >= 0 ? anchor_ : target, target, false);
    curSel_ = target;
    NotifySelection(old);
  } else {
    SelectRow(target);
  }
  return true;
}

void List::Event(UiEvent& event) {
  using Type = UiEvent::Type;
  if (event.type == Type::kKeyDown && RowCount() > 0 && KeyEvent(event)) return;
  if (event.type == Type::kContextMenu) {
    // A context menu over no row sends menu with row -1 and the point packed in lParam.
    SendRowNotify(notify::kMenu, -1, winsys::MakePointParam(event.point.x, event.point.y));
    return;
  }
  Container::Event(event);
}

}  // namespace ziduvo::ui
