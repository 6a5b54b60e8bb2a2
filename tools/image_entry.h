#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One entry of a listed folder level, of an ISO image or of a folder on disk.
namespace ziduvo::tools {

inline constexpr size_t kEntryNameCharacters = 259;  // longer names are cut at a character boundary

struct ImageEntry {
  int32_t isDirectory = 0;  // 1 for a folder
  int64_t size = 0;
  int64_t packedSize = 0;   // the listing's compressed size; 0 for folders on disk
  std::string dateTime;     // "2019-11-19 10:30:00" as the archive tool prints it; empty on disk
  std::string name;         // relative to the listed level
};

using ImageEntries = std::vector<ImageEntry>;

// `name` cut to at most kEntryNameCharacters UTF-8 characters.
std::string EntryName(std::string_view name);

}  // namespace ziduvo::tools
