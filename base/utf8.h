#pragma once
#include <string>
#include <string_view>

// UTF-8 text, the program's one string encoding.
namespace ziduvo {

// Code points of UTF-8 `text`; each byte of an invalid, overlong or cut-off sequence becomes
// U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// UTF-8 of UCS-2 `text` (no surrogate pairs: every unit is one character).
std::string EncodeUtf8(std::u16string_view text);

// Characters (code points) of UTF-8 `text`: bytes that do not continue a sequence.
size_t CountChars(std::string_view text);

// The first `count` characters of UTF-8 `text`.
std::string TruncateChars(std::string_view text, size_t count);

}  // namespace ziduvo
