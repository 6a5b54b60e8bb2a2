/*
 * Cuts entry names by counting UTF-8 lead bytes, so a cut never splits a multi-byte character.
 */
#include "tools/image_entry.h"

namespace ziduvo::tools {

std::string EntryName(std::string_view name) {
  size_t characters = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    bool startsCharacter = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
    if (startsCharacter && ++characters > kEntryNameCharacters) return std::string(name.substr(0, i));
  }
  return std::string(name);
}

}  // namespace ziduvo::tools
