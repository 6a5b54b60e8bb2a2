#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/geometry.h"

// Parsing of the value forms that skin attributes use. Each parser returns nothing when the
// text is not of its form, so the caller can report the attribute with its file and line.
namespace ziduvo::ui {

// ARGB, as written in skins: "#FF336699", "#336699" (opaque), "0xFF336699".
using Color = uint32_t;

std::optional<int> ParseInt(std::string_view text);
std::optional<bool> ParseBool(std::string_view text);          // "true" / "false"
std::optional<Color> ParseColor(std::string_view text);
std::optional<Rect> ParseRect(std::string_view text);          // "l,t,r,b"
std::optional<Size> ParseSize(std::string_view text);          // "cx,cy"

// An attribute list as in Default and Style values: name="value" name2='value2' ...
// Returns nothing when the list is malformed.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseAttributeList(std::string_view text);

}  // namespace ziduvo::ui
