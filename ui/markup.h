#pragma once
#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/attributes.h"
#include "ui/geometry.h"

// The text markup of labels that allow it:
//   {f n}...{/f}   font number n          {x n}   n pixels of space
//   {i name.png a b}  frame b of the image cut into a frames (a, b optional: 1, 0)
//   {a}...{/a}     a clickable link
// The angle-bracket forms (<f n>, <x n>, <i ...>, <a>...</a>) mean the same. Anything else in
// brackets is shown as it is written.
namespace ziduvo::ui {

class FontTable;
class Image;

struct MarkupRun {
  enum class Kind { kText, kSpace, kImage };
  Kind kind = Kind::kText;
  std::string text;   // kText
  int font = -1;      // kText: font number, -1 the label's own font
  int space = 0;      // kSpace: pixels
  std::string image;  // kImage: file name
  int frames = 1;     // kImage
  int frame = 0;      // kImage
  int link = -1;      // index of the enclosing link, -1 outside links
  bool operator==(const MarkupRun&) const = default;
};

std::vector<MarkupRun> ParseMarkup(std::string_view text);

// Draws one line of runs into `bounds` with `flags` (text_painter.h alignment flags); text runs
// without a font number use `baseFont`. Appends each link's rectangle to `linkRects` (indexed by
// link number) when given.
struct MarkupStyle {
  const FontTable* fonts = nullptr;
  int baseFont = -1;
  Color color = 0xFF000000;
  Color linkColor = 0xFF0066CC;
  unsigned flags = 0;
  std::function<std::shared_ptr<const Image>(std::string_view file)> image;
};
void DrawMarkup(cairo_t* cr, const std::vector<MarkupRun>& runs, const Rect& bounds, const MarkupStyle& style,
                std::vector<Rect>* linkRects);

}  // namespace ziduvo::ui
