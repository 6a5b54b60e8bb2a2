#pragma once
#include "ui/geometry.h"

// Where pop-up windows (drop-down lists, menus) go on the screen. Rectangles are in screen
// coordinates.
namespace ziduvo::ui {

class WindowImplBase;

// The screen point of a client point of `window` (the point itself when it has no host).
Point ScreenPointOf(const WindowImplBase& window, Point client);
// The work area of the monitor holding `screen`; a large default without a display.
Rect WorkAreaAt(Point screen);

// A drop-down of `size` under `anchor`, or above it when it does not fit below and fits
// better above; kept inside `work` horizontally.
Rect PlaceDropDown(const Rect& anchor, Size size, const Rect& work);

// Which way a chain of submenus has been opening.
enum class MenuDirection { kRight, kLeft };

// A submenu of `size` beside `item` of the menu `parent`: to the right aligned with the item's
// top, unless `direction` already says left; turned round at the work area's edge (and
// `direction` updated), and moved up where it would run off the bottom.
Rect PlaceSubmenu(const Rect& parent, const Rect& item, Size size, const Rect& work, MenuDirection& direction);

}  // namespace ziduvo::ui
