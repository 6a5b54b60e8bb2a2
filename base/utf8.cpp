/*
 * Converts between UTF-8, code points and UCS-2, and counts or cuts UTF-8 by character. Decoding
 * checks the lead, continuation bytes and range; counting and cutting only test whether a byte is
 * a continuation byte (10xxxxxx).
 */
#include "base/utf8.h"

namespace ziduvo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the UTF-8 sequence led by `lead`, 0 for a byte that cannot lead one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because every two-byte sequence they lead is overlong.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    int length = SequenceLength(lead);
    if (length == 0 || i + length > text.size()) {
      out += kReplacement;
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits: for length 3, 0x7F >> 3 is 0x0F.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    // Two-byte overlongs are already excluded by the lead range; e.g. E0 80 80 decodes to 0 and is
    // rejected here.
    bool overlong = (length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF));
    if (!valid || overlong) {
      out += kReplacement;
      // Only one byte is skipped, so each following byte is tried as a new lead.
      ++i;
      continue;
    }
    out += c;
    i += length;
  }
  return out;
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

size_t CountChars(std::string_view text) {
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars;
}

std::string TruncateChars(std::string_view text, size_t count) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // On reaching the lead of character count+1, the text before it is kept; e.g. "aéb" with count
    // 2 cuts at byte 3, giving "aé".
    if (chars++ == count) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

}  // namespace ziduvo
