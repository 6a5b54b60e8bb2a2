#pragma once
#include "ui/button.h"

// A button that stays selected. Options of one group are exclusive: selecting one clears the
// others; an option without a group toggles. A change sends "selectchanged".
namespace ziduvo::ui {

class Option : public Button {
 public:
  std::string_view ClassName() const override { return "OptionUI"; }
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  bool Activate() override;
  bool SelectIndex(int index) override;

  const std::string& Group() const { return group_; }
  bool IsSelected() const { return selected_; }
  // Selects or clears; with `notify`, a change sends "selectchanged".
  void Selected(bool selected, bool notify = true);

 protected:
  const std::string& StateImage() const override;
  Color CurrentTextColor() const override;
  void PaintBackground(cairo_t* cr) override;

 private:
  std::string group_;
  bool selected_ = false;
  std::string selectedImage_, selectedHotImage_;
  Color selectedTextColor_ = 0, selectedBkColor_ = 0;
};

}  // namespace ziduvo::ui
