/*
 * Converts client points to screen points, finds the work area of a monitor, and places drop-downs
 * and submenus inside that area. PlaceDropDown and PlaceSubmenu work only on rectangles; both
 * choose a side first and then push each axis back into the work area with ClampInto.
 */
#include "ui/popup_placement.h"

#include <algorithm>

#include "platform/winsys/host_window.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

Point ScreenPointOf(const WindowImplBase& window, Point client) {
  if (!window.Host()) return client;
  int x = 0, y = 0;
  window.Host()->Position(x, y);
  return {x + client.x, y + client.y};
}

Rect WorkAreaAt(Point screen) {
  int left = 0, top = 0, width = 0, height = 0;
  // Without a work area from the host, a 32768-pixel square at the origin is used, so clamping
  // almost never moves a pop-up.
  if (!winsys::HostWindow::WorkAreaAt(screen.x, screen.y, left, top, width, height)) return {0, 0, 1 << 15, 1 << 15};
  return {left, top, left + width, top + height};
}

namespace {

// Keeps start..start+length inside low..high when it fits; when the length exceeds the range, low
// wins, so the left or top edge stays visible. E.g. start 900, length 200, range 0..1000 gives
// 800.
int ClampInto(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

}  // namespace

Rect PlaceDropDown(const Rect& anchor, Size size, const Rect& work) {
  int left = ClampInto(anchor.left, size.cx, work.left, work.right);
  int below = work.bottom - anchor.bottom, above = anchor.top - work.top;
  // Below is chosen when the pop-up fits there or has at least as much room there as above; e.g.
  // 150 below, 300 above and height 200 give anchor.top - 200.
  int top = size.cy <= below || below >= above ? anchor.bottom : anchor.top - size.cy;
  top = ClampInto(top, size.cy, work.top, work.bottom);
  return {left, top, left + size.cx, top + size.cy};
}

Rect PlaceSubmenu(const Rect& parent, const Rect& item, Size size, const Rect& work, MenuDirection& direction) {
  bool fitsRight = parent.right + size.cx <= work.right;
  bool fitsLeft = parent.left - size.cx >= work.left;
  // The direction turns only when the current side does not fit and the other side does; when
  // neither fits it stays, and the clamp below pulls the submenu back inside.
  if (direction == MenuDirection::kRight && !fitsRight && fitsLeft) direction = MenuDirection::kLeft;
  else if (direction == MenuDirection::kLeft && !fitsLeft && fitsRight) direction = MenuDirection::kRight;
  int left = direction == MenuDirection::kRight ? parent.right : parent.left - size.cx;
  left = ClampInto(left, size.cx, work.left, work.right);
  int top = item.top;
  // The submenu's bottom is aligned with the item's bottom instead, before the final clamp.
  if (top + size.cy > work.bottom) top = item.bottom - size.cy;  // open upward
  top = ClampInto(top, size.cy, work.top, work.bottom);
  return {left, top, left + size.cx, top + size.cy};
}

}  // namespace ziduvo::ui
