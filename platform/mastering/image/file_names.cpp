/*
 * Turns a UTF-8 name into the name each file system stores by decoding it to code points, mapping
 * each one into the target's character set and then cutting the result to the target's length,
 * keeping a short extension where it can. ISO 9660 names are split at the last dot and rebuilt
 * from d-characters. Joliet and UDF names map to UCS-2 and share ShortenKeepingExtension with the
 * public Shorten overloads.
 */
#include "platform/mastering/image/file_names.h"

#include <algorithm>

namespace ziduvo::mastering::names {
namespace {

constexpr char32_t kReplacement = 0xFFFD;  // what DecodeUtf8 gives for a bad byte

bool IsDCharacter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Lower-case ASCII letters are upper-cased; anything else outside A-Z, 0-9 and '_', including
// every non-ASCII letter, becomes '_'.
char ToDCharacter(char32_t c) {
  if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
  return IsDCharacter(c) ? char(c) : '_';
}

std::string DCharacters(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) out += ToDCharacter(c);
  return out;
}

// Characters outside UCS-2, and undecodable bytes, are stored as '_'.
char16_t ToUcs2(char32_t c) { return (c > 0xFFFF || c == kReplacement || (c >= 0xD800 && c <= 0xDFFF)) ? u'_' : char16_t(c); }

bool IsJolietForbidden(char16_t c) {
  return c < 0x20 || c == u'*' || c == u'/' || c == u':' || c == u';' || c == u'?' || c == u'\\';
}

template <typename String>
String ShortenKeepingExtension(String name, size_t maxLength) {
  using Char = typename String::value_type;
  if (name.size() <= maxLength) return name;
  size_t dot = name.rfind(Char('.'));
  // A leading dot, or an extension of more than 8 characters after the dot, does not count, so the
  // name is simply cut. Example: a 110-character name ending in ".flac" with a limit of 103 keeps
  // its first 98 characters plus ".flac".
  if (dot == String::npos || dot == 0 || name.size() - dot > 9) return name.substr(0, maxLength);
  String extension = name.substr(dot);
  return name.substr(0, maxLength - extension.size()) + extension;
}

}  // namespace

std::string IsoName(std::string_view utf8, bool isDirectory) {
  std::u32string text = DecodeUtf8(utf8);
  if (isDirectory) return DCharacters(text).substr(0, kIsoMaxLength);
  size_t dot = text.rfind(U'.');
  if (dot == std::u32string::npos || dot == 0) return DCharacters(text).substr(0, kIsoMaxLength);
  std::string stem = DCharacters(text.substr(0, dot));
  std::string extension = DCharacters(text.substr(dot + 1)).substr(0, 8);
  if (extension.empty()) return stem.substr(0, kIsoMaxLength);
  // Example: "My song.mp3" gives stem "MY_SONG" and extension "MP3", so the stem may keep 31 - 1 -
  // 3 = 27 characters, giving "MY_SONG.MP3".
  stem.resize(std::min(stem.size(), kIsoMaxLength - 1 - extension.size()));
  return stem + "." + extension;
}

std::u16string JolietName(std::string_view utf8) {
  std::u16string out;
  for (char32_t c : DecodeUtf8(utf8)) {
    char16_t unit = ToUcs2(c);
    out += IsJolietForbidden(unit) ? u'_' : unit;
  }
  return ShortenKeepingExtension(std::move(out), kJolietMaxLength);
}

size_t UdfMaxLength(std::u16string_view name) {
  bool narrow = std::all_of(name.begin(), name.end(), [](char16_t c) { return c <= 0xFF; });
  return narrow ? 254 : 127;
}

std::u16string UdfName(std::string_view utf8) {
  std::u16string out;
  for (char32_t c : DecodeUtf8(utf8)) out += ToUcs2(c);
  return ShortenKeepingExtension(std::move(out), UdfMaxLength(out));
}

std::string UdfCs0(std::u16string_view name) {
  bool narrow = UdfMaxLength(name) == 254;
  // With compression 16 each character is written high byte first; a narrow "Ab" gives the bytes
  // 8, 'A', 'b'.
  std::string out(1, char(narrow ? 8 : 16));
  for (char16_t c : name) {
    if (!narrow) out += char(c >> 8);
    out += char(c & 0xFF);
  }
  return out;
}

std::string IsoVolumeName(std::string_view utf8) { return DCharacters(DecodeUtf8(utf8)).substr(0, 32); }

std::u16string JolietVolumeName(std::string_view utf8) {
  std::u16string out = JolietName(utf8);
  return out.substr(0, 16);
}

std::string Shorten(std::string name, size_t maxLength) { return ShortenKeepingExtension(std::move(name), maxLength); }
std::u16string Shorten(std::u16string name, size_t maxLength) {
  return ShortenKeepingExtension(std::move(name), maxLength);
}

}  // namespace ziduvo::mastering::names
