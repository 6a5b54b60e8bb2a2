/*
 * Loads a language file from disk into its sections and key=text entries, in file order, and lists
 * whatever is wrong with it as problems rather than stopping. `ReadLanguageFile` reads the whole
 * file once, checks the raw bytes for a byte-order mark and for UTF-8 validity, then parses it
 * line by line with `Trim`. `find` looks things up by name, and `CountChars` and
 * `PrintfConversions` measure entry texts.
 */
#include "language_file.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n\v\f";
  size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  // `first` was found, so `find_last_not_of` cannot return npos here. For "  ab " first is 2 and
  // last is 3, which gives substr(2, 2), "ab".
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = text[i];
    // The lead byte sets the sequence length: below 0x80 it is 1, 110xxxxx is 2, 1110xxxx is 3 and
    // 11110xxx is 4. Any other lead byte, a continuation byte among them, gives 0 and makes the
    // text invalid.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

const LanguageFile::Section* LanguageFile::find(std::string_view name) const {
  for (const Section& section : sections)
    if (section.name == name) return &section;
  return nullptr;
}

const LanguageFile::Entry* LanguageFile::find(std::string_view section, std::string_view key) const {
  const Section* found = find(section);
  if (!found) return nullptr;
  for (const Entry& entry : found->entries)
    if (entry.key == key) return &entry;
  return nullptr;
}

LanguageFile ReadLanguageFile(const std::string& path) {
  LanguageFile file;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    file.problems.push_back("cannot be read");
    return file;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  // Only reported. The mark stays in the text, so it becomes part of the first line.
  if (text.starts_with("\xEF\xBB\xBF")) file.problems.push_back("starts with a byte-order mark");
  if (!IsValidUtf8(text)) file.problems.push_back("is not valid UTF-8");

  std::istringstream lines(text);
  std::string raw;
  // `number` counts every physical line, blank and comment lines too, so `Entry::line` matches
  // what an editor shows.
  for (int number = 1; std::getline(lines, raw); ++number) {
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';') continue;
    // A repeated header starts a new Section instead of merging with the earlier one. The name is
    // trimmed inside the brackets, so "[ Messages ]" gives "Messages".
    if (line.front() == '[' && line.back() == ']') {
      file.sections.push_back({std::string(Trim(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    size_t eq = line.find('=');
    // A key=text line that comes before any header is also a problem. The split is at the first
    // '=', so "A=b=c" gives key "A" and value "b=c". An empty value is kept as an entry.
    if (file.sections.empty() || eq == std::string_view::npos) {
      file.problems.push_back("line " + std::to_string(number) + " is neither a section nor key=text");
      continue;
    }
    file.sections.back().entries.push_back(
        {std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))), number});
  }
  return file;
}

size_t CountChars(std::string_view text) {
  size_t chars = 0;
  // Counts each byte that is not a 10xxxxxx continuation byte, so the two-byte "é" counts as 1.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars;
}

std::vector<std::string> PrintfConversions(std::string_view text) {
  // "%%" also counts as a conversion, so a translation has to keep literal percent signs too.
  // "%-5.2f" and "%I64u" each match as one conversion.
  static const std::regex conversion(R"(%(%|[-+ #0]*(\d+|\*)?(\.\d+)?(hh|h|ll|l|I64|I32|z|j|t|L)?[diouxXeEfgGcCsSp]))");
  std::vector<std::string> found;
  std::string subject(text);
  for (auto it = std::sregex_iterator(subject.begin(), subject.end(), conversion); it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  return found;
}
