/*
 * Maps MMC profile numbers, configuration names and media-type constants onto each other through
 * fixed tables searched linearly. Each lookup returns the first match, or kUnknown, nullopt or 0
 * when nothing matches.
 */
#include "platform/mastering/recorder/media_types.h"

#include <array>
#include <utility>

namespace ziduvo::mastering::media {

namespace {

struct ProfileType {
  int profile;
  int32_t type;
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

struct NamedType {
  std::string_view name;
  int32_t type;
};

// Names are compared exactly, case and spacing included, so "dvd+r" or "DVD+R  DL" find nothing.
constexpr std::array kConfigNames{
    NamedType{"CD-R", kCdR},         NamedType{"CD-RW", kCdRw},
    NamedType{"DVD+R", kDvdPlusR},   NamedType{"DVD+RW", kDvdPlusRw},
    NamedType{"DVD-R", kDvdDashR},   NamedType{"DVD-RW", kDvdDashRw},
    NamedType{"DVD+R DL", kDvdPlusRDualLayer}, NamedType{"BD-R", kBdR},
};

// Sector counts are in 2048-byte sectors.
struct TypeSize {
  int32_t type;
  uint32_t sectors;
};

// 80-minute CD, single-layer DVD±R, 8.5 GB DVD+R DL, 8.5 GB DVD-R DL, 25 GB BD.
constexpr std::array kNominalSizes{
    TypeSize{kCdR, 359'847},          TypeSize{kCdRw, 359'847},
    TypeSize{kDvdPlusR, 2'295'104},   TypeSize{kDvdPlusRw, 2'295'104},
    TypeSize{kDvdDashR, 2'298'496},   TypeSize{kDvdDashRw, 2'298'496},
    TypeSize{kDvdPlusRDualLayer, 4'173'824}, TypeSize{kDvdDashRDualLayer, 4'171'712},
    TypeSize{kDvdPlusRwDualLayer, 4'173'824}, TypeSize{kBdR, 12'219'392},
    TypeSize{kBdRe, 12'219'392},
};

}  // namespace

// Several profiles share one type, e.g. 0x13 and 0x14 both give kDvdDashRw, so the mapping cannot
// be turned around.
int32_t FromProfile(int profile) {
  for (const ProfileType& p : kProfiles)
    if (p.profile == profile) return p.type;
  return kUnknown;
}

// Independent of FromProfile: 0x2a maps to kDvdPlusRwDualLayer yet is not listed as writable, and
// 0x12 is writable although kDvdRam has no nominal size.
bool IsWritableProfile(int profile) {
  for (int p : kWritableProfiles)
    if (p == profile) return true;
  return false;
}

// Only the eight names of kConfigNames are accepted, so "DVD-R DL" or "BD-RE" give nullopt even
// though kDvdDashRDualLayer and kBdRe exist.
std::optional<int32_t> FromConfigName(std::string_view name) {
  for (const NamedType& n : kConfigNames)
    if (n.name == name) return n.type;
  return std::nullopt;
}

// Returns 0 for types missing from kNominalSizes, such as kUnknown, the ROM types and kDvdRam.
uint32_t NominalSectors(int32_t type) {
  for (const TypeSize& s : kNominalSizes)
    if (s.type == type) return s.sectors;
  return 0;
}

}  // namespace ziduvo::mastering::media
