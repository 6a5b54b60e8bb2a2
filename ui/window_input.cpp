// Mouse, keyboard, focus and hit testing of a skinned window.
#include <strings.h>

#include "ui/window_impl_base.h"

namespace ziduvo::ui {

namespace {

// Only the "hand" and "ibeam" cursor names are translated for the host; a null control or any
// other name gives "default".
const char* CursorFor(const Control* control) {
  if (!control) return "default";
  const std::string& cursor = control->Cursor();
  if (cursor == "hand") return "pointer";
  if (cursor == "ibeam") return "text";
  return "default";
}

}  // namespace

// A null control is ignored, so callers can pass an absent hot, focused or hit control without
// checking.
void WindowImplBase::Dispatch(Control* control, UiEvent::Type type, Point point, uint32_t key, int wheel) {
  if (!control) return;
  UiEvent event;
  event.type = type;
  event.point = point;
  event.key = key;
  event.wheelDelta = wheel;
  control->Event(event);
}

// Leave goes to the old hot control before enter goes to the new one, then the host cursor follows
// the new hot control; setting the same control again sends nothing.
void WindowImplBase::SetHot(Control* control) {
  if (control == hot_) return;
  Control* old = hot_;
  hot_ = control;
  Dispatch(old, UiEvent::Type::kMouseLeave, {});
  Dispatch(hot_, UiEvent::Type::kMouseEnter, {});
  if (host_) host_->SetCursor(CursorFor(hot_));
}

void WindowImplBase::HostMouse(const winsys::MouseEvent& event) {
  using Kind = winsys::MouseEvent::Kind;
  Point point{event.x, event.y};
  Control* under = FindControlAt(point);
  // A disabled control under the pointer counts as nothing, so it gets no mouse events and cannot
  // become hot or captured.
  if (under && !under->IsEnabled()) under = nullptr;
  switch (event.kind) {
    case Kind::kMove:
      // While a control has the capture it is hot only while the pointer is over it, yet it still
      // receives every move, even outside its area.
      SetHot(captured_ ? (under == captured_ ? captured_ : nullptr) : under);
      Dispatch(captured_ ? captured_ : under, UiEvent::Type::kMouseMove, point);
      break;
    case Kind::kLeave:
      if (!captured_) SetHot(nullptr);
      break;
    case Kind::kDown:
    case Kind::kDoubleClick:
      // Button 3 raises a context menu without changing focus or capture; buttons other than 1 and
      // 3 are dropped.
      if (event.button == 3) {
        Dispatch(under, UiEvent::Type::kContextMenu, point);
        break;
      }
      if (event.button != 1) break;
      if (under && under->TakesFocus()) SetFocus(under);
      captured_ = under;
      Dispatch(under, event.kind == Kind::kDown ? UiEvent::Type::kButtonDown : UiEvent::Type::kDoubleClick, point);
      break;
    case Kind::kUp:
      if (event.button != 1) break;
      // Capture is cleared before the button-up is dispatched, so captured_ is already null while
      // the handler runs; hot is then recomputed from a fresh hit test that, unlike the one above,
      // does not skip disabled controls.
      if (captured_) {
        Control* target = captured_;
        captured_ = nullptr;
        Dispatch(target, UiEvent::Type::kButtonUp, point);
        SetHot(FindControlAt(point));
      } else {
        Dispatch(under, UiEvent::Type::kButtonUp, point);
      }
      break;
    case Kind::kWheel:
      Dispatch(under, UiEvent::Type::kWheel, point, 0, event.wheelDelta);
      break;
  }
}

void WindowImplBase::HostKey(uint32_t virtualKey, uint32_t character, bool shift) {
  if (virtualKey != 0) {
    bool handled = false;
    // The filters are looped over a copy of the list, so a filter that changes filters_ does not
    // disturb the loop; the first filter that sets handled stops both the key-down and the
    // character below.
    std::vector<IMessageFilterUI*> filters = filters_;
    for (IMessageFilterUI* filter : filters) {
      filter->MessageHandler(winsys::kMsgKeyDown, virtualKey, shift ? 1 : 0, handled);
      if (handled) return;
    }
    HandleMessage(winsys::kMsgKeyDown, virtualKey, shift ? 1 : 0);
  }
  // Control codes below 0x20 and DEL (0x7F) are dropped, as is every character while closing; a
  // zero virtual key skips the key-down path but still lets a character through.
  if (character >= 0x20 && character != 0x7F && !closing_) HandleMessage(winsys::kMsgChar, character, 0);
}

void WindowImplBase::SetFocus(Control* control) {
  if (control == focus_) return;
  Control* old = focus_;
  focus_ = control;
  Dispatch(old, UiEvent::Type::kKillFocus, {});
  Dispatch(focus_, UiEvent::Type::kSetFocus, {});
}

// Tab order is tree order over the visible, enabled controls that take the focus.
void WindowImplBase::MoveFocus(bool forward) {
  if (!root_) return;
  std::vector<Control*> stops;
  // Each control's parent chain is walked, so a control hidden through any ancestor is left out.
  root_->Find([&](Control& c) {
    bool shown = true;
    for (Control* p = &c; p; p = p->Parent()) shown = shown && p->IsVisible();
    if (shown && c.IsEnabled() && c.TakesFocus()) stops.push_back(&c);
    return false;
  });
  if (stops.empty()) return;
  // With three stops and focus on index 1, forward gives 2 and backward gives 0; forward from
  // index 2 wraps to 0. If focus is not a stop, forward picks the first stop and backward the
  // last.
  auto it = std::find(stops.begin(), stops.end(), focus_);
  size_t index = 0;
  if (it != stops.end()) {
    size_t at = static_cast<size_t>(it - stops.begin());
    index = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
  } else if (!forward) {
    index = stops.size() - 1;
  }
  SetFocus(stops[index]);
}

int WindowImplBase::HostHitTest(int x, int y) {
  return static_cast<int>(HandleMessage(winsys::kMsgNcHitTest, 0, winsys::MakePointParam(x, y)));
}

void WindowImplBase::HostCaptionDoubleClick() { HandleMessage(winsys::kMsgNcLButtonDblClk, winsys::kHitCaption, 0); }

void WindowImplBase::HostCloseRequested() { HandleMessage(winsys::kMsgSysCommand, winsys::kScClose, 0); }

void WindowImplBase::HostStateChanged() {
  bool maximized = host_ && host_->IsMaximized();
  if (maximized == wasMaximized_) return;
  wasMaximized_ = maximized;
  SyncMaximizeButtons();
}

int WindowImplBase::OnNcHitTest(Point client) {
  if (int edge = SizeBoxHitTest(client)) return edge;
  return CaptionHitTest(client, {"ButtonUI", "OptionUI", "TextUI", "FadeButtonUI"}, winsys::kHitClient);
}

int WindowImplBase::SizeBoxHitTest(Point p) const {
  if (host_ && host_->IsMaximized()) return 0;
  const Rect& box = resources_.window.sizeBox;
  Size size = ClientSize();
  // With a left and right box of 4 and a client width of 800, x 2 is left and x 797 is right since
  // 797 >= 796; corners are checked before sides.
  bool left = p.x < box.left, right = p.x >= size.cx - box.right;
  bool top = p.y < box.top, bottom = p.y >= size.cy - box.bottom;
  if (top && left) return winsys::kHitTopLeft;
  if (top && right) return winsys::kHitTopRight;
  if (bottom && left) return winsys::kHitBottomLeft;
  if (bottom && right) return winsys::kHitBottomRight;
  if (left) return winsys::kHitLeft;
  if (right) return winsys::kHitRight;
  if (top) return winsys::kHitTop;
  if (bottom) return winsys::kHitBottom;
  return 0;
}

int WindowImplBase::CaptionHitTest(Point p, const std::vector<std::string_view>& clientClasses, int nothing) const {
  const Rect& caption = resources_.window.caption;
  Size size = ClientSize();
  bool inBand = p.x >= caption.left && p.x < size.cx - caption.right && p.y >= caption.top && p.y < caption.bottom;
  // The band is inset by caption.left and caption.right and spans y from caption.top to
  // caption.bottom; outside it everything is client.
  if (!inBand) return winsys::kHitClient;
  Control* under = FindControlAt(p);
  if (!under) return nothing;
  std::string name(under->ClassName());
  for (std::string_view cls : clientClasses) {
    // Names must have equal length and match case-insensitively, so these classes stay clickable
    // in the caption while other controls drag the window.
    if (name.size() == cls.size() && strncasecmp(name.c_str(), cls.data(), cls.size()) == 0) return winsys::kHitClient;
  }
  return winsys::kHitCaption;
}

}  // namespace ziduvo::ui
