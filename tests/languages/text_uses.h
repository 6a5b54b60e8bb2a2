#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Where the program looks a text up in the language catalogue, found by reading its sources
// and skin descriptions, so that a new look-up without a text in the language files shows up.
struct TextUse {
  std::string section;  // empty when the code's section could not be told: any section will do
  std::string key;      // empty for a use of the whole section (applySection, section("X"))
  std::string where;    // file:line, relative to the source root
};

// Look-ups in C++ sources (*.cpp, *.h) below `folders` of `root`:
//  - every string literal that is a message id ("MSG" and four digits), in "Messages";
//  - the key literal of every `text(section, "Key")` call, in the section the first argument
//    names, directly (`section("X")`) or through a variable that the same file binds to one;
//  - every `section("X")`, `applySection("X", ...)` or other `...Section("X")` call (a window's
//    own way of applying its section), as a use of the whole section.
std::vector<TextUse> FindUsesInSources(const std::filesystem::path& root, const std::vector<std::string>& folders);

// Look-ups in skin descriptions (*.xml below `skinXml`):
//  - every message id mentioned in an attribute, in "Messages";
//  - every named control with a default text, in the language section applied to its window,
//    apart from controls whose text is live data rather than wording (edits, combos, the
//    capacity meter, the path being counted).
// Descriptions that do not parse are reported in `unreadable`.
std::vector<TextUse> FindUsesInSkins(const std::filesystem::path& root, const std::filesystem::path& skinXml,
                                     std::vector<std::string>* unreadable);
