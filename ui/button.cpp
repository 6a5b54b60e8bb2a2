/*
 * Implements Button's state tracking and drawing on top of Label. Mouse events set hot_, pushed_
 * and captured_, and each change invalidates so the next paint picks the background, images and
 * text colour for the new state. A release while still pushed calls Activate, which sends the
 * click notification. State images and colours are stored here; any other attribute goes to Label.
 */
#include "ui/button.h"

#include "platform/winsys/messages.h"
#include "ui/text_painter.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

// Goes through SetAttribute, so an align attribute given later overrides it.
Button::Button() { SetAttribute("align", "center"); }

AttributeResult Button::SetAttribute(std::string_view name, std::string_view value) {
  std::string* image = name == "normalimage"      ? &normalImage_
                       : name == "hotimage"       ? &hotImage_
                       : name == "pushedimage"    ? &pushedImage_
                       : name == "focusedimage"   ? &focusedImage_
                       : name == "disabledimage"  ? &disabledImage_
                       : name == "hotforeimage"   ? &hotForeImage_
                       : name == "pushedforeimage" ? &pushedForeImage_
                                                   : nullptr;
  if (image) {
    *image = value;
    return AttributeResult::kApplied;
  }
  // A colour left at zero counts as unset, because painting checks its top byte before using it.
  Color* color = name == "hottextcolor"       ? &hotTextColor_
                 : name == "pushedtextcolor"  ? &pushedTextColor_
                 : name == "focusedtextcolor" ? &focusedTextColor_
                 : name == "hotbkcolor"       ? &hotBkColor_
                 : name == "pushedbkcolor"    ? &pushedBkColor_
                                              : nullptr;
  if (color) {
    auto v = ParseColor(value);
    if (!v) return AttributeResult::kBadValue;
    *color = *v;
    return AttributeResult::kApplied;
  }
  return Label::SetAttribute(name, value);
}

void Button::Event(UiEvent& event) {
  using Type = UiEvent::Type;
  switch (event.type) {
    case Type::kMouseEnter:
      hot_ = true;
      Invalidate();
      return;
    case Type::kMouseLeave:
      hot_ = false;
      Invalidate();
      return;
    case Type::kButtonDown:
    case Type::kDoubleClick:
      // A double click starts a press just like a button-down, so the release that follows also
      // clicks.
      if (!IsEnabled()) return;
      pushed_ = captured_ = true;
      Invalidate();
      return;
    case Type::kMouseMove:
      if (captured_) {
        // While captured, leaving the button shows it released and coming back shows it pushed;
        // the release clicks only if it ends inside.
        bool inside = pos_.Contains(event.point);
        if (inside != pushed_) {
          pushed_ = inside;
          Invalidate();
        }
      }
      return;
    case Type::kButtonUp:
      if (captured_) {
        bool click = pushed_;
        pushed_ = captured_ = false;
        Invalidate();
        if (click) Activate();
      }
      return;
    case Type::kKeyDown:
      // Space activates; other keys go on to Label.
      if (event.key == winsys::kKeySpace) {
        Activate();
        return;
      }
      break;
    default:
      break;
  }
  Label::Event(event);
}

bool Button::Activate() {
  // Activate checks enabled and visible itself, so a driver's or program's click on a disabled or
  // hidden button sends nothing and returns false.
  if (!IsEnabled() || !IsVisible()) return false;
  SendNotify(notify::kClick);
  return true;
}

const std::string& Button::StateImage() const {
  // An empty state image falls back to the normal one; disabled outranks pushed, pushed outranks
  // hot, hot outranks focused.
  auto pick = [&](const std::string& state) -> const std::string& { return state.empty() ? normalImage_ : state; };
  if (!IsEnabled()) return pick(disabledImage_);
  if (pushed_) return pick(pushedImage_);
  if (hot_) return pick(hotImage_);
  if (focused_) return pick(focusedImage_);
  return normalImage_;
}

void Button::PaintStatusImage(cairo_t* cr) {
  // A pushed button without a pushed colour falls back to the hot colour while hot; a colour whose
  // top byte is zero fills nothing.
  Color stateColor = !IsEnabled() ? 0 : pushed_ && (pushedBkColor_ >> 24) ? pushedBkColor_ : hot_ ? hotBkColor_ : 0;
  if (stateColor >> 24) {
    SetSourceColor(cr, stateColor);
    cairo_rectangle(cr, pos_.left, pos_.top, pos_.Width(), pos_.Height());
    cairo_fill(cr);
  }
  DrawImageAttribute(cr, StateImage());
  // Fore images switch only when the state's own is set, otherwise Label's ForeImage is used.
  const std::string& fore = pushed_ && !pushedForeImage_.empty() ? pushedForeImage_
                            : hot_ && !hotForeImage_.empty()      ? hotForeImage_
                                                                  : ForeImage();
  DrawImageAttribute(cr, fore);
}

Color Button::CurrentTextColor() const {
  if (IsEnabled()) {
    // Each state colour is used only while enabled and when set; otherwise Label picks the colour.
    if (pushed_ && (pushedTextColor_ >> 24)) return pushedTextColor_;
    if (hot_ && (hotTextColor_ >> 24)) return hotTextColor_;
    if (focused_ && (focusedTextColor_ >> 24)) return focusedTextColor_;
  }
  return Label::CurrentTextColor();
}

}  // namespace ziduvo::ui
