/*
 * Turns column headings into labels whose width can be dragged. A button press inside the
 * separator zone at the right edge starts a drag. Each mouse move then sets a fixed width from the
 * width at the press plus the horizontal travel, and button up ends the drag. The hot and dragging
 * flags choose the state image. ListHeader is a horizontal layout with a default background and a
 * default height.
 */
#include "ui/list_header.h"

#include <algorithm>

#include "ui/text_painter.h"

namespace ziduvo::ui {

namespace {
constexpr int kMinColumnWidth = 16;
constexpr int kDefaultHeaderHeight = 26;
}  // namespace

ListHeaderItem::ListHeaderItem() {
  // Set through SetAttribute, so attributes applied later override them.
  SetAttribute("textpadding", "8,0,6,0");
  SetAttribute("endellipsis", "true");
}

AttributeResult ListHeaderItem::SetAttribute(std::string_view name, std::string_view value) {
  std::string* image = name == "normalimage"   ? &normalImage_
                       : name == "hotimage"    ? &hotImage_
                       : name == "pushedimage" ? &pushedImage_
                       : name == "sepimage"    ? &sepImage_
                                               : nullptr;
  if (image) {
    *image = value;
    return AttributeResult::kApplied;
  }
  if (name == "sepwidth") {
    auto v = ParseInt(value);
    if (!v || *v < 0) return AttributeResult::kBadValue;
    sepWidth_ = *v;
    return AttributeResult::kApplied;
  }
  if (name == "dragable" || name == "sepimage") return AttributeResult::kApplied;
  return Label::SetAttribute(name, value);
}

// The zone is the separator width plus two pixels: with right at 200 and sepWidth 4, any x from
// 194 counts.
bool ListHeaderItem::OnSeparator(Point point) const { return point.x >= pos_.right - sepWidth_ - 2; }

void ListHeaderItem::Event(UiEvent& event) {
  using Type = UiEvent::Type;
  switch (event.type) {
    case Type::kMouseEnter:
    case Type::kMouseLeave:
      hot_ = event.type == Type::kMouseEnter;
      Invalidate();
      return;
    case Type::kButtonDown:
      if (OnSeparator(event.point)) {
        dragging_ = true;
        dragStartX_ = event.point.x;
        dragStartWidth_ = pos_.Width();
      }
      // A press outside the separator is consumed here and does not reach Label.
      return;
    case Type::kMouseMove:
      // Example: the width is 120 at a press at x 300. Moving to 250 gives 70, and moving to 180
      // gives the 16-pixel minimum.
      if (dragging_) SetFixedWidth(std::max(kMinColumnWidth, dragStartWidth_ + event.point.x - dragStartX_));
      return;
    case Type::kButtonUp:
      dragging_ = false;
      return;
    default:
      Label::Event(event);
  }
}

void ListHeaderItem::PaintStatusImage(cairo_t* cr) {
  const std::string& state = dragging_ && !pushedImage_.empty() ? pushedImage_
                             : hot_ && !hotImage_.empty()        ? hotImage_
                                                                 : normalImage_;
  // When the state has no image to draw, a hot item gets a faint fill instead.
  if (!DrawImageAttribute(cr, state) && hot_) {
    SetSourceColor(cr, 0x14000000);
    cairo_rectangle(cr, pos_.left, pos_.top, pos_.Width(), pos_.Height());
    cairo_fill(cr);
  }
  // The separator line is inset five pixels from the top and the bottom, and is clamped to zero
  // height on short items.
  if (sepWidth_ > 0) {  // a thin separator line unless the skin draws one
    SetSourceColor(cr, 0xFFD3DAE4);
    cairo_rectangle(cr, pos_.right - 1, pos_.top + 5, 1, std::max(0, pos_.Height() - 10));
    cairo_fill(cr);
  }
  Label::PaintStatusImage(cr);
}

ListHeader::ListHeader() { SetAttribute("bkcolor", "#FFEEF2F7"); }

Size ListHeader::EstimateSize(Size available) const {
  Size size = Container::EstimateSize(available);
  // A header whose items report no height still takes 26 pixels.
  if (size.cy == 0) size.cy = kDefaultHeaderHeight;
  return size;
}

}  // namespace ziduvo::ui
