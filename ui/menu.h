#pragma once
#include <string>
#include <utility>
#include <vector>

#include "ui/container.h"

// The controls of a menu description: Menu, a column of MenuElement items. An item's own
// MenuElement children are its submenu; they are not shown in the item's menu.
namespace ziduvo::ui {

class MenuWindow;

using RecordedAttributes = std::vector<std::pair<std::string, std::string>>;

class MenuUI : public VerticalLayout {
 public:
  MenuUI();
  std::string_view ClassName() const override { return "MenuUI"; }
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  void Event(UiEvent& event) override;
  // The attributes the description gave, for the submenus that take them over.
  const RecordedAttributes& Attributes() const { return attributes_; }
  // The widest item's width and the items' total height, with the inset.
  Size MeasureItems() const;

 private:
  RecordedAttributes attributes_;
};

class MenuElement : public Container {
 public:
  MenuElement();
  std::string_view ClassName() const override { return "MenuElementUI"; }

  // The item this one stands for: a submenu shows copies of its parent item's children, and a
  // copy acts, and is reported, as the item it was made from.
  MenuElement* Source() { return source_ ? source_ : this; }
  // A copy of `source` for a submenu window.
  static std::unique_ptr<MenuElement> CopyOf(MenuElement& source);
  // The item's sub-items (its children that are MenuElements and visible).
  std::vector<MenuElement*> SubItems();
  bool HasSubItems() { return !SubItems().empty(); }
  MenuWindow* Window() const;

  Size EstimateSize(Size available) const override;
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  void Event(UiEvent& event) override;
  bool Activate() override;
  Control* FindAt(Point point) override;
  void Paint(cairo_t* cr, const Rect& dirty) override;
  bool IsHot() const { return hot_; }

 protected:
  int ArrangeChildren(const Rect&) override { return 0; }
  void PaintStatusImage(cairo_t* cr) override;
  void PaintText(cairo_t* cr) override;

 private:
  void SetHot(bool hot);

  MenuElement* source_ = nullptr;
  RecordedAttributes attributes_;
  int font_ = -1;
  Color textColor_ = 0xFF1F2A3A, hotTextColor_ = 0, disabledTextColor_ = 0xFFA0A0A0;
  Color hotBkColor_ = 0xFFE3ECF8;
  Rect textPadding_{24, 4, 16, 4};
  std::string hotImage_;
  bool hot_ = false;
};

using CMenuUI = MenuUI;
using CMenuElementUI = MenuElement;

}  // namespace ziduvo::ui
