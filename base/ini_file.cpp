/*
 * Reads and writes INI files by rescanning the whole file on every call: the text is loaded
 * without a UTF-8 BOM, split into trimmed lines, and section headers are matched by ASCII
 * case-insensitive names. Lookups see only the first section of a name and return entries as
 * name=value with blanks around '=' removed. ReadSectionNames and ReadSection cut their results
 * with Pack to the character budget of a double-NUL buffer. WriteString rewrites the file through
 * a temporary one renamed over it, keeping the BOM and the CRLF or LF line ends it found.
 */
#include "base/ini_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/utf8.h"

namespace ziduvo::ini {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Line {
  std::string text;  // trimmed
  bool isSection = false;
  std::string sectionName;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing or unreadable file reads as empty, so every lookup then finds nothing.
  if (!in) return {};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  if (text.starts_with(kBom)) text.erase(0, kBom.size());
  return text;
}

// Splits raw text into lines, keeping line ends out. A section line is "[name]" up to its last ']'.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool ParseSectionHeader(std::string_view trimmed, std::string* name) {
  if (trimmed.empty() || trimmed.front() != '[') return false;
  size_t close = trimmed.rfind(']');
  // Text after the last ']' is ignored; with no ']' everything after '[' is the name.
  std::string_view inner = trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  *name = std::string(Trim(inner));
  return true;
}

// The entry of a trimmed line: name and value without surrounding blanks; no '=' keeps the line.
std::string NormalizeEntry(std::string_view trimmed) {
  size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return std::string(trimmed);
  return std::string(Trim(trimmed.substr(0, eq))) + "=" + std::string(Trim(trimmed.substr(eq + 1)));
}

// "[section]", appended piece by piece: GCC 12 warns falsely (-Wrestrict) about the
// operator+ chain with a literal first.
std::string SectionHeader(std::string_view section) {
  std::string header;
  header.reserve(section.size() + 2);
  header.append("[").append(section).append("]");
  return header;
}

bool IsEntry(std::string_view trimmed) { return !trimmed.empty() && trimmed.front() != ';'; }

std::string_view EntryName(std::string_view entry) {
  return Trim(entry.substr(0, std::min(entry.find('='), entry.size())));
}

// Entries of the first section named `section`, in file order.
std::vector<std::string> SectionEntries(const std::string& file, std::string_view section) {
  std::vector<std::string> entries;
  bool inside = false, seen = false;
  for (const std::string& raw : SplitLines(ReadAll(file))) {
    std::string_view line = Trim(raw);
    std::string name;
    if (ParseSectionHeader(line, &name)) {
      // Any header after the matched section ends it; later sections of the same name are never
      // entered because `seen` stays set.
      if (inside) break;
      inside = !seen && SameName(name, section);
      seen = seen || inside;
      continue;
    }
    // Lines starting with ';' are comments and skipped; blank lines are empty after trimming and
    // skipped too.
    if (inside && IsEntry(line)) entries.push_back(NormalizeEntry(line));
  }
  return entries;
}

// Packs strings as a Windows call fills a double-NUL-terminated buffer of `size` characters.
std::vector<std::string> Pack(std::vector<std::string> items, size_t size) {
  std::vector<std::string> packed;
  if (size < 2) return packed;
  // Example, size 10 with "abc" and "defgh": "abc" takes 4 of the 9, leaving 5; "defgh" needs 6,
  // so it is cut to 4 characters and packing stops.
  size_t room = size - 1;  // the final NUL
  for (std::string& item : items) {
    size_t chars = CountChars(item);
    if (chars + 1 <= room) {
      room -= chars + 1;
      packed.push_back(std::move(item));
      continue;
    }
    // Room 1 leaves no space for any character of a partial item, so that item is dropped.
    if (room > 1) packed.push_back(TruncateChars(item, room - 1));
    break;
  }
  return packed;
}

}  // namespace

std::optional<std::string> FindString(const std::string& file, std::string_view section, std::string_view key) {
  for (const std::string& entry : SectionEntries(file, section)) {
    size_t eq = entry.find('=');
    // Entries without '=' never match a key; the first matching name wins.
    if (eq != std::string::npos && SameName(EntryName(entry), key)) return entry.substr(eq + 1);
  }
  return std::nullopt;
}

bool HasSection(const std::string& file, std::string_view section) {
  for (const std::string& raw : SplitLines(ReadAll(file))) {
    std::string name;
    if (ParseSectionHeader(Trim(raw), &name) && SameName(name, section)) return true;
  }
  return false;
}

std::string ReadString(const std::string& file, std::string_view section, std::string_view key,
                       std::string_view fallback, size_t size) {
  if (size == 0) return {};
  std::optional<std::string> value = FindString(file, section, key);
  // The value or fallback is cut to size - 1 characters, leaving room for the NUL the Windows call
  // would add.
  return TruncateChars(value ? std::string_view(*value) : fallback, size - 1);
}

std::vector<std::string> ReadSectionNames(const std::string& file, size_t size) {
  std::vector<std::string> names;
  for (const std::string& raw : SplitLines(ReadAll(file))) {
    std::string name;
    if (ParseSectionHeader(Trim(raw), &name)) names.push_back(name);
  }
  return Pack(std::move(names), size);
}

std::vector<std::string> ReadSection(const std::string& file, std::string_view section, size_t size) {
  return Pack(SectionEntries(file, section), size);
}

bool WriteString(const std::string& file, std::string_view section, std::string_view key,
                 std::string_view value) {
  std::string original;
  bool hadBom = false;
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      std::ostringstream buffer;
      buffer << in.rdbuf();
      original = buffer.str();
    }
  }
  if (original.starts_with(kBom)) {
    hadBom = true;
    original.erase(0, kBom.size());
  }
  // A single CRLF anywhere makes every written line end in CRLF; the file's last line gains a line
  // end.
  const std::string eol = original.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<std::string> lines = SplitLines(original);
  std::string entry(key);
  entry.append("=").append(value);

  // Find the first section of the name, the key inside it, and where the section's entries end.
  size_t sectionAt = lines.size(), insertAt = lines.size();
  bool replaced = false;
  for (size_t i = 0; i < lines.size() && !replaced; ++i) {
    std::string_view line = Trim(lines[i]);
    std::string name;
    if (ParseSectionHeader(line, &name)) {
      // A header after the matched section ends the search, leaving insertAt on the section's last
      // non-blank line.
      if (sectionAt != lines.size()) break;
      if (SameName(name, section)) sectionAt = insertAt = i;
      continue;
    }
    if (sectionAt == lines.size() || line.empty()) continue;
    if (IsEntry(line) && line.find('=') != std::string_view::npos && SameName(EntryName(line), key)) {
      lines[i] = entry;
      replaced = true;
    }
    // Comment lines move insertAt too, so a new entry lands after the section's last non-blank
    // line, before any blank lines that separate it from the next header.
    insertAt = i;
  }
  if (!replaced) {
    if (sectionAt == lines.size()) {
      // A missing section is appended at the end of the file together with the entry.
      lines.push_back(SectionHeader(section));
      lines.push_back(entry);
    } else {
      lines.insert(lines.begin() + static_cast<long>(insertAt) + 1, entry);
    }
  }

  std::string text = hadBom ? std::string(kBom) : std::string();
  for (const std::string& line : lines) text += line + eol;

  // Writing a temporary file beside the target and renaming it over leaves the old file whole if
  // writing fails; the process id keeps temporary names of different processes apart.
  const std::string temp = file + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  // On a failed rename the temporary file is removed and the original stays as it was.
  if (std::rename(temp.c_str(), file.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace ziduvo::ini
