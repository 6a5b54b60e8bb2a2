/*
 * Parses skin attribute values. Each parser trims surrounding whitespace and accepts the text only
 * when all of it fits the form, else it returns no value. Rects and sizes split on commas and use
 * ParseInt for each part, and attribute lists are scanned by hand for name=quoted-value pairs.
 */
#include "ui/attributes.h"

#include <charconv>
#include <cctype>

namespace ziduvo::ui {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Splits "a,b,c" into exactly `count` integers.
bool ParseInts(std::string_view text, int* out, int count) {
  for (int i = 0; i < count; ++i) {
    size_t comma = text.find(',');
    // A comma must follow every part but the last and must not follow the last. So for four
    // values, "1,2,3" fails and "1,2,3,4,5" fails too.
    if ((comma == std::string_view::npos) != (i == count - 1)) return false;
    std::optional<int> value = ParseInt(text.substr(0, comma));
    if (!value) return false;
    out[i] = *value;
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  }
  return true;
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
  text = Trim(text);
  // from_chars rejects a leading '+', so one is dropped here first; " +5 " reads 5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out-of-range numbers give an error, and trailing text such as "5px" fails the end check.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

std::optional<Color> ParseColor(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('#')) text.remove_prefix(1);
  else if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  else return std::nullopt;
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Six digits are RGB with no alpha, so full opacity is added: "#336699" becomes 0xFF336699.
  if (text.size() == 6) value |= 0xFF000000u;
  return value;
}

std::optional<Rect> ParseRect(std::string_view text) {
  int v[4];
  if (!ParseInts(text, v, 4)) return std::nullopt;
  return Rect{v[0], v[1], v[2], v[3]};
}

std::optional<Size> ParseSize(std::string_view text) {
  int v[2];
  if (!ParseInts(text, v, 2)) return std::nullopt;
  return Size{v[0], v[1]};
}

std::optional<std::vector<std::pair<std::string, std::string>>> ParseAttributeList(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> list;
  size_t i = 0;
  auto skipSpace = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  // Empty or all-blank text gives an empty list, not a failure.
  for (skipSpace(); i < text.size(); skipSpace()) {
    size_t nameStart = i;
    while (i < text.size() && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::string name(text.substr(nameStart, i - nameStart));
    skipSpace();
    // A name runs up to '=' or whitespace, and blanks may stand around the '='.
    if (name.empty() || i >= text.size() || text[i] != '=') return std::nullopt;
    ++i;
    skipSpace();
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return std::nullopt;
    char quote = text[i++];
    // The value ends at the next matching quote, so it can hold the other kind of quote but no
    // escapes. An unclosed quote fails the whole list.
    size_t close = text.find(quote, i);
    if (close == std::string_view::npos) return std::nullopt;
    list.emplace_back(std::move(name), std::string(text.substr(i, close - i)));
    i = close + 1;
  }
  return list;
}

}  // namespace ziduvo::ui
