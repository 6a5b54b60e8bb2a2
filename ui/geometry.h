/*
 * Integer points, sizes and rectangles for layout and hit testing; rectangles are shrunk, moved
 * and clipped by value.
 */
#pragma once
#include <algorithm>

namespace ziduvo::ui {

struct Point {
  int x = 0, y = 0;
};

struct Size {
  int cx = 0, cy = 0;
  bool operator==(const Size&) const = default;
};

// Edges, right and bottom exclusive. Also used for insets (left, top, right, bottom widths).
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // A rectangle with zero or negative width or height is empty, for example {5,0,5,10}.
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect Deflated(const Rect& inset) const {
    return {left + inset.left, top + inset.top, right - inset.right, bottom - inset.bottom};
  }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  Rect Intersect(const Rect& o) const {
    // Disjoint rectangles give an inverted result: {0,0,10,10} with {20,0,30,10} yields
    // {20,0,10,10}, which IsEmpty reports as empty.
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace ziduvo::ui
