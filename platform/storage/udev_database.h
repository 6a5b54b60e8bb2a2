#pragma once
#include <string>

#include "platform/storage/blkid_probe.h"

namespace ziduvo::storage {

// The file system type, version and label that udev recorded for the block device `devNumber`
// ("8:17") in its database folder. A desktop user may not open a disk, but may read this.
// Empty when udev has no record.
FileSystemProbe ReadUdevFileSystem(const std::string& udevDataFolder, const std::string& devNumber);

}  // namespace ziduvo::storage
