#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What libblkid finds on a device or image file: the file system of a region, and the
// partition table of a whole disk.
namespace ziduvo::storage {

struct FileSystemProbe {
  std::string type;     // "vfat", "ext4", "ntfs", ...; empty when none is recognised
  std::string version;  // "FAT32", "FAT16", "1.0", ...
  std::string label;
};

// Probes the `sizeBytes` bytes at `offsetBytes` of `path` (0 and 0: the whole device or file).
// An unreadable path or an unrecognised region gives an empty probe.
FileSystemProbe ProbeFileSystem(const std::string& path, uint64_t offsetBytes = 0,
                                uint64_t sizeBytes = 0);

struct PartitionEntry {
  int number = 0;
  uint64_t startBytes = 0;
  uint64_t sizeBytes = 0;
  int mbrType = 0;      // the MBR type byte; 0 on GPT
  bool container = false;  // an MBR extended partition, which holds others and no data
};

struct PartitionTable {
  std::string type;  // "gpt", "dos"; empty when the device carries no table
  std::string id;    // the table's UUID or disk signature
  std::vector<PartitionEntry> entries;  // in table order
};

// The partition table of the device or image file at `path`; empty when there is none or the
// path cannot be read.
PartitionTable ReadPartitionTable(const std::string& path);

}  // namespace ziduvo::storage
