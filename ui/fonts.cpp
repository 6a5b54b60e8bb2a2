/*
 * Keeps a skin's numbered fonts as specs paired with Pango descriptions built when each font is
 * added, and registers bundled font files with fontconfig. A lookup by number falls back to the
 * font marked default, then to a default-constructed spec whose description is built lazily and
 * cached. The destructor frees every description.
 */
#include "ui/fonts.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace ziduvo::ui {

namespace {

PangoFontDescription* Describe(const FontSpec& spec) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, spec.family.c_str());
  // Sizes are pixel heights, so they are set as absolute sizes in Pango units: a size of 12
  // becomes 12 * PANGO_SCALE.
  pango_font_description_set_absolute_size(description, spec.size * PANGO_SCALE);
  pango_font_description_set_weight(description, spec.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description, spec.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

const FontSpec& FallbackSpec() {
  static const FontSpec spec;
  return spec;
}

}  // namespace

FontTable::~FontTable() {
  for (Entry& entry : fonts_) pango_font_description_free(entry.description);
  if (fallback_) pango_font_description_free(fallback_);
}

int FontTable::Add(const FontSpec& spec, bool isDefault) {
  fonts_.push_back({spec, Describe(spec)});
  // The new entry is last, so its number is Count() - 1. A later Add with isDefault moves the
  // default to that font.
  int index = Count() - 1;
  if (isDefault) default_ = index;
  return index;
}

const FontTable::Entry* FontTable::Find(int index) const {
  if (index >= 0 && index < Count()) return &fonts_[index];
  // Out-of-range numbers, including -1, resolve to the default font. With no default, null sends
  // callers to the fallback.
  if (default_ >= 0) return &fonts_[default_];
  return nullptr;
}

const FontSpec& FontTable::Get(int index) const {
  const Entry* entry = Find(index);
  return entry ? entry->spec : FallbackSpec();
}

const PangoFontDescription* FontTable::Description(int index) const {
  if (const Entry* entry = Find(index)) return entry->description;
  // Built on first need, which fallback_ being mutable allows. The destructor frees it.
  if (!fallback_) fallback_ = Describe(FallbackSpec());
  return fallback_;
}

void RegisterBundledFonts() {
  static std::once_flag once;
  // call_once makes repeated or concurrent calls register the files and load the rule only once.
  std::call_once(once, [] {
    FcInit();
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
      FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file));
    // That bold face has light outlines above 12 px and a heavier bitmap strike at 12: draw
    // every size from the outlines, emboldened, so bold looks bold throughout.
    static const char kBoldTahoma[] =
        "<?xml version=\"1.0\"?><fontconfig><match target=\"font\">"
        "<test name=\"family\"><string>Tahoma</string></test>"
        "<test name=\"weight\" compare=\"more_eq\"><const>bold</const></test>"
        "<edit name=\"embolden\" mode=\"assign\"><bool>true</bool></edit>"
        "<edit name=\"embeddedbitmap\" mode=\"assign\"><bool>false</bool></edit>"
        "</match></fontconfig>";
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kBoldTahoma), FcFalse);
  });
}

}  // namespace ziduvo::ui
