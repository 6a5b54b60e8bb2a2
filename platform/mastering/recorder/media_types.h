#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// Physical media types in the numbering the disc engine stores and compares (IMAPI's), and how
// libburn's MMC profiles and the image-recorder media names map onto them.
namespace ziduvo::mastering::media {

inline constexpr int32_t kUnknown = 0;
inline constexpr int32_t kCdRom = 1;
inline constexpr int32_t kCdR = 2;
inline constexpr int32_t kCdRw = 3;
inline constexpr int32_t kDvdRom = 4;
inline constexpr int32_t kDvdRam = 5;
inline constexpr int32_t kDvdPlusR = 6;
inline constexpr int32_t kDvdPlusRw = 7;
inline constexpr int32_t kDvdPlusRDualLayer = 8;
inline constexpr int32_t kDvdDashR = 9;
inline constexpr int32_t kDvdDashRw = 10;
inline constexpr int32_t kDvdDashRDualLayer = 11;
inline constexpr int32_t kDisk = 12;
inline constexpr int32_t kDvdPlusRwDualLayer = 13;
inline constexpr int32_t kHdDvdRom = 14;
inline constexpr int32_t kHdDvdR = 15;
inline constexpr int32_t kHdDvdRam = 16;
inline constexpr int32_t kBdRom = 17;
inline constexpr int32_t kBdR = 18;
inline constexpr int32_t kBdRe = 19;

// The media type of an MMC profile number; kUnknown for profiles without one (0xffff files).
int32_t FromProfile(int profile);

// Whether libburn can write data onto media of this profile.
bool IsWritableProfile(int profile);

// "CD-R", "DVD+R DL", ...: the names an image recorder's configuration line may use.
std::optional<int32_t> FromConfigName(std::string_view name);

// Sectors of 2048 bytes on a blank disc of the type: the nominal size of common media.
uint32_t NominalSectors(int32_t type);

}  // namespace ziduvo::mastering::media
