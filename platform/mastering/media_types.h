#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// Physical media types and everything the program knows of each, in one table
// (media_types.cpp): the name it shows, the name an image recorder's configuration line uses,
// its class and its nominal size. The numbering is the one the disc engine stores and compares
// (IMAPI's); libburn's MMC profiles map onto it.
namespace ziduvo::mastering {

enum class MediaType : int32_t {
  kUnknown = 0,
  kCdRom = 1,
  kCdR = 2,
  kCdRw = 3,
  kDvdRom = 4,
  kDvdRam = 5,
  kDvdPlusR = 6,
  kDvdPlusRw = 7,
  kDvdPlusRDualLayer = 8,
  kDvdDashR = 9,
  kDvdDashRw = 10,
  kDvdDashRDualLayer = 11,
  kDisk = 12,  // random-access writes: no size limit
  kDvdPlusRwDualLayer = 13,
  kHdDvdRom = 14,
  kHdDvdR = 15,
  kHdDvdRam = 16,
  kBdRom = 17,
  kBdR = 18,
  kBdRe = 19,
};

// What a recorder's list of writable media is summed up as.
enum class MediaClass { kNone, kCd, kDvd, kDvdDualLayer, kHdDvd, kBluRay };

namespace media {

// "CD-R", "DVD+R Dual Layer", ...: the name shown for the type; "Unknown Media Type" for a
// value outside the table.
std::string_view DisplayName(MediaType type);

MediaClass ClassOf(MediaType type);

// DVDs and larger media get UDF added to the chosen file systems.
bool IsDvdOrLarger(MediaType type);

// Sectors of 2048 bytes on a blank disc of the type: the nominal size of common media; 0 for a
// type without one.
uint32_t NominalSectors(MediaType type);

// "CD-R", "DVD+R DL", ...: the names an image recorder's configuration line may use.
std::optional<MediaType> FromConfigName(std::string_view name);

// The media type of an MMC profile number; kUnknown for profiles without one (0xffff files).
MediaType FromProfile(int profile);

// Whether libburn can write data onto media of this profile.
bool IsWritableProfile(int profile);

}  // namespace media
}  // namespace ziduvo::mastering
