#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "imaging/volume_info.h"
#include "platform/storage/mount_table.h"
#include "platform/storage/storage_roots.h"
#include "platform/storage/sysfs_disks.h"

// Finds what can be copied: every disk with its partitions, the unallocated stretches between
// and after them, and the disks that carry no partition, numbered as the disk list shows them.
namespace ziduvo::imaging {

class CDiskEnumerator {
 public:
  explicit CDiskEnumerator(storage::StorageRoots roots = {});

  // Image files listed after the system's disks, each as a disk of its own.
  void AddImageFile(const std::string& path) { imageFiles_.push_back(path); }

  // Rebuilds the rows from scratch and resets the cursor. 0 when the system's disk folder
  // cannot be read (image files are still listed); otherwise 1.
  int Refresh();

  // 1 and a copy of the next row (disks ascending, rows by start); 0 after the last one.
  int NextVolume(VolumeInfo* row);

  // Refreshes `enumerator`, then appends to `removed` every row of `snapshot` that the new
  // listing lacks: same disk (by its stable id, so a different disk that took the old one's
  // name does not count) and same start.
  static void FindRemovedVolumes(CDiskEnumerator& enumerator, const std::vector<VolumeInfo>& snapshot,
                                 std::vector<VolumeInfo>* removed);

  // The last refresh's row for the same region of the same disk (stable id, start and length),
  // for re-checking a row kept by value before it is copied; nothing when the disk was removed
  // or replaced.
  std::optional<VolumeInfo> FindRow(const VolumeInfo& row) const;

  // From the last refresh: removable media, or a disk attached by USB.
  bool IsRemovableDisk(int32_t diskNumber) const;
  // 0 and the exact length of the disk in bytes, read from the device; else an errno value
  // (ENODEV for a number the last refresh did not list).
  int GetDiskLength(int32_t diskNumber, uint64_t* bytes) const;
  // The device or image file of a disk of the last refresh; empty when there is none.
  std::string DiskPath(int32_t diskNumber) const;
  // The disk's size as the last refresh found it (sysfs or the file's length); 0 when unknown.
  uint64_t DiskSizeBytes(int32_t diskNumber) const;
  // The last refresh's rows of one disk, by start.
  std::vector<VolumeInfo> DiskRows(int32_t diskNumber) const;

  // Queries on the volume that holds `path` (a destination that may not exist yet).
  // 0 and the bytes an ordinary user may still write there; else an errno value, out unchanged.
  int GetFreeSpace(const std::string& path, uint64_t* bytes) const;
  // 0 and the mounted file system's type ("vfat", "msdos", "ext4"); else an errno value.
  int GetFileSystemName(const std::string& path, std::string* name) const;
  // The mount that holds `path`, when the mount table names one.
  std::optional<storage::MountEntry> MountHoldingPath(const std::string& path) const;

  // The last disk's logical sector size, as the rows were built.
  int32_t bytesPerSector = 512;

 private:
  struct Disk {
    storage::DiskDevice device;
    std::vector<VolumeInfo> rows;
  };

  void AddDisk(storage::DiskDevice device, const std::vector<storage::MountEntry>& mounts);
  VolumeInfo PartitionRow(const Disk& disk, const storage::PartitionDevice& part,
                          const std::vector<storage::MountEntry>& mounts) const;
  void AddGapRows(Disk* disk);
  void NumberRows();
  const Disk* FindDisk(int32_t diskNumber) const;

  storage::StorageRoots roots_;
  std::vector<std::string> imageFiles_;
  std::map<int32_t, Disk> disks_;
  int32_t cursorDisk_ = 0;
  size_t cursorIndex_ = 0;
};

}  // namespace ziduvo::imaging
