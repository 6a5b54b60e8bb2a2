/*
 * Finds byte ranges linked into the executable by type and numeric id in a fixed table. The only
 * entry is the skin ZIP, bounded by the linker-defined begin and end symbols.
 */
#include "ui/resources.h"

// Defined by the skin blob linked into the executable (see ui/CMakeLists.txt).
extern "C" const std::byte ziduvo_skin_zip_begin[];
extern "C" const std::byte ziduvo_skin_zip_end[];

namespace ziduvo::ui {

namespace {
struct ResourceEntry {
  std::string_view type;
  int id;
  const std::byte* begin;
  const std::byte* end;
};

const ResourceEntry kResources[] = {
    {kSkinResourceType, kSkinResourceId, ziduvo_skin_zip_begin, ziduvo_skin_zip_end},
};
}  // namespace

std::optional<std::span<const std::byte>> FindResource(std::string_view type, int id) {
  for (const ResourceEntry& entry : kResources) {
    // The span runs from begin up to end, exclusive; the first matching entry wins.
    if (entry.type == type && entry.id == id) return std::span<const std::byte>(entry.begin, entry.end);
  }
  return std::nullopt;
}

}  // namespace ziduvo::ui
