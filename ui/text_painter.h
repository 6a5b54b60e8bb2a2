#pragma once
#include <cairo.h>
#include <pango/pango.h>

#include <string_view>

#include "ui/attributes.h"
#include "ui/geometry.h"

// Plain text drawn and measured with Pango, hinted for crisp small sizes.
namespace ziduvo::ui {

enum TextFlags : unsigned {
  kTextLeft = 0,
  kTextCenter = 1,
  kTextRight = 2,
  kTextTop = 0,
  kTextVCenter = 4,
  kTextBottom = 8,
  kTextSingleLine = 16,
  kTextEndEllipsis = 32,
};

void SetSourceColor(cairo_t* cr, Color color);

// A layout of `text` for `cr` (or for measuring when `cr` is null); the caller unrefs it.
PangoLayout* MakeTextLayout(cairo_t* cr, const PangoFontDescription* font, bool underline, std::string_view text,
                            int width, unsigned flags);

void DrawText(cairo_t* cr, const PangoFontDescription* font, bool underline, std::string_view text,
              const Rect& bounds, Color color, unsigned flags);

// Pixel size of `text`; lines wrap at `maxWidth` unless single-line (0: no limit).
Size MeasureText(const PangoFontDescription* font, std::string_view text, int maxWidth, unsigned flags);

}  // namespace ziduvo::ui
