#pragma once
#include <cstdint>
#include <string>

#include "imaging/disk_enumerator.h"
#include "imaging/volume_info.h"

// Whether an image of a given size may be written to a chosen path.
namespace ziduvo::imaging {

inline constexpr const char* kMsgSameDrive = "MSG0307";
inline constexpr const char* kMsgFatLimit = "MSG0308";
inline constexpr const char* kMsgFat32Limit = "MSG0309";
inline constexpr const char* kMsgNoSpace = "MSG0310";

// What is being copied: one row, or (wholeDisk) the disk of `row.diskNumber` whole.
struct ImageSource {
  VolumeInfo row;
  bool wholeDisk = false;
};

// The id of the message that refuses `imagePath` for an image of `imageBytes`, or "" when it may
// be written there. Checked in order: the destination lies on what is copied (or is the image
// file being copied); a FAT32 ("vfat")
// volume cannot hold a file of 4 GiB or more; a FAT12/16 ("msdos", "fat") volume one of 2 GiB or
// more; the volume has no more free bytes than the image needs. A query that fails skips its
// check.
std::string CheckImageDestination(const CDiskEnumerator& enumerator, const ImageSource& source,
                                  uint64_t imageBytes, const std::string& imagePath);

}  // namespace ziduvo::imaging
