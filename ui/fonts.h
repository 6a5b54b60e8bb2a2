#pragma once
#include <pango/pango.h>

#include <string>
#include <vector>

// The numbered fonts of a skin, in declaration order. Sizes are pixel heights, as the skins
// were drawn with them.
namespace ziduvo::ui {

struct FontSpec {
  std::string family = "Tahoma";
  int size = 12;
  bool bold = false;
  bool underline = false;
  bool italic = false;
};

class FontTable {
 public:
  FontTable() = default;
  ~FontTable();
  FontTable(const FontTable&) = delete;
  FontTable& operator=(const FontTable&) = delete;

  // Adds the next numbered font; returns its number.
  int Add(const FontSpec& spec, bool isDefault);
  int Count() const { return static_cast<int>(fonts_.size()); }
  // Font `index`, or the default font for -1 and numbers not declared.
  const FontSpec& Get(int index) const;
  // The Pango description of Get(index); owned by the table.
  const PangoFontDescription* Description(int index) const;

 private:
  struct Entry {
    FontSpec spec;
    PangoFontDescription* description;
  };
  const Entry* Find(int index) const;

  std::vector<Entry> fonts_;
  int default_ = -1;
  mutable PangoFontDescription* fallback_ = nullptr;
};

// Makes the metric-compatible Tahoma that Debian ships outside fontconfig's path (fonts-wine)
// known to fontconfig, so "Tahoma" resolves to it. Call before the first text is laid out.
void RegisterBundledFonts();

}  // namespace ziduvo::ui
