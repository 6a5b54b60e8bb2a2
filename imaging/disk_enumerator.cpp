/*
 * Builds the disk list: each sysfs disk and each registered image file becomes a Disk whose rows
 * are its partitions, or one whole-disk row, plus rows for the larger unallocated stretches. Rows
 * are sorted by start sector and then numbered across all disks. Refresh rebuilds everything and
 * resets the NextVolume cursor, so rows must be read after it. Other lookups, such as comparing a
 * snapshot with a fresh listing, go by diskId and start, because disk numbers are only positions
 * in one listing.
 */
#include "imaging/disk_enumerator.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/storage/blkid_probe.h"
#include "platform/storage/block_device.h"
#include "platform/storage/image_file_disk.h"
#include "platform/storage/udev_database.h"

namespace ziduvo::imaging {
namespace {

// Disks without a cylinder geometry align partitions to 1 MiB; a stretch no longer than that is
// alignment padding, not free space worth a row.
constexpr uint64_t kAlignmentBytes = 1 << 20;

// The kernel shows an MBR extended partition, which holds only other partitions, as 1 KiB.
constexpr uint64_t kContainerBytes = 1024;

uint8_t PartitionTypeFor(const storage::FileSystemProbe& probe, int mbrType) {
  if (probe.type == "ntfs") return 7;
  if (probe.type == "vfat") return probe.version == "FAT32" ? 11 : 6;
  return static_cast<uint8_t>(mbrType);
}

// With a diskseq the id is "name#seq". Without one it is name, partition table id and size joined
// by "|", and an image file's name is its canonical path, so the same file gives the same id
// across refreshes.
std::string StableDiskId(const storage::DiskDevice& device, bool imageFile) {
  if (!device.sequence.empty()) return device.name + "#" + device.sequence;
  // No diskseq (older kernels, image files): what the disk itself carries.
  std::string name = device.name;
  if (imageFile) {
    std::error_code error;
    auto resolved = std::filesystem::canonical(device.devicePath, error);
    if (!error) name = resolved.string();
  }
  return name + "|" + storage::ReadPartitionTable(device.devicePath).id + "|" +
         std::to_string(device.sizeBytes);
}

// Total and free bytes of a mounted file system; false when statvfs fails.
bool MountedSizes(const std::string& mountPoint, uint64_t* total, uint64_t* free) {
  // Total counts all blocks and free counts f_bfree, including blocks kept for the superuser.
  struct statvfs info {};
  if (statvfs(mountPoint.c_str(), &info) != 0) return false;
  *total = static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
  *free = static_cast<uint64_t>(info.f_bfree) * info.f_frsize;
  return true;
}

}  // namespace

CDiskEnumerator::CDiskEnumerator(storage::StorageRoots roots) : roots_(std::move(roots)) {}

int CDiskEnumerator::Refresh() {
  disks_.clear();
  cursorDisk_ = 0;
  cursorIndex_ = 0;
  std::error_code error;
  // Sysfs being unreadable does not stop the listing: image files are still added, and only the
  // return value changes to 0.
  const bool sysReadable = std::filesystem::is_directory(roots_.sysRoot + "/block", error);
  const std::vector<storage::MountEntry> mounts = storage::ReadMountTable(roots_.mountInfo);
  for (storage::DiskDevice& device : storage::ListSysfsDisks(roots_)) AddDisk(std::move(device), mounts);
  for (const std::string& path : imageFiles_) {
    storage::DiskDevice device;
    if (storage::ReadImageFileDisk(path, &device) == 0) AddDisk(std::move(device), mounts);
  }
  NumberRows();
  return sysReadable ? 1 : 0;
}

void CDiskEnumerator::AddDisk(storage::DiskDevice device, const std::vector<storage::MountEntry>& mounts) {
  // Image file disks carry no device number, which is also why their rows never get a mount
  // lookup.
  const bool imageFile = device.devNumber.empty();
  // Disk numbers are the count of disks added so far, so in each Refresh they run 0, 1, 2 in the
  // order disks are listed.
  const int32_t number = static_cast<int32_t>(disks_.size());
  Disk& disk = disks_[number];
  disk.device = std::move(device);
  bytesPerSector = static_cast<int32_t>(disk.device.logicalSectorSize);
  const std::string diskId = StableDiskId(disk.device, imageFile);

  for (const storage::PartitionDevice& part : disk.device.partitions) {
    // Partitions of 1 KiB or less are skipped, which drops MBR extended containers while keeping
    // their logical partitions.
    if (part.sizeBytes <= kContainerBytes) continue;
    disk.rows.push_back(PartitionRow(disk, part, mounts));
  }
  if (disk.rows.empty()) {
    // A disk without partitions: one row over all of it, a volume when it carries a file
    // system of its own (a "superfloppy" stick), else a raw disk.
    storage::PartitionDevice whole;
    whole.devicePath = disk.device.devicePath;
    whole.devNumber = disk.device.devNumber;
    whole.sizeBytes = disk.device.sizeBytes;
    VolumeInfo row = PartitionRow(disk, whole, mounts);
    // No file system was found by probing, by udev or by a mount, so the whole row counts as free,
    // with nothing used.
    if (row.fileSystem.empty()) {
      row.kind = RowKind::kRawDisk;
      row.freeBytes = row.totalBytes;
      row.usedBytes = 0;
    }
    disk.rows.push_back(row);
  }
  for (VolumeInfo& row : disk.rows) {
    row.diskNumber = number;
    row.diskId = diskId;
  }
  AddGapRows(&disk);
}

VolumeInfo CDiskEnumerator::PartitionRow(const Disk& disk, const storage::PartitionDevice& part,
                                         const std::vector<storage::MountEntry>& mounts) const {
  const storage::DiskDevice& device = disk.device;
  const uint32_t sectorSize = device.logicalSectorSize;
  VolumeInfo row;
  row.kind = RowKind::kVolume;
  row.partitionNumber = part.number;
  row.bytesPerSector = sectorSize;
  // Start and length are in whole logical sectors; bytes past the last full sector are dropped.
  row.start = static_cast<int64_t>(part.startBytes / sectorSize);
  row.length = static_cast<int64_t>(part.sizeBytes / sectorSize);
  row.devicePath = part.devicePath;
  row.devNumber = part.devNumber;
  row.diskPath = device.devicePath;

  // The partition's own node reads the kernel's current view; image files and fake trees have
  // only the disk, read at the partition's offset.
  std::error_code error;
  const bool ownNode = part.devicePath != device.devicePath && std::filesystem::exists(part.devicePath, error);
  storage::FileSystemProbe probe =
      ownNode ? storage::ProbeFileSystem(part.devicePath)
              : storage::ProbeFileSystem(device.devicePath, part.startBytes, part.sizeBytes);
  // When probing finds no type, the udev database's record for the device number is used instead.
  if (probe.type.empty()) probe = storage::ReadUdevFileSystem(roots_.udevData, part.devNumber);
  row.fileSystem = probe.type;
  row.label = probe.label;
  row.partitionType = PartitionTypeFor(probe, 0);

  row.totalBytes = part.sizeBytes;
  row.freeBytes = 0;
  if (!part.devNumber.empty()) {
    if (auto mount = storage::FindMountOfDevice(mounts, part.devNumber, part.devicePath)) {
      row.mountPoint = mount->mountPoint;
      if (row.fileSystem.empty()) row.fileSystem = mount->fsType;
      // When statvfs succeeds, total becomes the file system's size rather than the partition's;
      // when it fails, total stays the partition size and free stays 0.
      MountedSizes(row.mountPoint, &row.totalBytes, &row.freeBytes);
    }
  }
  // The min keeps usedBytes from wrapping when free exceeds total.
  row.usedBytes = row.totalBytes - std::min(row.freeBytes, row.totalBytes);
  return row;
}

void CDiskEnumerator::AddGapRows(Disk* disk) {
  const uint32_t sectorSize = disk->device.logicalSectorSize;
  // Example: with 512-byte sectors the alignment is 2048 sectors, and with 4096-byte sectors it is
  // 256. The max keeps it at one sector or more for sectors larger than 1 MiB.
  const int64_t alignment = static_cast<int64_t>(std::max<uint64_t>(1, kAlignmentBytes / sectorSize));
  const int64_t diskSectors = static_cast<int64_t>(disk->device.sizeBytes / sectorSize);
  auto byStart = [](const VolumeInfo& a, const VolumeInfo& b) { return a.start < b.start; };
  // Gaps are found by walking the rows in start order; the stable sort keeps the enumeration order
  // of rows that share a start.
  std::stable_sort(disk->rows.begin(), disk->rows.end(), byStart);

  std::vector<VolumeInfo> gaps;
  auto addGap = [&](int64_t start, int64_t length) {
    VolumeInfo gap;
    gap.kind = RowKind::kGap;
    gap.partitionNumber = 0;
    gap.diskNumber = disk->rows.front().diskNumber;
    gap.diskId = disk->rows.front().diskId;
    gap.start = start;
    gap.length = length;
    gap.bytesPerSector = sectorSize;
    gap.totalBytes = gap.freeBytes = static_cast<uint64_t>(length) * sectorSize;
    gap.devicePath = gap.diskPath = disk->device.devicePath;
    gaps.push_back(gap);
  };
  // The first alignment unit holds the partition table.
  int64_t previousEnd = alignment;
  for (const VolumeInfo& row : disk->rows) {
    // A raw disk row is the disk's only row and covers it all, so it gets no gaps.
    if (row.kind == RowKind::kRawDisk) return;
    // Only stretches longer than one alignment unit become rows. Example (512-byte sectors): a
    // partition ending at 1002048 and the next starting at 1004096 leave exactly 2048 sectors, so
    // no gap is added.
    if (row.start - previousEnd > alignment) addGap(previousEnd, row.start - previousEnd);
    // The max keeps overlapping or nested partitions from moving the end backwards.
    previousEnd = std::max(previousEnd, row.start + row.length);
  }
  // Example: on a 2000000-sector disk whose last partition ends at 1002048, a gap of 997952
  // sectors starting at 1002048 is added.
  if (diskSectors - previousEnd > alignment) addGap(previousEnd, diskSectors - previousEnd);
  disk->rows.insert(disk->rows.end(), gaps.begin(), gaps.end());
  // Gaps are added after the walk so the loop never sees them; the second sort puts them between
  // the partitions they separate.
  std::stable_sort(disk->rows.begin(), disk->rows.end(), byStart);
}

void CDiskEnumerator::NumberRows() {
  // Row numbers start at 1 and run on across disks in disk number order, so each row of one
  // listing has its own number.
  uint16_t counter = 1;
  for (auto& [number, disk] : disks_)
    for (VolumeInfo& row : disk.rows) row.number = counter++;
}

// Returns 1 with the next row, and 0 once every disk is exhausted. The cursor is a disk key and a
// row index, and lower_bound lets it move past the last disk it read.
int CDiskEnumerator::NextVolume(VolumeInfo* row) {
  for (auto it = disks_.lower_bound(cursorDisk_); it != disks_.end(); ++it) {
    if (it->first != cursorDisk_) {
      cursorDisk_ = it->first;
      cursorIndex_ = 0;
    }
    if (cursorIndex_ < it->second.rows.size()) {
      *row = it->second.rows[cursorIndex_++];
      return 1;
    }
    // Moving the cursor past this disk makes a later call start at the next disk.
    cursorDisk_ = it->first + 1;
    cursorIndex_ = 0;
  }
  return 0;
}

void CDiskEnumerator::FindRemovedVolumes(CDiskEnumerator& enumerator, const std::vector<VolumeInfo>& snapshot,
                                         std::vector<VolumeInfo>* removed) {
  // Refreshes the given enumerator first, so the comparison is against a fresh listing. A snapshot
  // row counts as present when any row has its diskId and start, whatever its length.
  enumerator.Refresh();
  for (const VolumeInfo& old : snapshot) {
    bool found = false;
    for (const auto& [number, disk] : enumerator.disks_) {
      found = std::any_of(disk.rows.begin(), disk.rows.end(), [&old](const VolumeInfo& row) {
        return row.diskId == old.diskId && row.start == old.start;
      });
      if (found) break;
    }
    if (!found) removed->push_back(old);
  }
}

// Length must also match, so a row that was resized is not found, while FindRemovedVolumes would
// still count it as present.
std::optional<VolumeInfo> CDiskEnumerator::FindRow(const VolumeInfo& wanted) const {
  for (const auto& [number, disk] : disks_)
    for (const VolumeInfo& row : disk.rows)
      if (row.diskId == wanted.diskId && row.start == wanted.start && row.length == wanted.length) return row;
  return std::nullopt;
}

const CDiskEnumerator::Disk* CDiskEnumerator::FindDisk(int32_t diskNumber) const {
  auto it = disks_.find(diskNumber);
  return it == disks_.end() ? nullptr : &it->second;
}

bool CDiskEnumerator::IsRemovableDisk(int32_t diskNumber) const {
  const Disk* disk = FindDisk(diskNumber);
  return disk && disk->device.removable;
}

// Asks the device for its length now, rather than using the size recorded when the disk was
// listed; ENODEV means no disk has that number.
int CDiskEnumerator::GetDiskLength(int32_t diskNumber, uint64_t* bytes) const {
  const Disk* disk = FindDisk(diskNumber);
  if (!disk) return ENODEV;
  return storage::DeviceLengthAt(disk->device.devicePath, bytes);
}

std::string CDiskEnumerator::DiskPath(int32_t diskNumber) const {
  const Disk* disk = FindDisk(diskNumber);
  return disk ? disk->device.devicePath : std::string();
}

uint64_t CDiskEnumerator::DiskSizeBytes(int32_t diskNumber) const {
  const Disk* disk = FindDisk(diskNumber);
  return disk ? disk->device.sizeBytes : 0;
}

std::vector<VolumeInfo> CDiskEnumerator::DiskRows(int32_t diskNumber) const {
  const Disk* disk = FindDisk(diskNumber);
  return disk ? disk->rows : std::vector<VolumeInfo>();
}

// statvfs runs on the nearest existing folder of the path, so a file that is not yet created can
// still be measured. f_bavail counts only the blocks an ordinary user may take.
int CDiskEnumerator::GetFreeSpace(const std::string& path, uint64_t* bytes) const {
  const std::string folder = storage::NearestExistingFolder(path);
  if (folder.empty()) return ENOENT;
  struct statvfs info {};
  if (statvfs(folder.c_str(), &info) != 0) return errno;
  *bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  return 0;
}

std::optional<storage::MountEntry> CDiskEnumerator::MountHoldingPath(const std::string& path) const {
  return storage::FindMountHoldingPath(storage::ReadMountTable(roots_.mountInfo), path);
}

// The name is the mount table's type for the mount holding the path, such as "vfat"; ENOENT means
// no mount holds it.
int CDiskEnumerator::GetFileSystemName(const std::string& path, std::string* name) const {
  auto mount = MountHoldingPath(path);
  if (!mount) return ENOENT;
  *name = mount->fsType;
  return 0;
}

}  // namespace ziduvo::imaging
