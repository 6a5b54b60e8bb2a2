#pragma once
#include <memory>
#include <vector>

#include "ui/control.h"

// A control that holds children: the shared part of the layouts. A container paints its
// children clipped to its inset area and, with vscrollbar, scrolls content that overflows it.
namespace ziduvo::ui {

class Container : public Control {
 public:
  std::string_view ClassName() const override { return "ContainerUI"; }

  Control* Add(std::unique_ptr<Control> child);
  bool Remove(Control* child);
  void RemoveAll();
  int Count() const { return static_cast<int>(children_.size()); }
  Control* ItemAt(int index) const;
  int IndexOf(const Control* child) const;

  const Rect& Inset() const { return inset_; }
  int ChildPadding() const { return childPadding_; }
  bool HasVScrollBar() const { return vScrollBar_; }
  // Content taller than the container, and the current scroll offset.
  int ScrollRange() const { return std::max(0, contentHeight_ - ViewHeight()); }
  int ScrollPos() const { return scrollPos_; }
  void SetScrollPos(int pos);

  void Attach(WindowImplBase* manager, Control* parent) override;
  Control* Find(const std::function<bool(Control&)>& visit) override;
  Control* FindAt(Point point) override;
  void SetPos(const Rect& pos) override;
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  void Paint(cairo_t* cr, const Rect& dirty) override;
  void Event(UiEvent& event) override;

 protected:
  // Places the non-floating children inside `area`; returns the content extent along the
  // vertical axis (for scrolling).
  virtual int ArrangeChildren(const Rect& area) = 0;
  // Places floating children at their offsets from the container's corner.
  void ArrangeFloats();
  // The area children are laid out in: the position less the inset and the scroll bar.
  Rect ContentArea() const;
  int ViewHeight() const { return pos_.Deflated(inset_).Height(); }

  std::vector<std::unique_ptr<Control>> children_;

 private:
  void PaintScrollBar(cairo_t* cr);

  Rect inset_;
  int childPadding_ = 0;
  bool vScrollBar_ = false;
  int contentHeight_ = 0;
  int scrollPos_ = 0;
};

// Children stacked top to bottom (vertical) or left to right: fixed sizes first, the rest of
// the space shared by the children without a size along that axis.
class VerticalLayout : public Container {
 public:
  std::string_view ClassName() const override { return "VerticalLayoutUI"; }

 protected:
  int ArrangeChildren(const Rect& area) override;
};

class HorizontalLayout : public Container {
 public:
  std::string_view ClassName() const override { return "HorizontalLayoutUI"; }

 protected:
  int ArrangeChildren(const Rect& area) override;
};

// One child at a time, filling the area: the pages of a window.
class TabLayout : public Container {
 public:
  std::string_view ClassName() const override { return "TabLayoutUI"; }
  int CurrentSel() const { return selected_; }
  bool SelectItem(int index);
  bool SelectIndex(int index) override { return SelectItem(index); }
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  void Attach(WindowImplBase* manager, Control* parent) override;

 protected:
  int ArrangeChildren(const Rect& area) override;

 private:
  void ShowSelected();
  int selected_ = 0;
};

// Lays out `children` in a line along one axis; shared by the two linear layouts.
int ArrangeLine(std::vector<std::unique_ptr<Control>>& children, const Rect& area, bool vertical, int childPadding);

}  // namespace ziduvo::ui
