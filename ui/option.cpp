/*
 * Implements an option button that is selected on its own, or one of a group in which at most one
 * stays selected. Selecting a grouped option through Selected walks the window's control tree and
 * clears every other selected option with the same group. The selected images, text colour and
 * background replace Button's look while the option is selected.
 */
#include "ui/option.h"

#include "ui/text_painter.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

AttributeResult Option::SetAttribute(std::string_view name, std::string_view value) {
  if (name == "group") {
    group_ = value;
  } else if (name == "selected") {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    // Setting "selected" only assigns the flag: it neither clears group peers nor sends
    // selectchanged.
    selected_ = *v;
  } else if (name == "selectedimage") {
    selectedImage_ = value;
  } else if (name == "selectedhotimage") {
    selectedHotImage_ = value;
  } else if (name == "selectedtextcolor" || name == "selectedbkcolor") {
    auto v = ParseColor(value);
    if (!v) return AttributeResult::kBadValue;
    (name == "selectedtextcolor" ? selectedTextColor_ : selectedBkColor_) = *v;
  } else {
    return Button::SetAttribute(name, value);
  }
  return AttributeResult::kApplied;
}

bool Option::Activate() {
  if (!IsEnabled() || !IsVisible()) return false;
  // The click notification is sent before the selection changes.
  SendNotify(notify::kClick);
  if (!group_.empty()) {
    // Clicking an already selected grouped option leaves it selected; only an ungrouped option
    // toggles.
    if (!selected_) Selected(true);
  } else {
    Selected(!selected_);
  }
  return true;
}

// A driver's "select": 1 selects (a group option can only be selected), 0 clears.
bool Option::SelectIndex(int index) {
  if (!IsEnabled()) return false;
  // Example: SelectIndex(0) on a grouped option changes nothing and returns false, while
  // SelectIndex(5) selects it and returns true.
  if (index != 0 || group_.empty()) Selected(index != 0);
  return index != 0 || group_.empty();
}

void Option::Selected(bool selected, bool notify) {
  // The early return ends the chain: each peer is called with false, which does not search the
  // group again.
  if (selected_ == selected) return;
  selected_ = selected;
  if (selected_ && !group_.empty() && manager_) {
    manager_->Root()->Find([&](Control& c) {
      auto* other = dynamic_cast<Option*>(&c);
      if (other && other != this && other->group_ == group_ && other->selected_) other->Selected(false, notify);
      // Returning false makes Find visit every control instead of stopping at the first match.
      return false;
    });
  }
  Invalidate();
  if (notify) SendNotify(notify::kSelectChanged);
}

const std::string& Option::StateImage() const {
  if (selected_) {
    // Precedence while selected: the selected-hot image, then the selected image, then Button's
    // image for the current state.
    if (hot_ && !selectedHotImage_.empty()) return selectedHotImage_;
    if (!selectedImage_.empty()) return selectedImage_;
  }
  return Button::StateImage();
}

Color Option::CurrentTextColor() const {
  if (selected_ && IsEnabled() && (selectedTextColor_ >> 24)) return selectedTextColor_;
  return Button::CurrentTextColor();
}

void Option::PaintBackground(cairo_t* cr) {
  Button::PaintBackground(cr);
  // The selected colour is drawn over Button's background, and only when its alpha byte is
  // nonzero.
  if (selected_ && (selectedBkColor_ >> 24)) {
    SetSourceColor(cr, selectedBkColor_);
    cairo_rectangle(cr, pos_.left, pos_.top, pos_.Width(), pos_.Height());
    cairo_fill(cr);
  }
}

}  // namespace ziduvo::ui
