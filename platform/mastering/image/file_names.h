#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

// How one user-visible (UTF-8) name becomes the name each file system can store. Each
// function gives the name alone; MakeUnique then settles collisions within one folder.
namespace ziduvo::mastering::names {

using ziduvo::DecodeUtf8;  // base/utf8.h
using ziduvo::EncodeUtf8;

// ISO 9660: upper-case d-characters (A-Z, 0-9, _), at most 31 characters. A file keeps one
// '.' before its extension ("MY_SONG.MP3", "README"); a folder has none. The directory
// record adds the '.' a file without extension needs and the ";1" version.
std::string IsoName(std::string_view utf8, bool isDirectory);
inline constexpr size_t kIsoMaxLength = 31;

// Joliet: UCS-2, at most 103 characters; * / : ; ? \ and control characters, and characters
// beyond UCS-2, become '_'. Longer names keep their extension.
std::u16string JolietName(std::string_view utf8);
inline constexpr size_t kJolietMaxLength = 103;

// UDF: UCS-2 (beyond it '_'), at most 254 characters when every character fits in 8 bits
// (CS0 compression 8), else 127 (compression 16): the 255-byte identifier field.
std::u16string UdfName(std::string_view utf8);
size_t UdfMaxLength(std::u16string_view name);
// The CS0 bytes of a name: compression id (8 or 16) followed by the characters.
std::string UdfCs0(std::u16string_view name);

// Volume names: ISO 9660 d-characters (32), Joliet (16 UCS-2), UDF (from UTF-8, capped by
// the caller's field).
std::string IsoVolumeName(std::string_view utf8);
std::u16string JolietVolumeName(std::string_view utf8);

// Shortens `name` to `maxLength` characters, keeping an extension of up to 8 characters.
std::string Shorten(std::string name, size_t maxLength);
std::u16string Shorten(std::u16string name, size_t maxLength);

// Makes the names of one folder unique: each name equal to an earlier one becomes
// "stem<mark>N.ext" ('~', or '_' where only d-characters may appear), shortened so it stays
// within its limit. `limit(name)` gives a name's maximum.
template <typename String, typename Limit>
void MakeUnique(std::vector<String>& folderNames, Limit limit, char mark);

}  // namespace ziduvo::mastering::names

#include "platform/mastering/image/file_names_unique.h"
