#pragma once
#include <string>

#include "platform/storage/sysfs_disks.h"

namespace ziduvo::storage {

// A disk image file seen as a disk: its length, 512-byte sectors, and the partitions of its
// partition table (libblkid reads files as it reads devices). 0 on success, else an errno value.
int ReadImageFileDisk(const std::string& path, DiskDevice* disk);

}  // namespace ziduvo::storage
