#pragma once
#include "ui/container.h"
#include "ui/label.h"

// The column headings of a List. Each item is one column; its width is the column's width and
// dragging the item's right edge (its separator) resizes the column.
namespace ziduvo::ui {

class ListHeaderItem : public Label {
 public:
  ListHeaderItem();
  std::string_view ClassName() const override { return "ListHeaderItemUI"; }
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  void Event(UiEvent& event) override;
  int SeparatorWidth() const { return sepWidth_; }

 protected:
  void PaintStatusImage(cairo_t* cr) override;

 private:
  bool OnSeparator(Point point) const;

  std::string normalImage_, hotImage_, pushedImage_, sepImage_;
  int sepWidth_ = 4;
  bool hot_ = false;
  bool dragging_ = false;
  int dragStartX_ = 0;
  int dragStartWidth_ = 0;
};

class ListHeader : public HorizontalLayout {
 public:
  ListHeader();
  std::string_view ClassName() const override { return "ListHeaderUI"; }
  Size EstimateSize(Size available) const override;
};

}  // namespace ziduvo::ui
