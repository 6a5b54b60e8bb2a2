#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/storage_roots.h"

// The disks the kernel knows, read from sysfs: whole disks only, with the partitions the
// kernel has found on them.
namespace ziduvo::storage {

struct PartitionDevice {
  std::string name;        // "sdb1"
  std::string devicePath;  // "/dev/sdb1"
  std::string devNumber;   // "8:17"
  int number = 0;          // the partition number
  uint64_t startBytes = 0;
  uint64_t sizeBytes = 0;
};

struct DiskDevice {
  std::string name;        // "sdb"
  std::string devicePath;  // "/dev/sdb", or the image file for a disk image
  std::string devNumber;   // "8:16"; empty for an image file
  std::string sequence;    // the kernel's diskseq, unique per attachment; empty when unknown
  uint64_t sizeBytes = 0;  // exact
  uint32_t logicalSectorSize = 512;
  bool removable = false;  // removable media or attached by USB
  std::vector<PartitionDevice> partitions;  // by start
};

// Every disk under sysRoot/block with media in it, in natural name order (sda, sdb, ..., sdaa,
// nvme0n1); loop, ram and zram devices only when the roots ask for them; optical drives and
// floppies never. Empty when the folder cannot be read.
std::vector<DiskDevice> ListSysfsDisks(const StorageRoots& roots);

// Orders "sdb" < "sdaa" and "nvme2n1" < "nvme10n1".
bool NaturalNameLess(const std::string& a, const std::string& b);

}  // namespace ziduvo::storage
