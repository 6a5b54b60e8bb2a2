/*
 * Holds the state every control shares and the default painting, hit testing and event handling.
 * Text and tool tip sit under a mutex and visibility and enabled state in atomics, so they can be
 * set from other threads; the other fields are plain. Paint clips to the rounded outline and calls
 * the background, status-image, text and border steps in that order, which subclasses override
 * piece by piece. Invalidate, NeedUpdate and SendNotify go through the window manager and do
 * nothing on a control that was never attached.
 */
#include "ui/control.h"

#include <cmath>

#include "platform/winsys/ui_thread.h"
#include "ui/image_cache.h"
#include "ui/image_description.h"
#include "ui/text_painter.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

void RoundedRectanglePath(cairo_t* cr, double x, double y, double width, double height, double rx, double ry) {
  // Radii are limited to half the side, and a zero radius draws a plain rectangle.
  rx = std::min(rx, width / 2);
  ry = std::min(ry, height / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, width, height);
    return;
  }
  // The new sub-path keeps the first arc from being joined by a line to an earlier current point.
  cairo_new_sub_path(cr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Scaling by the radii turns each corner into a unit circle: width 100, height 40 and radii 8
  // give w = 12.5 and h = 5. The arcs run clockwise from the top-right corner.
  cairo_scale(cr, rx, ry);
  double w = width / rx, h = height / ry;
  cairo_arc(cr, w - 1, 1, 1, -M_PI / 2, 0);
  cairo_arc(cr, w - 1, h - 1, 1, 0, M_PI / 2);
  cairo_arc(cr, 1, h - 1, 1, M_PI / 2, M_PI);
  cairo_arc(cr, 1, 1, 1, M_PI, 3 * M_PI / 2);
  // Restoring undoes the scale but keeps the path, which stays in the caller's coordinates.
  cairo_restore(cr);
  cairo_close_path(cr);
}

std::string Control::Text() const {
  // A copy is returned under the lock because another thread may be replacing the text.
  std::lock_guard lock(lock_);
  return text_;
}

void Control::SetText(std::string text) {
  {
    std::lock_guard lock(lock_);
    // Equal text returns early, with no repaint.
    if (text_ == text) return;
    text_ = std::move(text);
  }
  // The repaint is asked for after the lock is released.
  Invalidate();
}

std::string Control::ToolTip() const {
  std::lock_guard lock(lock_);
  return toolTip_;
}

void Control::SetToolTip(std::string text) {
  std::lock_guard lock(lock_);
  // No repaint is requested for a tool-tip change.
  toolTip_ = std::move(text);
}

void Control::Attach(WindowImplBase* manager, Control* parent) {
  manager_ = manager;
  parent_ = parent;
}

Control* Control::Find(const std::function<bool(Control&)>& visit) { return visit(*this) ? this : nullptr; }

Control* Control::FindAt(Point point) {
  // The leaf hit test; Container overrides it to search its children first.
  return IsVisible() && IsMouseEnabled() && pos_.Contains(point) ? this : nullptr;
}

void Control::SetPos(const Rect& pos) {
  // Only stores the rectangle; callers ask for repaints themselves.
  if (pos_ == pos) return;
  pos_ = pos;
}

// The available size is ignored; a fixed size of 0 means stretch along that axis.
Size Control::EstimateSize(Size) const { return {fixedWidth_, fixedHeight_}; }

void Control::SetFixedWidth(int width) {
  // Negative widths become 0, that is, stretch.
  fixedWidth_ = std::max(0, width);
  NeedUpdate();
}

void Control::SetFixedHeight(int height) {
  fixedHeight_ = std::max(0, height);
  NeedUpdate();
}

void Control::SetVisible(bool visible) {
  // exchange returns the old value, so setting the same state does nothing.
  if (visible_.exchange(visible) == visible) return;
  // Focus belongs to the user-interface thread; a worker's hide leaves it to the next Tab.
  if (!visible && winsys::IsUiThread() && manager_ && manager_->Focus() == this) manager_->SetFocus(nullptr);
  NeedUpdate();
}

void Control::SetEnabled(bool enabled) {
  if (enabled_.exchange(enabled) == enabled) return;
  Invalidate();
}

void Control::SetFocus() {
  if (manager_) manager_->SetFocus(this);
}

AttributeResult Control::SetAttribute(std::string_view name, std::string_view value) {
  // Each helper leaves the field untouched on a value that fails to parse.
  auto setInt = [&](int& field) {
    auto v = ParseInt(value);
    if (!v) return AttributeResult::kBadValue;
    field = *v;
    return AttributeResult::kApplied;
  };
  auto setBool = [&](auto& field) {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    field = *v;
    return AttributeResult::kApplied;
  };
  auto setColor = [&](Color& field) {
    auto v = ParseColor(value);
    if (!v) return AttributeResult::kBadValue;
    field = *v;
    return AttributeResult::kApplied;
  };
  if (name == "name") name_ = value;
  else if (name == "text") SetText(std::string(value));
  else if (name == "tooltip") SetToolTip(std::string(value));
  else if (name == "userdata") userData_ = value;
  else if (name == "cursor") cursor_ = value;
  else if (name == "pos") {
    auto rect = ParseRect(value);
    if (!rect) return AttributeResult::kBadValue;
    // A rectangle of left 10, top 20, right 110, bottom 50 gives float offset (10,20), width 100
    // and height 30. A zero or negative width or height keeps the fixed size already set.
    floatOffset_ = {rect->left, rect->top};
    if (rect->Width() > 0) fixedWidth_ = rect->Width();
    if (rect->Height() > 0) fixedHeight_ = rect->Height();
  } else if (name == "width") return setInt(fixedWidth_);
  else if (name == "height") return setInt(fixedHeight_);
  else if (name == "minwidth") return setInt(minWidth_);
  else if (name == "minheight") return setInt(minHeight_);
  else if (name == "maxwidth") return setInt(maxWidth_);
  else if (name == "maxheight") return setInt(maxHeight_);
  else if (name == "padding") {
    auto rect = ParseRect(value);
    if (!rect) return AttributeResult::kBadValue;
    padding_ = *rect;
  } else if (name == "float") return setBool(float_);
  else if (name == "visible") {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    // visible and enabled are stored directly, skipping SetVisible and SetEnabled, so no relayout,
    // repaint or focus change follows.
    visible_ = *v;
  } else if (name == "enabled") {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    enabled_ = *v;
  } else if (name == "mouse") return setBool(mouseEnabled_);
  else if (name == "keyboard") return setBool(keyboardEnabled_);
  else if (name == "bkcolor" || name == "bkcolor1") return setColor(bkColor_);
  else if (name == "bkcolor2") return setColor(bkColor2_);
  else if (name == "bordercolor") return setColor(borderColor_);
  else if (name == "focusbordercolor") return setColor(focusBorderColor_);
  else if (name == "bordersize") return setInt(borderSize_);
  else if (name == "borderround") {
    auto size = ParseSize(value);
    if (!size) return AttributeResult::kBadValue;
    borderRound_ = *size;
  } else if (name == "bkimage") bkImage_ = value;
  else if (name == "foreimage") foreImage_ = value;
  else return AttributeResult::kUnknown;
  return AttributeResult::kApplied;
}

void Control::Paint(cairo_t* cr, const Rect& dirty) {
  if (pos_.Intersect(dirty).IsEmpty()) return;
  cairo_save(cr);
  if (borderRound_.cx > 0 && borderRound_.cy > 0) {
    // borderround is halved into radii: a value of 8,8 rounds each corner with radius 4.
    RoundedRectanglePath(cr, pos_.left, pos_.top, pos_.Width(), pos_.Height(), borderRound_.cx / 2.0,
                         borderRound_.cy / 2.0);
    cairo_clip(cr);
  }
  PaintBackground(cr);
  PaintStatusImage(cr);
  PaintText(cr);
  PaintBorder(cr);
  cairo_restore(cr);
}

void Control::PaintBackground(cairo_t* cr) {
  // The top byte is alpha; a transparent colour paints nothing, but the background image is still
  // drawn.
  if (bkColor_ >> 24) {
    if (bkColor2_ >> 24) {
      cairo_pattern_t* gradient = cairo_pattern_create_linear(0, pos_.top, 0, pos_.bottom);
      auto stop = [&](double at, Color c) {
        // Colours are ARGB: 0x80FF0000 gives red 1.0 at alpha 128/255.
        cairo_pattern_add_color_stop_rgba(gradient, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                          (c & 0xFF) / 255.0, (c >> 24) / 255.0);
      };
      stop(0, bkColor_);
      stop(1, bkColor2_);
      cairo_set_source(cr, gradient);
      // Cairo keeps its own reference once the pattern is set as source, so it is released here.
      cairo_pattern_destroy(gradient);
    } else {
      SetSourceColor(cr, bkColor_);
    }
    cairo_rectangle(cr, pos_.left, pos_.top, pos_.Width(), pos_.Height());
    cairo_fill(cr);
  }
  DrawImageAttribute(cr, bkImage_);
}

void Control::PaintStatusImage(cairo_t* cr) { DrawImageAttribute(cr, foreImage_); }

void Control::PaintBorder(cairo_t* cr) {
  // The focus colour is used only when focused and not transparent.
  Color color = focused_ && (focusBorderColor_ >> 24) ? focusBorderColor_ : borderColor_;
  if (borderSize_ <= 0 || !(color >> 24)) return;
  SetSourceColor(cr, color);
  cairo_set_line_width(cr, borderSize_);
  // Cairo strokes on the path's centre line, so the path is moved in by half the width to keep the
  // line inside the control: size 2 moves it 1 pixel in and makes it 2 pixels narrower.
  double inset = borderSize_ / 2.0;
  RoundedRectanglePath(cr, pos_.left + inset, pos_.top + inset, pos_.Width() - borderSize_,
                       pos_.Height() - borderSize_, borderRound_.cx / 2.0, borderRound_.cy / 2.0);
  cairo_stroke(cr);
}

bool Control::DrawImageAttribute(cairo_t* cr, const std::string& spec) {
  if (spec.empty() || !manager_) return false;
  std::optional<ImageSpec> parsed = ParseImageSpec(spec);
  if (!parsed) return false;
  // The image is asked of the manager by file and mask on every paint; a failed parse or load
  // draws nothing and returns false.
  std::shared_ptr<const Image> image = manager_->LoadImage(parsed->file, parsed->mask);
  if (!image) return false;
  DrawImage(cr, *image, *parsed, pos_);
  return true;
}

void Control::Event(UiEvent& event) {
  switch (event.type) {
    case UiEvent::Type::kSetFocus:
      focused_ = true;
      Invalidate();
      break;
    case UiEvent::Type::kKillFocus:
      focused_ = false;
      Invalidate();
      break;
    case UiEvent::Type::kTimer:
      SendNotify(notify::kTimer, event.timerId);
      break;
    case UiEvent::Type::kContextMenu:
      // A context menu becomes a kMenu notification with both parameters 0.
      SendNotify(notify::kMenu, 0, 0);
      break;
    default:
      // Wheel and keys a control does not use go to its parent.
      if ((event.type == UiEvent::Type::kWheel || event.type == UiEvent::Type::kKeyDown) && parent_)
        parent_->Event(event);
      break;
  }
}

// The base supports none of the driver actions.
bool Control::Activate() { return false; }
bool Control::SelectIndex(int) { return false; }
bool Control::TypeText(std::string_view) { return false; }

void Control::CallDelegates(TNotifyUI& msg) {
  // Delegates run in the order they were added.
  for (const NotifyHandler& handler : delegates_) handler(msg);
}

void Control::Invalidate() {
  // Unattached controls do nothing here; the same holds for NeedUpdate and SendNotify.
  if (manager_) manager_->InvalidateControl(*this);
}

void Control::NeedUpdate() {
  if (manager_) manager_->NeedUpdate();
}

void Control::SendNotify(std::string_view type, uintptr_t wParam, intptr_t lParam) {
  if (manager_) manager_->SendNotify(this, type, wParam, lParam);
}

}  // namespace ziduvo::ui
