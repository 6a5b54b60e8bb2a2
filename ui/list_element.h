#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/control.h"

// One row of a List: a text and an image per column (texts may carry markup), a tag and user
// data for the window's own bookkeeping. Column 0's text is also the control's text, and like it
// may be set from any thread; the other columns belong to the user-interface thread.
namespace ziduvo::ui {

class List;

class ListElement : public Control {
 public:
  std::string_view ClassName() const override { return "ListImageTextElementUI"; }

  std::string ColumnText(int column) const;
  void SetColumnText(int column, std::string text);
  void SetText(std::string text) override { SetColumnText(0, std::move(text)); }
  // The column's image for the normal and the selected look (attribute strings of image_description.h).
  void SetColumnImage(int column, std::string normal, std::string selected = {});

  uintptr_t Tag() const { return tag_; }
  void SetTag(uintptr_t tag) { tag_ = tag; }
  void SetUserData(std::string data) { SetAttribute("userdata", data); }

  List* Owner() const { return owner_; }
  int Index() const;
  bool IsSelected() const { return selected_; }
  bool IsHot() const { return hot_; }

  Size EstimateSize(Size available) const override;
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  void Attach(WindowImplBase* manager, Control* parent) override;
  void Event(UiEvent& event) override;

  // Set by the owning list only.
  void SetSelectedState(bool selected);
  void SetHotState(bool hot);
  mutable int indexHint = -1;  // where the list last saw this row; checked before it is trusted

 protected:
  void PaintBackground(cairo_t* cr) override;
  void PaintText(cairo_t* cr) override;
  // Draws one column's image and text into `cell`.
  void PaintCell(cairo_t* cr, int column, const Rect& cell);

 private:
  struct Column {
    std::string text;
    std::string image, selectedImage;
  };
  Column& ColumnAt(int column);

  List* owner_ = nullptr;
  std::vector<Column> columns_;
  uintptr_t tag_ = 0;
  bool selected_ = false;
  bool hot_ = false;
};

using CListImageTextElementUI = ListElement;

}  // namespace ziduvo::ui
