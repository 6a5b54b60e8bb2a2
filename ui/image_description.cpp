/*
 * Parses an image attribute into an ImageSpec and paints an image by it with cairo. DrawImage
 * trims the source part to the image and places the destination inside the control. It then draws
 * either one piece or, when corner is non-zero, nine slices. Each piece goes through DrawPiece,
 * which stretches or tiles one part of the surface into one rectangle.
 */
#include "ui/image_description.h"

#include "ui/image_cache.h"

namespace ziduvo::ui {

std::optional<ImageSpec> ParseImageSpec(std::string_view text) {
  ImageSpec spec;
  // Text without '=' is a bare file name; an empty one is refused.
  if (text.find('=') == std::string_view::npos) {
    spec.file = std::string(text);
    return spec.file.empty() ? std::nullopt : std::optional(spec);
  }
  auto list = ParseAttributeList(text);
  if (!list) return std::nullopt;
  for (const auto& [key, value] : *list) {
    if (key == "file" || key == "res") {
      spec.file = value;
    } else if (key == "source" || key == "dest" || key == "corner") {
      auto rect = ParseRect(value);
      if (!rect) return std::nullopt;
      if (key == "source") spec.source = rect;
      else if (key == "dest") spec.dest = rect;
      else spec.corner = *rect;
    } else if (key == "mask") {
      auto color = ParseColor(value);
      if (!color) return std::nullopt;
      spec.mask = color;
    } else if (key == "fade") {
      auto fade = ParseInt(value);
      // Fade is an alpha from 0 to 255, which DrawImage divides by 255.
      if (!fade || *fade < 0 || *fade > 255) return std::nullopt;
      spec.fade = *fade;
    } else if (key == "hole" || key == "xtiled" || key == "ytiled") {
      auto flag = ParseBool(value);
      if (!flag) return std::nullopt;
      (key == "hole" ? spec.hole : key == "xtiled" ? spec.xtiled : spec.ytiled) = *flag;
    }  // "restype" and unknown keys carry nothing we draw by
  }
  // A list with no file or res key is refused even when its other keys parsed.
  if (spec.file.empty()) return std::nullopt;
  return spec;
}

namespace {

// Draws the `from` part of the surface into `to`, stretched or tiled.
void DrawPiece(cairo_t* cr, cairo_surface_t* surface, const Rect& from, const Rect& to, double alpha, bool xtiled,
               bool ytiled) {
  if (from.IsEmpty() || to.IsEmpty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, to.left, to.top, to.Width(), to.Height());
  cairo_clip(cr);
  // A tiled axis keeps scale 1 so the part repeats at its own size. Otherwise a 10 px part drawn
  // into 30 px gets scale 3.
  double sx = xtiled ? 1.0 : static_cast<double>(to.Width()) / from.Width();
  double sy = ytiled ? 1.0 : static_cast<double>(to.Height()) / from.Height();
  cairo_surface_t* part = cairo_surface_create_for_rectangle(surface, from.left, from.top, from.Width(), from.Height());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  cairo_matrix_t matrix;
  // The pattern matrix maps destination space to source space, hence the inverse scale and the
  // shift by the destination's origin.
  cairo_matrix_init_scale(&matrix, 1 / sx, 1 / sy);
  cairo_matrix_translate(&matrix, -to.left, -to.top);
  cairo_pattern_set_matrix(pattern, &matrix);
  // PAD repeats the edge pixels instead of fading to transparent past the part's border.
  cairo_pattern_set_extend(pattern, xtiled || ytiled ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  // Unscaled drawing uses nearest-pixel filtering, so pixels are copied exactly.
  cairo_pattern_set_filter(pattern, sx == 1.0 && sy == 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_set_source(cr, pattern);
  cairo_paint_with_alpha(cr, alpha);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part);
  cairo_restore(cr);
}

}  // namespace

void DrawImage(cairo_t* cr, const Image& image, const ImageSpec& spec, const Rect& bounds) {
  Rect from = spec.source.value_or(Rect{0, 0, image.Width(), image.Height()});
  from = from.Intersect({0, 0, image.Width(), image.Height()});
  // dest is relative to the control, so it is moved by the bounds' origin.
  Rect to = spec.dest ? spec.dest->Offset(bounds.left, bounds.top) : bounds;
  if (from.IsEmpty() || to.IsEmpty()) return;
  double alpha = spec.fade / 255.0;
  const Rect& c = spec.corner;
  if (c == Rect{}) {
    DrawPiece(cr, image.Surface(), from, to, alpha, spec.xtiled, spec.ytiled);
    return;
  }
  // Nine slices: corners keep their size, edges stretch one way, the centre both.
  const int fx[4] = {from.left, from.left + c.left, from.right - c.right, from.right};
  const int fy[4] = {from.top, from.top + c.top, from.bottom - c.bottom, from.bottom};
  const int tx[4] = {to.left, to.left + c.left, to.right - c.right, to.right};
  const int ty[4] = {to.top, to.top + c.top, to.bottom - c.bottom, to.bottom};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      bool centre = row == 1 && col == 1;
      if (centre && spec.hole) continue;
      DrawPiece(cr, image.Surface(), {fx[col], fy[row], fx[col + 1], fy[row + 1]},
                {tx[col], ty[row], tx[col + 1], ty[row + 1]}, alpha, centre && spec.xtiled, centre && spec.ytiled);
    }
  }
}

}  // namespace ziduvo::ui
