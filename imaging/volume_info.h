#pragma once
#include <cstdint>
#include <string>

// One row of the disk list: a partition (mounted or not), an unallocated stretch of a disk, or a
// whole disk that carries no partition. Plain data, copied by value.
namespace ziduvo::imaging {

enum class RowKind : uint8_t { kVolume, kGap, kRawDisk };

struct VolumeInfo {
  // There are no drive letters: every row carries its 1-based running number, 0 until the
  // enumerator has numbered it.
  uint16_t number = 0;
  uint8_t partitionType = 0;  // 7 NTFS, 11 FAT32, 6 FAT, else the MBR type byte; 0 for gaps
  RowKind kind = RowKind::kVolume;
  int32_t diskNumber = -1;
  int32_t partitionNumber = -1;  // 0 for gaps and raw disks
  uint64_t totalBytes = 0;
  uint64_t usedBytes = 0;        // totalBytes - freeBytes
  uint64_t freeBytes = 0;
  int64_t start = 0;             // first sector of the region on its disk
  int64_t length = 0;            // sectors in the region
  uint32_t bytesPerSector = 512; // the disk's logical sector size
  std::string fileSystem;        // libblkid's name ("vfat", "ext4", "ntfs"); empty when unknown
  std::string label;
  std::string mountPoint;        // where the volume is mounted; empty when it is not
  std::string devicePath;        // the partition's node ("/dev/sdb1"); the disk's for other rows
  std::string devNumber;         // "major:minor" of the partition's node; empty otherwise
  std::string diskPath;          // the disk device or image file the region is read from
  std::string diskId;            // identifies the disk across refreshes, unlike its number
};

}  // namespace ziduvo::imaging
