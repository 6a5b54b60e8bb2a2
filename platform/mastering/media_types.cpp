/*
 * Maps each media type to its facts through one table indexed by the enum value, and maps MMC
 * profile numbers onto those types. Every lookup by type goes through Facts, which falls back to
 * the unknown row, so any enum value, even one outside the table, yields a row. Config names,
 * profiles and writable profiles are each found by a linear search of their own table.
 */
#include "platform/mastering/media_types.h"

#include <array>

namespace ziduvo::mastering::media {

namespace {

// One row of kMedia; nominalSectors is 0 for types whose size the program does not give.
struct MediaFacts {
  MediaType type;
  std::string_view displayName;
  std::string_view configName;  // empty: not offered for image recorders
  MediaClass mediaClass;
  uint32_t nominalSectors;
};

using enum MediaType;
using enum MediaClass;

// By media type value. Sizes: 80-minute CD, single-layer DVD±R, 8.5 GB DVD±R DL, 25 GB BD.
constexpr std::array<MediaFacts, 20> kMedia{{
    {kUnknown, "Unknown Media Type", "", kNone, 0},
    {kCdRom, "CD-ROM or CD-R/RW media", "", kCd, 0},
    {kCdR, "CD-R", "CD-R", kCd, 359'847},
    {kCdRw, "CD-RW", "CD-RW", kCd, 359'847},
    {kDvdRom, "DVD ROM", "", kDvd, 0},
    {kDvdRam, "DVD-RAM", "", kDvd, 0},
    {kDvdPlusR, "DVD+R", "DVD+R", kDvd, 2'295'104},
    {kDvdPlusRw, "DVD+RW", "DVD+RW", kDvd, 2'295'104},
    {kDvdPlusRDualLayer, "DVD+R Dual Layer", "DVD+R DL", kDvdDualLayer, 4'173'824},
    {kDvdDashR, "DVD-R", "DVD-R", kDvd, 2'298'496},
    {kDvdDashRw, "DVD-RW", "DVD-RW", kDvd, 2'298'496},
    {kDvdDashRDualLayer, "DVD-R Dual Layer", "", kDvdDualLayer, 4'171'712},
    {kDisk, "random-access writes", "", kNone, 0},
    {kDvdPlusRwDualLayer, "DVD+RW DL", "", kDvdDualLayer, 4'173'824},
    {kHdDvdRom, "HD DVD-ROM", "", kHdDvd, 0},
    {kHdDvdR, "HD DVD-R", "", kHdDvd, 0},
    {kHdDvdRam, "HD DVD-RAM", "", kHdDvd, 0},
    {kBdRom, "Blu-ray DVD (BD-ROM)", "", kBluRay, 0},
    {kBdR, "Blu-ray media", "BD-R", kBluRay, 12'219'392},
    {kBdRe, "Blu-ray Rewritable media", "", kBluRay, 12'219'392},
}};

// Checked at compile time: row i must hold type i, so inserting or reordering a row out of place
// fails the build instead of giving wrong facts.
static_assert([] {
  for (size_t i = 0; i < kMedia.size(); ++i)
    if (static_cast<size_t>(kMedia[i].type) != i) return false;
  return true;
}(), "the table is indexed by media type");

// A negative value cast to size_t becomes huge and also lands on row 0; for example a type of -1
// gives index SIZE_MAX and so "Unknown Media Type", class kNone, 0 sectors.
const MediaFacts& Facts(MediaType type) {
  auto index = static_cast<size_t>(type);
  return index < kMedia.size() ? kMedia[index] : kMedia[0];
}

struct ProfileType {
  int profile;
  MediaType type;
};

// MMC-6 profile list, only the ones with an equivalent.
constexpr std::array kProfiles{
    ProfileType{0x08, kCdRom},           ProfileType{0x09, kCdR},
    ProfileType{0x0a, kCdRw},            ProfileType{0x10, kDvdRom},
    ProfileType{0x11, kDvdDashR},        ProfileType{0x12, kDvdRam},
    ProfileType{0x13, kDvdDashRw},       ProfileType{0x14, kDvdDashRw},
    ProfileType{0x15, kDvdDashRDualLayer}, ProfileType{0x16, kDvdDashRDualLayer},
    ProfileType{0x1a, kDvdPlusRw},       ProfileType{0x1b, kDvdPlusR},
    ProfileType{0x2a, kDvdPlusRwDualLayer}, ProfileType{0x2b, kDvdPlusRDualLayer},
    ProfileType{0x40, kBdRom},           ProfileType{0x41, kBdR},
    ProfileType{0x42, kBdR},             ProfileType{0x43, kBdRe},
    ProfileType{0x50, kHdDvdRom},        ProfileType{0x51, kHdDvdR},
    ProfileType{0x52, kHdDvdRam},
};

// The profiles libburn 1.5 writes data to.
constexpr std::array kWritableProfiles{0x09, 0x0a, 0x11, 0x12, 0x13, 0x14, 0x15,
                                       0x1a, 0x1b, 0x2b, 0x41, 0x43};

}  // namespace

std::string_view DisplayName(MediaType type) { return Facts(type).displayName; }

MediaClass ClassOf(MediaType type) { return Facts(type).mediaClass; }

// Only kNone and kCd are left out, so kUnknown and kDisk, both of class kNone, also give false.
bool IsDvdOrLarger(MediaType type) {
  MediaClass c = ClassOf(type);
  return c == kDvd || c == kDvdDualLayer || c == kHdDvd || c == kBluRay;
}

uint32_t NominalSectors(MediaType type) { return Facts(type).nominalSectors; }

// The comparison is exact and case-sensitive, and rows with an empty config name never match;
// "DVD+R DL" gives kDvdPlusRDualLayer, while "DVD-R DL" gives nullopt because that row has no
// config name.
std::optional<MediaType> FromConfigName(std::string_view name) {
  for (const MediaFacts& facts : kMedia)
    if (!facts.configName.empty() && facts.configName == name) return facts.type;
  return std::nullopt;
}

// Several profiles can share a type (0x13 and 0x14 both give kDvdDashRw); a profile missing from
// kProfiles gives kUnknown.
MediaType FromProfile(int profile) {
  for (const ProfileType& p : kProfiles)
    if (p.profile == profile) return p.type;
  return kUnknown;
}

// Independent of kProfiles: 0x42 maps to kBdR yet is not in the writable list, so a type does not
// imply writability.
bool IsWritableProfile(int profile) {
  for (int p : kWritableProfiles)
    if (p == profile) return true;
  return false;
}

}  // namespace ziduvo::mastering::media
