#pragma once
#include <atomic>

#include "ui/label.h"

// A bar filled to value between min and max. The value may be set from any thread.
namespace ziduvo::ui {

class Progress : public Label {
 public:
  Progress();
  std::string_view ClassName() const override { return "ProgressUI"; }
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;

  int Value() const { return value_; }
  void SetValue(int value);
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }

 protected:
  void PaintStatusImage(cairo_t* cr) override;

 private:
  int min_ = 0, max_ = 100;
  std::atomic<int> value_{0};
  bool horizontal_ = true;
  Color foreColor_ = 0;
};

}  // namespace ziduvo::ui
