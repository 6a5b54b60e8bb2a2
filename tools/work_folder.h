#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The working folder for extracted images and authoring: a hidden ".Tarnwell_tmp_backup" on a
// volume with room for a DVD or two.
namespace ziduvo::tools {

inline constexpr uint64_t kWorkFolderMinimumFree = 21'474'836'480;  // 20 GiB is not enough

struct VolumeSpace {
  std::string root;  // mount point, with a trailing '/'
  uint64_t freeBytes = 0;
};

// The data folder's own volume when it has more than 20 GiB free, else the candidate with the
// most free bytes (the first of equals; none with 0 free). "" when nothing qualifies.
std::string ChooseWorkFolder(const std::string& dataFolder, std::optional<uint64_t> dataFolderFree,
                             const std::vector<VolumeSpace>& volumes);

// Mounted volumes a working folder may go on: disk and network file systems we may write to.
std::vector<VolumeSpace> WritableVolumes();

// Free bytes for us on the volume of `path` (or of its nearest existing parent).
std::optional<uint64_t> FreeBytesFor(const std::string& path);

// Chosen on first use, created, and kept for the rest of the run. "" when no volume qualified
// or the folder could not be created; callers refuse to work without one.
const std::string& GetWorkFolder(const std::string& dataFolder);

}  // namespace ziduvo::tools
