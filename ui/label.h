#pragma once
#include <vector>

#include "ui/control.h"

// A control that shows its text: font, colour, alignment, padding, ellipsis; with showhtml the
// text is markup (markup.h).
namespace ziduvo::ui {

class Label : public Control {
 public:
  std::string_view ClassName() const override { return "LabelUI"; }
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;

  int Font() const { return font_; }
  void SetFont(int font) { font_ = font; Invalidate(); }
  Color TextColor() const { return textColor_; }
  void SetTextColor(Color color) { textColor_ = color; Invalidate(); }
  unsigned TextStyle() const { return textStyle_; }
  bool ShowsMarkup() const { return showHtml_; }
  const Rect& TextPadding() const { return textPadding_; }
  Size EstimateSize(Size available) const override;

 protected:
  void PaintText(cairo_t* cr) override;
  // The colour for the control's current state; derived controls add their states.
  virtual Color CurrentTextColor() const;

  std::vector<Rect> linkRects_;  // where the markup's links were last painted
  Color disabledTextColor_ = 0xFFA0A0A0;

 private:
  int font_ = -1;
  Color textColor_ = 0xFF000000;
  Color linkColor_ = 0xFF0066CC;
  unsigned textStyle_ = kDefaultStyle;
  Rect textPadding_;
  bool showHtml_ = false;
  bool autoCalcWidth_ = false;

  static constexpr unsigned kDefaultStyle = 4 /*vcenter*/ | 16 /*single line*/;
};

// Multi-line text whose markup links are clickable ("link" notification, wParam = link index).
class Text : public Label {
 public:
  Text();
  std::string_view ClassName() const override { return "TextUI"; }
  void Event(UiEvent& event) override;
};

}  // namespace ziduvo::ui
