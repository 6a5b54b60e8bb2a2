/*
 * Renames duplicate names within one folder. MakeUnique keeps the first of each name and asks
 * NumberedName for stem, mark, number and extension, counting from 1, until it finds an unused
 * name.
 */
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

namespace ziduvo::mastering::names {

namespace detail {


template <typename String>
String NumberedName(const String& name, unsigned number, size_t maxLength, char mark) {
  using Char = typename String::value_type;
  size_t dot = name.rfind(Char('.'));
  if (dot == String::npos || dot == 0 || name.size() - dot > 9) dot = name.size();
  String stem = name.substr(0, dot);
  String extension = name.substr(dot);
  // Built by appending: GCC 12 warns falsely (-Wrestrict) about operator+ on a fresh string.
  const std::string digits = std::to_string(number);
  String suffix(1, Char(mark));
  suffix.append(digits.begin(), digits.end());
  // When suffix and extension alone reach the limit, the stem is cut to one character. Example:
  // "song.mp3", number 2, limit 31, mark '_' leaves room 25 and gives "song_2.mp3".
  size_t room = maxLength > suffix.size() + extension.size() ? maxLength - suffix.size() - extension.size() : 1;
  if (stem.size() > room) stem.resize(room);
  stem.append(suffix).append(extension);
  return stem;
}

}  // namespace detail

template <typename String, typename Limit>
void MakeUnique(std::vector<String>& folderNames, Limit limit, char mark) {
  // Seeded with every original name, so a generated name never takes one appearing later in the
  // folder; ["A","A","A"] with '~' becomes "A", "A~1", "A~2".
  std::unordered_set<String> taken(folderNames.begin(), folderNames.end());
  std::unordered_set<String> seen;
  for (String& name : folderNames) {
    if (seen.insert(name).second) continue;
    unsigned number = 1;
    String candidate;
    do candidate = detail::NumberedName(name, number++, limit(name), mark);
    while (taken.count(candidate) != 0);
    taken.insert(candidate);
    seen.insert(candidate);
    name = std::move(candidate);
  }
}

}  // namespace ziduvo::mastering::names
