/*
 * Applies a label's text attributes and paints its text, either plain through DrawText or as
 * markup through DrawMarkup. DrawMarkup also records where the links were painted. Text builds on
 * this: it starts multi-line and top-aligned. On a button release over a recorded link rectangle,
 * it sends a link notification carrying that link's index.
 */
#include "ui/label.h"

#include "ui/fonts.h"
#include "ui/markup.h"
#include "ui/text_painter.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

AttributeResult Label::SetAttribute(std::string_view name, std::string_view value) {
  auto setFlag = [&](unsigned flag) {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    // Each flag attribute sets or clears one style bit from a boolean; a value that is not a
    // boolean leaves the style unchanged.
    textStyle_ = *v ? (textStyle_ | flag) : (textStyle_ & ~flag);
    return AttributeResult::kApplied;
  };
  if (name == "font") {
    auto v = ParseInt(value);
    if (!v) return AttributeResult::kBadValue;
    font_ = *v;
  } else if (name == "textcolor" || name == "disabledtextcolor" || name == "linkcolor") {
    auto v = ParseColor(value);
    if (!v) return AttributeResult::kBadValue;
    (name == "textcolor" ? textColor_ : name == "linkcolor" ? linkColor_ : disabledTextColor_) = *v;
  } else if (name == "align") {
    // Both horizontal bits are cleared first so repeated align attributes don't combine. Having
    // neither bit means left.
    textStyle_ &= ~(kTextCenter | kTextRight);
    if (value == "center") textStyle_ |= kTextCenter;
    else if (value == "right") textStyle_ |= kTextRight;
    else if (value != "left") return AttributeResult::kBadValue;
  } else if (name == "valign") {
    textStyle_ &= ~(kTextVCenter | kTextBottom);
    // "center" is accepted here as another spelling of "vcenter".
    if (value == "vcenter" || value == "center") textStyle_ |= kTextVCenter;
    else if (value == "bottom") textStyle_ |= kTextBottom;
    else if (value != "top") return AttributeResult::kBadValue;
  } else if (name == "textpadding") {
    auto rect = ParseRect(value);
    if (!rect) return AttributeResult::kBadValue;
    textPadding_ = *rect;
  } else if (name == "endellipsis") {
    return setFlag(kTextEndEllipsis);
  } else if (name == "singleline") {
    return setFlag(kTextSingleLine);
  } else if (name == "multiline") {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    // multiline is singleline inverted: true clears the single-line bit.
    textStyle_ = *v ? (textStyle_ & ~kTextSingleLine) : (textStyle_ | kTextSingleLine);
  } else if (name == "showhtml") {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    showHtml_ = *v;
  } else if (name == "autocalcwidth") {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    autoCalcWidth_ = *v;
  } else {
    return Control::SetAttribute(name, value);
  }
  return AttributeResult::kApplied;
}

Size Label::EstimateSize(Size available) const {
  Size size = Control::EstimateSize(available);
  // Width is measured only for plain text when a manager is present. The result is the single-line
  // text width plus left and right padding; the height keeps the base estimate.
  if (autoCalcWidth_ && manager_ && !showHtml_) {
    Size text = MeasureText(manager_->Fonts().Description(font_), Text(), 0, kTextSingleLine);
    size.cx = text.cx + textPadding_.left + textPadding_.right;
  }
  return size;
}

Color Label::CurrentTextColor() const { return IsEnabled() ? textColor_ : disabledTextColor_; }

void Label::PaintText(cairo_t* cr) {
  if (!manager_) return;
  std::string text = Text();
  if (text.empty()) return;
  Rect bounds = pos_.Deflated(textPadding_);
  const FontTable& fonts = manager_->Fonts();
  if (!showHtml_) {
    // Underline comes from the font spec and is passed apart from the Pango description.
    DrawText(cr, fonts.Description(font_), fonts.Get(font_).underline, text, bounds, CurrentTextColor(), textStyle_);
    return;
  }
  MarkupStyle style;
  style.fonts = &fonts;
  style.baseFont = font_;
  style.color = CurrentTextColor();
  style.linkColor = linkColor_;
  style.flags = textStyle_;
  WindowImplBase* manager = manager_;
  // Captures the manager pointer; markup images are loaded with no mask.
  style.image = [manager](std::string_view file) { return manager->LoadImage(file, std::nullopt); };
  // The rectangles are rebuilt on every markup paint, so Text hit-tests against the layout painted
  // last.
  linkRects_.clear();
  DrawMarkup(cr, ParseMarkup(text), bounds, style, &linkRects_);
}

Text::Text() {
  SetAttribute("multiline", "true");
  SetAttribute("valign", "top");
}

void Text::Event(UiEvent& event) {
  if (event.type == UiEvent::Type::kButtonUp && IsEnabled()) {
    for (size_t i = 0; i < linkRects_.size(); ++i) {
      // The first link containing the point wins, and the event then stops here instead of
      // reaching Label.
      if (linkRects_[i].Contains(event.point)) {
        SendNotify(notify::kLink, i);
        return;
      }
    }
  }
  Label::Event(event);
}

}  // namespace ziduvo::ui
