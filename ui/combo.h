#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/container.h"
#include "ui/list_element.h"

// A drop-down choice: shows the selected item; a press opens the items in a pop-up list below
// (above near the screen's bottom). Items are list rows, each with its own height. The wheel
// and the arrow keys step through the items. Every change of selection, by the user or by
// SelectItem, sends "itemselect" (wParam the new index, lParam the previous one).
namespace ziduvo::ui {

class ComboDropDown;

class Combo : public Container {
 public:
  Combo();
  ~Combo() override;
  std::string_view ClassName() const override { return "ComboUI"; }

  int ItemCount() const override { return static_cast<int>(items_.size()); }
  ListElement* Item(int index) const;
  ListElement* AddItem(std::unique_ptr<ListElement> item);
  ListElement* AddItem(std::string text);
  void RemoveAllItems();
  int CurSel() const { return curSel_; }
  // Selects `index` (-1 clears); false when out of range.
  bool SelectItem(int index, bool notify = true);

  // Opens the drop-down (a press, or a driver's click); false without a screen.
  bool Activate() override;
  bool SelectIndex(int index) override { return SelectItem(index); }
  bool ClickItem(int index) override { return index >= 0 && SelectItem(index); }
  bool TakesFocus() const override { return IsEnabled() && IsKeyboardEnabled(); }
  bool IsDropped() const { return dropDown_ != nullptr; }
  ComboDropDown* DropDown() const { return dropDown_; }
  void CloseDropDown();
  // Called by the drop-down as it goes.
  void DropDownGone() { dropDown_ = nullptr; Invalidate(); }

  int Font() const { return font_; }
  int ItemHeight() const { return itemHeight_; }
  Size DropBoxSize() const { return dropBoxSize_; }

  void Attach(WindowImplBase* manager, Control* parent) override;
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  void Event(UiEvent& event) override;

 protected:
  int ArrangeChildren(const Rect&) override { return 0; }
  void PaintStatusImage(cairo_t* cr) override;
  void PaintText(cairo_t* cr) override;

 private:
  void AdoptItems();
  void Step(int delta);

  std::vector<std::unique_ptr<ListElement>> items_;
  int curSel_ = -1;
  ComboDropDown* dropDown_ = nullptr;
  int font_ = -1;
  Color textColor_ = 0xFF1F2A3A;
  Rect textPadding_{6, 0, 22, 0};
  int itemHeight_ = 24;
  Size dropBoxSize_{0, 150};
  std::string normalImage_, hotImage_, pushedImage_, disabledImage_;
  bool hot_ = false;
};

}  // namespace ziduvo::ui
