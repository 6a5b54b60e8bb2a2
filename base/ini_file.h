#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

// Profile (INI) files with the semantics Windows programs expect of them:
//  - section and key names match without regard to ASCII case; the first section of a name and
//    the first key of a name within it win;
//  - white space around names and values is dropped; values are returned as written (no
//    unquoting); lines starting with ';' are comments;
//  - a line without '=' is an entry whose whole text is its name;
//  - reads are bounded by a caller's buffer size in characters, and truncate like the Windows
//    calls do when the buffer is too small;
//  - UTF-8 with or without a byte-order mark; a missing or unreadable file reads as empty.
namespace ziduvo::ini {

// Value of `key` in `section`, or `fallback`; at most `size` - 1 characters.
std::string ReadString(const std::string& file, std::string_view section, std::string_view key,
                       std::string_view fallback, size_t size);

// Value of `key` in `section` as written (not truncated); nullopt when the file has no such key.
std::optional<std::string> FindString(const std::string& file, std::string_view section, std::string_view key);

// Whether the file has a section of this name.
bool HasSection(const std::string& file, std::string_view section);

// Names of all sections in file order, packed as into a buffer of `size` characters.
std::vector<std::string> ReadSectionNames(const std::string& file, size_t size);

// The entries of `section` as "name=value" lines (or the whole line where it has no '='),
// packed as into a buffer of `size` characters.
std::vector<std::string> ReadSection(const std::string& file, std::string_view section, size_t size);

// Sets `key` of `section` to `value`, creating the file, the section or the key as needed and
// keeping every other line as it was. The file is replaced atomically. False when it cannot be
// written.
bool WriteString(const std::string& file, std::string_view section, std::string_view key,
                 std::string_view value);

using ziduvo::TruncateChars;  // base/utf8.h

}  // namespace ziduvo::ini
