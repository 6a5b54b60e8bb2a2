#pragma once
#include <cairo.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ui/attributes.h"
#include "ui/geometry.h"
#include "ui/notify.h"

// The base of every control: a named rectangle of a window's tree with a background, border,
// images and text, laid out by its parent and painted with Cairo.
//
// Threads: the text, visibility and enabled state may be set from any thread; they are kept
// under the control's lock and the repaint is posted to the user-interface thread. Everything
// else belongs to the user-interface thread.
namespace ziduvo::ui {

class WindowImplBase;

struct UiEvent {
  enum class Type {
    kMouseEnter, kMouseLeave, kMouseMove, kButtonDown, kButtonUp, kDoubleClick, kContextMenu,
    kWheel, kKeyDown, kChar, kSetFocus, kKillFocus, kTimer,
  };
  Type type = Type::kMouseMove;
  Point point;
  uint32_t key = 0;        // kKeyDown: virtual key; kChar: Unicode character
  int wheelDelta = 0;      // kWheel
  uintptr_t timerId = 0;   // kTimer
  // Modifier keys held with a mouse or key event; false when the source does not say.
  bool shift = false;
  bool control = false;
};

enum class AttributeResult { kApplied, kUnknown, kBadValue };

using NotifyHandler = std::function<void(TNotifyUI&)>;

class Control {
 public:
  Control() = default;
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The class name compared by hit tests and drivers ("ButtonUI", "OptionUI", ...).
  virtual std::string_view ClassName() const { return "ControlUI"; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::string Text() const;
  virtual void SetText(std::string text);
  std::string ToolTip() const;
  void SetToolTip(std::string text);
  const std::string& UserData() const { return userData_; }

  // Tree.
  Control* Parent() const { return parent_; }
  WindowImplBase* Manager() const { return manager_; }
  virtual void Attach(WindowImplBase* manager, Control* parent);
  // Depth-first, self first; stops at the first control for which `visit` returns true.
  virtual Control* Find(const std::function<bool(Control&)>& visit);
  // The topmost visible control under `point` that takes the mouse, or null.
  virtual Control* FindAt(Point point);

  // Layout.
  const Rect& Pos() const { return pos_; }
  virtual void SetPos(const Rect& pos);
  // The size this control asks of its parent; 0 in a direction means "stretch".
  virtual Size EstimateSize(Size available) const;
  int FixedWidth() const { return fixedWidth_; }
  int FixedHeight() const { return fixedHeight_; }
  void SetFixedWidth(int width);
  void SetFixedHeight(int height);
  int MinWidth() const { return minWidth_; }
  int MinHeight() const { return minHeight_; }
  int MaxWidth() const { return maxWidth_; }
  int MaxHeight() const { return maxHeight_; }
  const Rect& Padding() const { return padding_; }
  bool IsFloat() const { return float_; }
  Point FloatOffset() const { return floatOffset_; }

  // State.
  bool IsVisible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool IsEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool IsMouseEnabled() const { return mouseEnabled_; }
  bool IsKeyboardEnabled() const { return keyboardEnabled_; }
  bool IsFocused() const { return focused_; }
  // Whether Tab stops here.
  virtual bool TakesFocus() const { return false; }
  void SetFocus();
  const std::string& Cursor() const { return cursor_; }

  // Sets one skin attribute. Unknown names are kUnknown; values of the wrong form kBadValue.
  virtual AttributeResult SetAttribute(std::string_view name, std::string_view value);

  virtual void Paint(cairo_t* cr, const Rect& dirty);
  virtual void Event(UiEvent& event);

  // What a driver may do by name. Each returns false when the control does not support it.
  virtual bool Activate();                      // a click
  virtual bool SelectIndex(int index);           // options, tab layouts, later lists
  virtual bool TypeText(std::string_view text);  // edits
  // Items of lists, trees and combos, for drivers: how many there are; a click on one (as the
  // mouse would); expanding or collapsing one; a selection of several.
  virtual int ItemCount() const { return 0; }
  virtual bool ClickItem(int index) { (void)index; return false; }
  virtual bool ExpandItem(int index, bool expand) { (void)index, (void)expand; return false; }
  virtual bool SelectIndexes(const std::vector<int>& indexes) {
    return indexes.size() == 1 && SelectIndex(indexes[0]);
  }

  // A handler attached to this control alone; it sees the control's notifications before the
  // window's listeners do.
  void OnNotify(NotifyHandler handler) { delegates_.push_back(std::move(handler)); }
  void CallDelegates(TNotifyUI& msg);

  // Asks for a repaint of this control (any thread).
  void Invalidate();
  // Asks the window to lay out again (size or visibility changed).
  void NeedUpdate();

  // Background image and colour can be changed by windows at run time.
  void SetBkImage(std::string spec) { bkImage_ = std::move(spec); Invalidate(); }
  const std::string& BkImage() const { return bkImage_; }
  const std::string& ForeImage() const { return foreImage_; }
  void SetBkColor(Color color) { bkColor_ = color; Invalidate(); }

 protected:
  virtual void PaintBackground(cairo_t* cr);
  virtual void PaintStatusImage(cairo_t* cr);  // the base draws the fore image
  virtual void PaintText(cairo_t* cr) { (void)cr; }
  virtual void PaintBorder(cairo_t* cr);
  // Draws an image attribute into `bounds` (the control's rectangle when absent); false when
  // the attribute is empty or its image cannot be had.
  bool DrawImageAttribute(cairo_t* cr, const std::string& spec);
  void SendNotify(std::string_view type, uintptr_t wParam = 0, intptr_t lParam = 0);

  WindowImplBase* manager_ = nullptr;
  Control* parent_ = nullptr;
  Rect pos_;
  bool focused_ = false;

 private:
  std::string name_;
  mutable std::mutex lock_;  // guards text_ and toolTip_
  std::string text_;
  std::string toolTip_;
  std::string userData_;
  std::string cursor_;
  int fixedWidth_ = 0, fixedHeight_ = 0;
  int minWidth_ = 0, minHeight_ = 0;
  int maxWidth_ = 9999, maxHeight_ = 9999;
  Rect padding_;
  bool float_ = false;
  Point floatOffset_;
  std::atomic<bool> visible_{true};
  std::atomic<bool> enabled_{true};
  bool mouseEnabled_ = true;
  bool keyboardEnabled_ = true;
  Color bkColor_ = 0, bkColor2_ = 0, borderColor_ = 0, focusBorderColor_ = 0;
  int borderSize_ = 0;
  Size borderRound_;
  std::string bkImage_, foreImage_;
  std::vector<NotifyHandler> delegates_;
};

// Rounded-rectangle path helper shared by the painters.
void RoundedRectanglePath(cairo_t* cr, double x, double y, double width, double height, double rx, double ry);

}  // namespace ziduvo::ui
