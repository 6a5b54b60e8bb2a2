#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A language file as written on disk, unbounded: what the catalogue should read when nothing
// is cut. Entries are normalised as the profile reader returns them ("key=value", trimmed).
struct LanguageFile {
  struct Entry {
    std::string key;
    std::string value;
    int line = 0;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  std::vector<Section> sections;  // in file order, repeats kept
  std::vector<std::string> problems;  // malformed lines, BOM, invalid UTF-8

  const Section* find(std::string_view name) const;
  const Entry* find(std::string_view section, std::string_view key) const;
};

LanguageFile ReadLanguageFile(const std::string& path);

// Characters (code points) of UTF-8 text, the unit of the reader's buffer limits.
size_t CountChars(std::string_view text);

// The printf conversions of `text` in order ("%s", "%d", "%%", "%I64u", ...).
std::vector<std::string> PrintfConversions(std::string_view text);
