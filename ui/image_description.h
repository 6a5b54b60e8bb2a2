#pragma once
#include <cairo.h>

#include <optional>
#include <string>
#include <string_view>

#include "ui/attributes.h"
#include "ui/geometry.h"

// An image attribute: a plain file name, or "file='x.png' source='l,t,r,b' dest='l,t,r,b'
// corner='l,t,r,b' mask='#FFFF00FF' fade='128' hole='true' xtiled='true' ytiled='true'".
namespace ziduvo::ui {

class Image;

struct ImageSpec {
  std::string file;
  std::optional<Rect> source;  // the part of the image to draw; whole image when absent
  std::optional<Rect> dest;    // relative to the control; whole control when absent
  Rect corner;                 // widths that keep their size when the rest stretches
  std::optional<Color> mask;
  int fade = 255;
  bool hole = false;           // leave the centre of a nine-slice undrawn
  bool xtiled = false, ytiled = false;
};

// Nothing when the text is malformed (bad list, bad number, no file).
std::optional<ImageSpec> ParseImageSpec(std::string_view text);

// Draws `image` as `spec` says into `bounds` (the control's rectangle).
void DrawImage(cairo_t* cr, const Image& image, const ImageSpec& spec, const Rect& bounds);

}  // namespace ziduvo::ui
