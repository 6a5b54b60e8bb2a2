#pragma once
#include <optional>
#include <string>
#include <vector>

// The mounts of /proc/self/mountinfo (or a file in its format).
namespace ziduvo::storage {

struct MountEntry {
  std::string devNumber;   // "major:minor" of the mounted device
  std::string mountPoint;  // unescaped
  std::string fsType;      // "vfat", "ext4", ...
  std::string source;      // "/dev/sdb1", or what the file system names as its source
};

// Every mount in file order; empty when the file cannot be read. Malformed lines are skipped.
std::vector<MountEntry> ReadMountTable(const std::string& mountInfoPath);

// The first mount of the device, by device number or, failing that, by source path.
std::optional<MountEntry> FindMountOfDevice(const std::vector<MountEntry>& mounts,
                                            const std::string& devNumber,
                                            const std::string& devicePath);

// The mount that holds `path` (which need not exist yet): the last-mounted entry whose mount
// point is the longest prefix of the path's nearest existing folder, resolved.
std::optional<MountEntry> FindMountHoldingPath(const std::vector<MountEntry>& mounts,
                                               const std::string& path);

// The nearest existing folder of `path`, resolved to an absolute path without links; empty
// when none can be found.
std::string NearestExistingFolder(const std::string& path);

}  // namespace ziduvo::storage
