/*
 * Containers own their children and give each the window manager and themselves as parent. SetPos
 * lays the flow children out through the subclass's ArrangeChildren. It shifts the area up by the
 * scroll position and arranges again when the scroll bar appears or disappears or the position
 * must be clamped. Floating children are then placed at their offsets. Paint clips flow children
 * to the inset area, draws floats over them and the scroll bar last. VerticalLayout and
 * HorizontalLayout share ArrangeLine; TabLayout lays every child over the same area but keeps only
 * the selected one visible.
 */
#include "ui/container.h"

#include <algorithm>

#include "ui/text_painter.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

namespace {
constexpr int kScrollBarWidth = 8;
// Pixels scrolled per wheel notch of 120 delta units.
constexpr int kWheelStep = 40;
}  // namespace

Control* Container::Add(std::unique_ptr<Control> child) {
  // The raw pointer is taken before the move empties `child`; it stays owned by the container.
  Control* added = child.get();
  children_.push_back(std::move(child));
  added->Attach(manager_, this);
  NeedUpdate();
  return added;
}

bool Container::Remove(Control* child) {
  // Only direct children are matched; grandchildren return false.
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  if (it == children_.end()) return false;
  // The manager forgets the child before erase destroys it, so the window keeps no pointer to a
  // freed control.
  if (manager_) manager_->ForgetControl(*child);
  children_.erase(it);
  NeedUpdate();
  return true;
}

void Container::RemoveAll() {
  // Every child is forgotten by the manager before clear destroys them all.
  for (auto& child : children_)
    if (manager_) manager_->ForgetControl(*child);
  children_.clear();
  NeedUpdate();
}

Control* Container::ItemAt(int index) const {
  return index >= 0 && index < Count() ? children_[index].get() : nullptr;
}

int Container::IndexOf(const Control* child) const {
  for (int i = 0; i < Count(); ++i)
    if (children_[i].get() == child) return i;
  return -1;
}

void Container::SetScrollPos(int pos) {
  // The range comes from the last layout; an unchanged position skips the relayout request.
  pos = std::clamp(pos, 0, ScrollRange());
  if (pos == scrollPos_) return;
  scrollPos_ = pos;
  NeedUpdate();
}

void Container::Attach(WindowImplBase* manager, Control* parent) {
  Control::Attach(manager, parent);
  // Recursion gives the whole subtree the same manager, with each child's parent set to this
  // container.
  for (auto& child : children_) child->Attach(manager, this);
}

Control* Container::Find(const std::function<bool(Control&)>& visit) {
  if (visit(*this)) return this;
  for (auto& child : children_)
    if (Control* found = child->Find(visit)) return found;
  return nullptr;
}

Control* Container::FindAt(Point point) {
  // An invisible container, or a point outside it, hides the whole subtree from hit tests, even
  // children placed outside its bounds.
  if (!IsVisible() || !pos_.Contains(point)) return nullptr;
  // Floats paint over the flow, and later children over earlier ones: search top first.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
      if ((*it)->IsFloat() != (pass == 0)) continue;
      if (Control* found = (*it)->FindAt(point)) return found;
    }
  }
  return IsMouseEnabled() ? this : nullptr;
}

Rect Container::ContentArea() const {
  Rect area = pos_.Deflated(inset_);
  // contentHeight_ is from the previous layout, so the bar's width is taken only while that
  // content overflowed.
  if (vScrollBar_ && contentHeight_ > area.Height()) area.right -= kScrollBarWidth;
  return area;
}

void Container::SetPos(const Rect& pos) {
  Control::SetPos(pos);
  Rect area = ContentArea();
  // Moving the top up by the scroll offset places children in scrolled coordinates: at offset 30
  // the first child starts 30 pixels above the view.
  area.top -= scrollPos_;
  int content = ArrangeChildren(area);
  // hadBar uses the previous content height and hasBar the new one. Example: view 100, content
  // going from 80 to 150 makes the bar appear, the width shrinks by 8 and the children are
  // arranged again.
  bool hadBar = vScrollBar_ && contentHeight_ > ViewHeight();
  contentHeight_ = content;
  bool hasBar = vScrollBar_ && contentHeight_ > ViewHeight();
  if (hadBar != hasBar) {  // the bar takes width from the content: arrange once more
    area = ContentArea();
    area.top -= scrollPos_;
    ArrangeChildren(area);
  }
  // Content that shrank can leave the offset past the end: offset 120 with content 150 in a 100
  // view clamps to 50 and rearranges.
  int clamped = std::clamp(scrollPos_, 0, ScrollRange());
  if (clamped != scrollPos_) {
    scrollPos_ = clamped;
    area = ContentArea();
    area.top -= scrollPos_;
    ArrangeChildren(area);
  }
  ArrangeFloats();
}

void Container::ArrangeFloats() {
  // Floats are placed from the container's outer corner, ignoring inset and scroll. A missing size
  // stretches to the edge: offset (10,5) in a 200-wide container with no width gives width 190.
  for (auto& child : children_) {
    if (!child->IsFloat() || !child->IsVisible()) continue;
    Point at = child->FloatOffset();
    Size size = child->EstimateSize({pos_.Width(), pos_.Height()});
    int left = pos_.left + at.x, top = pos_.top + at.y;
    int width = size.cx > 0 ? size.cx : pos_.right - left;
    int height = size.cy > 0 ? size.cy : pos_.bottom - top;
    child->SetPos({left, top, left + width, top + height});
  }
}

AttributeResult Container::SetAttribute(std::string_view name, std::string_view value) {
  if (name == "inset") {
    auto rect = ParseRect(value);
    if (!rect) return AttributeResult::kBadValue;
    inset_ = *rect;
  } else if (name == "childpadding") {
    auto v = ParseInt(value);
    if (!v) return AttributeResult::kBadValue;
    childPadding_ = *v;
  } else if (name == "vscrollbar") {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    vScrollBar_ = *v;
  } else if (name == "hscrollbar") {
    // hscrollbar is checked for form only and then accepted without changing anything.
    if (!ParseBool(value)) return AttributeResult::kBadValue;
  } else {
    return Control::SetAttribute(name, value);
  }
  return AttributeResult::kApplied;
}

void Container::Paint(cairo_t* cr, const Rect& dirty) {
  Rect visible = pos_.Intersect(dirty);
  if (visible.IsEmpty()) return;
  Control::Paint(cr, dirty);
  cairo_save(cr);
  Rect clip = pos_.Deflated(inset_).Intersect(dirty);
  cairo_rectangle(cr, clip.left, clip.top, clip.Width(), clip.Height());
  cairo_clip(cr);
  // Flow children paint inside the clip of the inset area intersected with the dirty rectangle.
  for (auto& child : children_)
    if (child->IsVisible() && !child->IsFloat()) child->Paint(cr, clip);
  cairo_restore(cr);
  // Floats paint after the clip is lifted, so they may cover the inset and sit over the flow
  // children.
  for (auto& child : children_)
    if (child->IsVisible() && child->IsFloat()) child->Paint(cr, visible);
  if (vScrollBar_ && ScrollRange() > 0) PaintScrollBar(cr);
}

void Container::PaintScrollBar(cairo_t* cr) {
  Rect view = pos_.Deflated(inset_);
  double trackHeight = view.Height();
  // The thumb is the view's share of the content, at least 24: view 100 with content 400 gives 25;
  // content 1000 would give 10, raised to 24.
  double thumbHeight = std::max(24.0, trackHeight * view.Height() / contentHeight_);
  // Callers only paint with ScrollRange() > 0, so the division is defined. Example: range 300,
  // position 150, thumb 25 puts the thumb at top + 37.5.
  double thumbTop = view.top + (trackHeight - thumbHeight) * scrollPos_ / ScrollRange();
  SetSourceColor(cr, 0x18000000);
  cairo_rectangle(cr, view.right - kScrollBarWidth, view.top, kScrollBarWidth, trackHeight);
  cairo_fill(cr);
  SetSourceColor(cr, 0x80707A88);
  RoundedRectanglePath(cr, view.right - kScrollBarWidth + 1, thumbTop + 1, kScrollBarWidth - 2, thumbHeight - 2, 3,
                       3);
  cairo_fill(cr);
}

void Container::Event(UiEvent& event) {
  if (event.type == UiEvent::Type::kWheel && vScrollBar_ && ScrollRange() > 0) {
    // Integer division counts whole notches: delta 240 scrolls up 80 pixels, and a delta under 120
    // moves nothing. Wheel events are consumed only when this container can scroll; otherwise
    // Control::Event passes them on.
    SetScrollPos(scrollPos_ - event.wheelDelta / 120 * kWheelStep);
    return;
  }
  Control::Event(event);
}

int ArrangeLine(std::vector<std::unique_ptr<Control>>& children, const Rect& area, bool vertical, int childPadding) {
  // Along the line: "main"; across it: "cross".
  auto mainOf = [&](Size s) { return vertical ? s.cy : s.cx; };
  auto leadPad = [&](const Control& c) { return vertical ? c.Padding().top : c.Padding().left; };
  auto trailPad = [&](const Control& c) { return vertical ? c.Padding().bottom : c.Padding().right; };
  auto minMain = [&](const Control& c) { return vertical ? c.MinHeight() : c.MinWidth(); };
  auto maxMain = [&](const Control& c) { return vertical ? c.MaxHeight() : c.MaxWidth(); };
  int mainSpace = vertical ? area.Height() : area.Width();
  int crossSpace = vertical ? area.Width() : area.Height();

  std::vector<Control*> line;
  std::vector<int> sizes;
  int fixedTotal = 0, stretchCount = 0;
  for (auto& child : children) {
    if (!child->IsVisible() || child->IsFloat()) continue;
    int size = mainOf(child->EstimateSize({area.Width(), area.Height()}));
    // Clamping to max(min, max) lets the minimum win when the maximum is smaller; a size of 0
    // stays 0 here and marks a stretch child.
    if (size > 0) size = std::clamp(size, minMain(*child), std::max(minMain(*child), maxMain(*child)));
    else ++stretchCount;
    fixedTotal += size + leadPad(*child) + trailPad(*child);
    line.push_back(child.get());
    sizes.push_back(size);
  }
  if (line.empty()) return 0;
  fixedTotal += childPadding * (static_cast<int>(line.size()) - 1);
  // When fixed sizes overflow the line, the leftover is 0 and stretch children fall back to their
  // minimum.
  int remaining = std::max(0, mainSpace - fixedTotal);
  int at = vertical ? area.top : area.left;
  int start = at;
  for (size_t i = 0; i < line.size(); ++i) {
    Control& c = *line[i];
    int size = sizes[i];
    if (size == 0) {
      // Example: 100 left over for three stretch children gives 33, then 67 / 2 = 33, then the
      // last takes 34. A clamp on one child changes what the rest share.
      size = remaining / stretchCount;
      if (stretchCount == 1) size = remaining;  // the last one takes the rounding
      size = std::clamp(size, minMain(c), std::max(minMain(c), maxMain(c)));
      remaining -= size;
      --stretchCount;
    }
    Size estimate = c.EstimateSize({area.Width(), area.Height()});
    const Rect& pad = c.Padding();
    int crossLead = vertical ? pad.left : pad.top;
    int crossTrail = vertical ? pad.right : pad.bottom;
    int cross = vertical ? estimate.cx : estimate.cy;
    // An estimate of 0 across the line fills the line's width or height less the child's cross
    // paddings.
    if (cross <= 0) cross = crossSpace - crossLead - crossTrail;
    int crossMin = vertical ? c.MinWidth() : c.MinHeight();
    int crossMax = vertical ? c.MaxWidth() : c.MaxHeight();
    cross = std::clamp(cross, crossMin, std::max(crossMin, crossMax));
    at += leadPad(c);
    if (vertical) c.SetPos({area.left + crossLead, at, area.left + crossLead + cross, at + size});
    else c.SetPos({at, area.top + crossLead, at + size, area.top + crossLead + cross});
    at += size + trailPad(c) + childPadding;
  }
  // The extent runs from the line's start to the last child's trailing padding: children of 30 and
  // 40 with child padding 5 give 75.
  return at - childPadding - start;
}

int VerticalLayout::ArrangeChildren(const Rect& area) { return ArrangeLine(children_, area, true, ChildPadding()); }

int HorizontalLayout::ArrangeChildren(const Rect& area) {
  // The area's height is reported instead of the children's, so with no scroll offset the content
  // equals the view and the range is 0.
  ArrangeLine(children_, area, false, ChildPadding());
  return area.Height();
}

bool TabLayout::SelectItem(int index) {
  if (index < 0 || index >= Count()) return false;
  int old = selected_;
  selected_ = index;
  ShowSelected();
  // Selecting the current page again still reapplies visibility but sends no notification; a
  // change sends the new index and the old one.
  if (old != index && manager_) manager_->SendNotify(this, notify::kTabSelect, index, old);
  return true;
}

void TabLayout::ShowSelected() {
  for (int i = 0; i < Count(); ++i) children_[i]->SetVisible(i == selected_);
  NeedUpdate();
}

void TabLayout::Attach(WindowImplBase* manager, Control* parent) {
  Container::Attach(manager, parent);
  // selectedid is only checked to be non-negative, so an index past the last child falls back to
  // the first page here.
  if (selected_ >= Count()) selected_ = 0;
  for (int i = 0; i < Count(); ++i) children_[i]->SetVisible(i == selected_);
}

AttributeResult TabLayout::SetAttribute(std::string_view name, std::string_view value) {
  if (name == "selectedid") {
    auto v = ParseInt(value);
    if (!v || *v < 0) return AttributeResult::kBadValue;
    selected_ = *v;
    return AttributeResult::kApplied;
  }
  return Container::SetAttribute(name, value);
}

int TabLayout::ArrangeChildren(const Rect& area) {
  int content = 0;
  for (int i = 0; i < Count(); ++i) children_[i]->SetVisible(i == selected_);
  for (auto& child : children_) {
    if (child->IsFloat()) continue;
    const Rect& pad = child->Padding();
    Rect placed = area.Deflated(pad);
    // Every non-floating child, hidden or not, is given the whole area less its padding; the
    // content extent is the selected page's, or 0 when no page is selected.
    if (child->IsVisible()) content = placed.Height() + pad.top + pad.bottom;
    child->SetPos(placed);
  }
  return content;
}

}  // namespace ziduvo::ui
