#pragma once
#include "ui/label.h"

// A label that can be pressed: hover, pushed, focused and disabled looks; a press released over
// it, or Space while it has the focus, sends "click".
namespace ziduvo::ui {

class Button : public Label {
 public:
  Button();
  std::string_view ClassName() const override { return "ButtonUI"; }
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  void Event(UiEvent& event) override;
  bool Activate() override;
  bool TakesFocus() const override { return IsKeyboardEnabled(); }

  bool IsHot() const { return hot_; }
  bool IsPushed() const { return pushed_; }

 protected:
  void PaintStatusImage(cairo_t* cr) override;
  Color CurrentTextColor() const override;
  // The state image to draw: the first that is set of the state's own and the normal one.
  virtual const std::string& StateImage() const;

  std::string normalImage_, hotImage_, pushedImage_, focusedImage_, disabledImage_;
  std::string hotForeImage_, pushedForeImage_;
  Color hotTextColor_ = 0, pushedTextColor_ = 0, focusedTextColor_ = 0;
  Color hotBkColor_ = 0, pushedBkColor_ = 0;
  bool hot_ = false;
  bool pushed_ = false;
  bool captured_ = false;
};

}  // namespace ziduvo::ui
