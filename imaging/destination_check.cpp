/*
 * Decides whether an image may go to a path: first by comparing the path's mount, and the resolved
 * names, with what is copied, then by the destination file system's file size limit and its free
 * space. The first refusal wins, and its message id is returned.
 */
#include "imaging/destination_check.h"

#include <filesystem>

namespace ziduvo::imaging {
namespace {

constexpr uint64_t kFat32MaxFile = (uint64_t{1} << 32) - 1;
constexpr uint64_t kFatMaxFile = (uint64_t{1} << 31) - 1;

// Falls back to the path as given when canonical fails, so a comparison still runs on the
// unresolved names.
std::string Resolved(const std::string& path) {
  std::error_code error;
  auto resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

bool IsMountOf(const storage::MountEntry& mount, const VolumeInfo& row) {
  if (row.kind == RowKind::kGap) return false;
  // Device numbers are compared first; otherwise a mount whose source is not an absolute path
  // never matches, and an absolute one matches when both resolve to the same name.
  if (!row.devNumber.empty() && mount.devNumber == row.devNumber) return true;
  return !mount.source.empty() && mount.source[0] == '/' && Resolved(mount.source) == Resolved(row.devicePath);
}

// An image written into the region it copies would capture itself half-written.
bool LiesOnSource(const CDiskEnumerator& enumerator, const ImageSource& source, const std::string& imagePath) {
  // Replacing the disk image file being copied would destroy the source.
  std::error_code error;
  // Only an existing file can be the source disk's own path, which is the case when an image file
  // is listed as a disk.
  if (std::filesystem::exists(imagePath, error) && Resolved(imagePath) == Resolved(source.row.diskPath)) return true;
  auto mount = enumerator.MountHoldingPath(imagePath);
  if (!mount) return false;
  if (!source.wholeDisk) return IsMountOf(*mount, source.row);
  // For a whole disk, a mount of any one of its rows counts. Gap rows never match.
  for (const VolumeInfo& row : enumerator.DiskRows(source.row.diskNumber))
    if (IsMountOf(*mount, row)) return true;
  return false;
}

}  // namespace

std::string CheckImageDestination(const CDiskEnumerator& enumerator, const ImageSource& source,
                                  uint64_t imageBytes, const std::string& imagePath) {
  if (LiesOnSource(enumerator, source, imagePath)) return kMsgSameDrive;
  std::string fileSystem;
  if (enumerator.GetFileSystemName(imagePath, &fileSystem) == 0) {
    // Example: an image of exactly 4 GiB is 4294967296 bytes, one more than kFat32MaxFile, so it
    // is refused on vfat.
    if (fileSystem == "vfat" && imageBytes > kFat32MaxFile) return kMsgFat32Limit;
    if ((fileSystem == "msdos" || fileSystem == "fat") && imageBytes > kFatMaxFile) return kMsgFatLimit;
  }
  uint64_t freeBytes = 0;
  // Equal free space is refused too. With 4 GiB free, a 4 GiB image returns kMsgNoSpace.
  if (enumerator.GetFreeSpace(imagePath, &freeBytes) == 0 && freeBytes <= imageBytes) return kMsgNoSpace;
  return "";
}

}  // namespace ziduvo::imaging
