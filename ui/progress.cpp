/*
 * A progress bar. Attributes set min, max, value, orientation and fill colour. SetValue clamps and
 * stores the value atomically, and painting clips to the filled fraction before drawing the fill
 * colour and the label's status image.
 */
#include "ui/progress.h"

#include "ui/text_painter.h"

namespace ziduvo::ui {

// Goes through the same attribute path a skin uses, so a skin attribute set later replaces it.
Progress::Progress() { SetAttribute("align", "center"); }

AttributeResult Progress::SetAttribute(std::string_view name, std::string_view value) {
  if (name == "min" || name == "max" || name == "value") {
    auto v = ParseInt(value);
    if (!v) return AttributeResult::kBadValue;
    if (name == "min") min_ = *v;
    else if (name == "max") max_ = *v;
    else value_ = *v;
  } else if (name == "hor") {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    horizontal_ = *v;
  } else if (name == "forecolor") {
    auto v = ParseColor(value);
    if (!v) return AttributeResult::kBadValue;
    foreColor_ = *v;
  } else {
    return Label::SetAttribute(name, value);
  }
  return AttributeResult::kApplied;
}

void Progress::SetValue(int value) {
  // Stores the clamped value atomically, so any thread may call this; a repaint is requested when
  // the previous value differs from the argument.
  if (value_.exchange(std::clamp(value, min_, max_)) != value) Invalidate();
}

void Progress::PaintStatusImage(cairo_t* cr) {
  // An empty or inverted range has no fraction to draw.
  if (max_ <= min_) return;
  // E.g. min 0, max 200, value 50 gives 0.25; on a 101-pixel bar the filled width is (int)(25.25 +
  // 0.5) = 25.
  double fraction = std::clamp(static_cast<double>(value_ - min_) / (max_ - min_), 0.0, 1.0);
  Rect filled = pos_;
  // Vertical bars fill from the bottom upward.
  if (horizontal_) filled.right = pos_.left + static_cast<int>(pos_.Width() * fraction + 0.5);
  else filled.top = pos_.bottom - static_cast<int>(pos_.Height() * fraction + 0.5);
  if (filled.IsEmpty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, filled.left, filled.top, filled.Width(), filled.Height());
  cairo_clip(cr);
  // The fill colour is painted only when its alpha byte is nonzero.
  if (foreColor_ >> 24) {
    SetSourceColor(cr, foreColor_);
    cairo_paint(cr);
  }
  Label::PaintStatusImage(cr);  // the fore image, cut to the filled part
  cairo_restore(cr);
}

}  // namespace ziduvo::ui
