/*
 * Builds the controls of a pop-up menu: MenuUI is the column that holds the items, and MenuElement
 * is one item that is measured, drawn and hit-tested as a single line. Each item reports hovering
 * and activation to the MenuWindow that manages it, and that window opens and closes submenus. A
 * submenu item is a copy made by CopyOf that replays the recorded attributes of its original and
 * keeps a pointer to it through Source(). Because of that pointer, a copy's sub-items and the item
 * named in click notifications are always the original's.
 */
#include "ui/menu.h"

#include <algorithm>

#include "ui/fonts.h"
#include "ui/menu_window.h"
#include "ui/text_painter.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

namespace {
// Width added to every item's estimate so the submenu arrow, drawn 10.5 pixels in from the right
// edge, never overlaps the text.
constexpr int kSubmenuArrowRoom = 20;
}  // namespace

// --- MenuUI ---

MenuUI::MenuUI() {
  // These defaults go through Container::SetAttribute directly, so they are not recorded in
  // attributes_ and are not copied into submenu descriptions; each submenu's MenuUI sets them
  // again in its own constructor.
  Container::SetAttribute("bkcolor", "#FFFFFFFF");
  Container::SetAttribute("bordercolor", "#FF9AA8BC");
  Container::SetAttribute("bordersize", "1");
  Container::SetAttribute("inset", "2,3,2,3");
}

AttributeResult MenuUI::SetAttribute(std::string_view name, std::string_view value) {
  AttributeResult result = VerticalLayout::SetAttribute(name, value);
  // Only attributes that were applied are recorded, so a submenu built from Attributes() never
  // receives a value its parent rejected.
  if (result == AttributeResult::kApplied) attributes_.emplace_back(name, value);
  return result;
}

void MenuUI::Event(UiEvent& event) {
  if (event.type == UiEvent::Type::kContextMenu) return;  // menus swallow the right button
  VerticalLayout::Event(event);
}

// Example: three visible items each estimating 24 high with zero padding, an inset of 3 above and
// 3 below, and a child padding of 2 give a height of 72 + 6 + 2 * 2 = 82.
Size MenuUI::MeasureItems() const {
  Size size;
  for (const auto& child : children_) {
    auto* item = dynamic_cast<MenuElement*>(child.get());
    if (!item || !item->IsVisible()) continue;
    Size estimate = item->EstimateSize({});
    const Rect& pad = item->Padding();
    size.cx = std::max(size.cx, estimate.cx + pad.left + pad.right);
    size.cy += estimate.cy + pad.top + pad.bottom;
  }
  size.cx += Inset().left + Inset().right;
  // One child padding is added between each pair of children counted by Count().
  size.cy += Inset().top + Inset().bottom + std::max(0, Count() - 1) * ChildPadding();
  return size;
}

// --- MenuElement ---

MenuElement::MenuElement() { Container::SetAttribute("cursor", "hand"); }

std::unique_ptr<MenuElement> MenuElement::CopyOf(MenuElement& source) {
  auto copy = std::make_unique<MenuElement>();
  // Replaying the recorded attributes reproduces the original's fonts, colours and paddings. The
  // text is set separately, which is why SetAttribute never records "text".
  for (const auto& [name, value] : source.attributes_) copy->SetAttribute(name, value);
  copy->Control::SetText(source.Text());
  copy->SetBkImage(source.BkImage());
  // Taking source.Source() instead of &source makes a copy of a copy point at the first original,
  // so every level reports the same item.
  copy->source_ = source.Source();
  return copy;
}

std::vector<MenuElement*> MenuElement::SubItems() {
  std::vector<MenuElement*> items;
  MenuElement* source = Source();
  // A copy has no children of its own, so the sub-items are read from the original item.
  for (auto& child : source->children_)
    if (auto* item = dynamic_cast<MenuElement*>(child.get()); item && item->IsVisible()) items.push_back(item);
  return items;
}

MenuWindow* MenuElement::Window() const { return dynamic_cast<MenuWindow*>(manager_); }

// The widest an item wants to be is its text, its paddings and room for the submenu arrow; the
// menu then gives every item the widest width.
Size MenuElement::EstimateSize(Size) const {
  if (!IsVisible()) return {};
  Size text;
  // Without a manager the text size stays zero. With the default padding (24 left, 16 right) an
  // item is then 24 + 16 + 20 = 60 wide; 100-pixel text makes it 160 wide.
  if (manager_) text = MeasureText(manager_->Fonts().Description(font_), Text(), 0, kTextSingleLine);
  int width = text.cx + textPadding_.left + textPadding_.right + kSubmenuArrowRoom;
  // A fixed height replaces the measured one, so text padding does not affect the height of such
  // items.
  int height = FixedHeight() > 0 ? FixedHeight() : text.cy + textPadding_.top + textPadding_.bottom;
  return {width, height};
}

AttributeResult MenuElement::SetAttribute(std::string_view name, std::string_view value) {
  AttributeResult result = AttributeResult::kApplied;
  if (name == "font") {
    auto v = ParseInt(value);
    if (!v) return AttributeResult::kBadValue;
    font_ = *v;
  } else if (name == "textcolor" || name == "hottextcolor" || name == "hotbkcolor" || name == "disabledtextcolor" ||
             name == "selectedbkcolor") {
    auto v = ParseColor(value);
    if (!v) return AttributeResult::kBadValue;
    (name == "textcolor"           ? textColor_
     : name == "hottextcolor"      ? hotTextColor_
     : name == "disabledtextcolor" ? disabledTextColor_
                                   : hotBkColor_) = *v;
  } else if (name == "textpadding") {
    auto v = ParseRect(value);
    if (!v) return AttributeResult::kBadValue;
    textPadding_ = *v;
  } else if (name == "hotimage" || name == "selectedimage") {
    hotImage_ = value;
  } else if (name == "align" || name == "endellipsis" || name == "showhtml") {
    // Items are drawn on one line, left-aligned.
  } else {
    result = Container::SetAttribute(name, value);
  }
  // "text" is not recorded because CopyOf copies the text through Control::SetText.
  if (result == AttributeResult::kApplied && name != "text") attributes_.emplace_back(name, value);
  return result;
}

void MenuElement::SetHot(bool hot) {
  // Returning early skips a repaint when the state does not change, because every mouse enter and
  // leave calls this.
  if (hot_ == hot) return;
  hot_ = hot;
  Invalidate();
}

void MenuElement::Event(UiEvent& event) {
  using Type = UiEvent::Type;
  switch (event.type) {
    case Type::kMouseEnter:
      SetHot(true);
      // Only enabled items inside a MenuWindow tell the window, and the window then opens or
      // closes submenus; a disabled item still lights up.
      if (IsEnabled() && Window()) Window()->ItemHovered(*this);
      return;
    case Type::kMouseLeave:
      SetHot(false);
      return;
    case Type::kButtonUp:
      // The item activates only if the button is released inside its rectangle, so dragging off
      // the item cancels the click.
      if (pos_.Contains(event.point)) Activate();
      return;
    case Type::kButtonDown:
    case Type::kDoubleClick:
    case Type::kContextMenu:
      // These events are swallowed here so Container never acts on them.
      return;
    default:
      Container::Event(event);
  }
}

bool MenuElement::Activate() {
  if (!IsEnabled() || !IsVisible() || !Window()) return false;
  Window()->ItemActivated(*this);
  return true;
}

// Control's version is used instead of Container's, so the item's own MenuElement children, which
// form its submenu, are never hit-tested in this menu.
Control* MenuElement::FindAt(Point point) { return Control::FindAt(point); }

// For the same reason, the item paints itself as a Control and does not paint its children.
void MenuElement::Paint(cairo_t* cr, const Rect& dirty) { Control::Paint(cr, dirty); }

void MenuElement::PaintStatusImage(cairo_t* cr) {
  // The hot background is filled only for an enabled hot item whose hot image did not draw, and
  // only when the top (alpha) byte of hotBkColor_ is nonzero.
  if (hot_ && IsEnabled() && !DrawImageAttribute(cr, hotImage_) && (hotBkColor_ >> 24)) {
    SetSourceColor(cr, hotBkColor_);
    RoundedRectanglePath(cr, pos_.left + 1, pos_.top, pos_.Width() - 2, pos_.Height(), 3, 3);
    cairo_fill(cr);
  }
  Container::PaintStatusImage(cr);
}

void MenuElement::PaintText(cairo_t* cr) {
  if (!manager_) return;
  // Precedence: the disabled colour first, then the hot colour if its alpha is nonzero, then the
  // normal colour. hotTextColor_ defaults to 0, so by default a hot item keeps textColor_.
  Color color = !IsEnabled() ? disabledTextColor_ : hot_ && (hotTextColor_ >> 24) ? hotTextColor_ : textColor_;
  const FontTable& fonts = manager_->Fonts();
  DrawText(cr, fonts.Description(font_), fonts.Get(font_).underline, Text(), pos_.Deflated(textPadding_), color,
           kTextVCenter | kTextSingleLine | kTextEndEllipsis);
  if (!HasSubItems()) return;
  // The arrow is a triangle 4 pixels wide and 8 high, filled in the text colour. The .5 offset
  // places its tip on a pixel centre.
  double cx = pos_.right - 10.5, cy = pos_.top + pos_.Height() / 2.0;
  SetSourceColor(cr, color);
  cairo_move_to(cr, cx - 2, cy - 4);
  cairo_line_to(cr, cx + 2, cy);
  cairo_line_to(cr, cx - 2, cy + 4);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace ziduvo::ui
