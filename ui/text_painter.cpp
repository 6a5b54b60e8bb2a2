/*
 * Draws and measures text with Pango on Cairo, using shared font options with grey antialiasing
 * and full hinting. MakeTextLayout builds every layout, setting font, underline, width, wrapping
 * or ellipsis, alignment and single-paragraph mode from the flags. DrawText places the layout
 * vertically inside a clipped rectangle, and MeasureText lays it out on a 1x1 measuring context.
 * Each layout is created and unreffed within a single call.
 */
#include "ui/text_painter.h"

#include <pango/pangocairo.h>

namespace ziduvo::ui {

namespace {

const cairo_font_options_t* CrispOptions() {
  // Created once and kept for the life of the process.
  static cairo_font_options_t* options = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    return o;
  }();
  return options;
}

cairo_t* MeasuringContext() {
  // Each thread gets its own 1x1 context, since a Cairo context may not be used from several
  // threads at once.
  thread_local cairo_t* cr = [] {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* context = cairo_create(surface);
    // The context holds its own reference to the surface, so the surface lives as long as the
    // context.
    cairo_surface_destroy(surface);
    return context;
  }();
  return cr;
}

}  // namespace

void SetSourceColor(cairo_t* cr, Color color) {
  // Colours are packed as 0xAARRGGBB; e.g. 0xFF3C7BD8 gives alpha 1, red 60/255, green 123/255 and
  // blue 216/255.
  cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        ((color >> 24) & 0xFF) / 255.0);
}

PangoLayout* MakeTextLayout(cairo_t* cr, const PangoFontDescription* font, bool underline, std::string_view text,
                            int width, unsigned flags) {
  PangoLayout* layout = pango_cairo_create_layout(cr ? cr : MeasuringContext());
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), CrispOptions());
  // The font options were changed after the layout was created, so the layout must recompute.
  pango_layout_context_changed(layout);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  if (underline) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  // With no width the layout is unbounded: no wrapping, ellipsis or alignment applies.
  if (width > 0) {
    pango_layout_set_width(layout, width * PANGO_SCALE);
    if (flags & kTextSingleLine) {
      // Single-line text without the ellipsis flag is simply cut off by DrawText's clip.
      pango_layout_set_ellipsize(layout, (flags & kTextEndEllipsis) ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    } else {
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, (flags & kTextCenter)  ? PANGO_ALIGN_CENTER
                                       : (flags & kTextRight) ? PANGO_ALIGN_RIGHT
                                                              : PANGO_ALIGN_LEFT);
  }
  // Single-paragraph mode keeps newlines from starting new lines.
  if (flags & kTextSingleLine) pango_layout_set_single_paragraph_mode(layout, TRUE);
  return layout;
}

void DrawText(cairo_t* cr, const PangoFontDescription* font, bool underline, std::string_view text,
              const Rect& bounds, Color color, unsigned flags) {
  if (text.empty() || bounds.IsEmpty()) return;
  PangoLayout* layout = MakeTextLayout(cr, font, underline, text, bounds.Width(), flags);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  int y = bounds.top;
  // E.g. bounds 24 high and text 16 high put the text 4 pixels down; taller text gets a negative
  // offset and is clipped at both ends.
  if (flags & kTextVCenter) y += (bounds.Height() - height) / 2;
  else if (flags & kTextBottom) y += bounds.Height() - height;
  cairo_save(cr);
  cairo_rectangle(cr, bounds.left, bounds.top, bounds.Width(), bounds.Height());
  cairo_clip(cr);
  SetSourceColor(cr, color);
  cairo_move_to(cr, bounds.left, y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

Size MeasureText(const PangoFontDescription* font, std::string_view text, int maxWidth, unsigned flags) {
  // Single-line text is measured at its natural width; maxWidth limits only wrapped text.
  PangoLayout* layout = MakeTextLayout(nullptr, font, false, text, (flags & kTextSingleLine) ? 0 : maxWidth, flags);
  Size size;
  pango_layout_get_pixel_size(layout, &size.cx, &size.cy);
  g_object_unref(layout);
  return size;
}

}  // namespace ziduvo::ui
