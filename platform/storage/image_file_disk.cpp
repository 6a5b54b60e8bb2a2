/*
 * Builds a DiskDevice for an image file. stat rejects missing paths and folders, and
 * DeviceLengthAt supplies the length. Each usable partition-table entry becomes a partition whose
 * name and device path are the image path itself.
 */
#include "platform/storage/image_file_disk.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/storage/blkid_probe.h"
#include "platform/storage/block_device.h"

namespace ziduvo::storage {

int ReadImageFileDisk(const std::string& path, DiskDevice* disk) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  DiskDevice result;
  result.name = path;
  result.devicePath = path;
  if (int error = DeviceLengthAt(path, &result.sizeBytes); error != 0) return error;
  for (const PartitionEntry& entry : ReadPartitionTable(path).entries) {
    // Container entries and zero-length entries are left out.
    if (entry.container || entry.sizeBytes == 0) continue;
    PartitionDevice part;
    part.name = path;
    part.devicePath = path;
    part.number = entry.number;
    part.startBytes = entry.startBytes;
    part.sizeBytes = entry.sizeBytes;
    result.partitions.push_back(part);
  }
  *disk = std::move(result);
  return 0;
}

}  // namespace ziduvo::storage
