/*
 * Lists whole disks from sysRoot/block. Each entry is filtered by name and size, its attributes
 * and partitions are read from sysfs files, and the list is sorted with NaturalNameLess. An
 * unreadable attribute gives an empty string or 0, and later checks treat 0 as "skip" or "keep the
 * default". Device paths are built from devRoot and the sysfs name.
 */
#include "platform/storage/sysfs_disks.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace ziduvo::storage {
namespace fs = std::filesystem;
namespace {

std::string ReadAttribute(const fs::path& path) {
  std::ifstream in(path);
  std::string value;
  // Only the first line of the attribute is read; trailing spaces and newlines are then trimmed.
  std::getline(in, value);
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
  return value;
}

uint64_t ReadNumber(const fs::path& path) {
  const std::string text = ReadAttribute(path);
  // Empty or non-decimal text, such as "none" or "-1", counts as 0 instead of reaching stoull.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoull(text);
}

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsVirtual(const std::string& name) {
  return StartsWith(name, "loop") || StartsWith(name, "ram") || StartsWith(name, "zram");
}

// Optical drives and floppies are not hard disks.
bool IsNeverADisk(const std::string& name) {
  return StartsWith(name, "sr") || StartsWith(name, "fd");
}

// USB sticks and card readers often leave the removable flag at 0; their device path says USB.
bool IsOnUsb(const fs::path& diskFolder) {
  std::error_code error;
  fs::path resolved = fs::canonical(diskFolder, error);
  // Resolving follows the link under block into the device tree, where a USB-attached disk has a
  // component such as "/usb2".
  return !error && resolved.string().find("/usb") != std::string::npos;
}

std::vector<PartitionDevice> ReadPartitions(const fs::path& diskFolder, const std::string& devRoot) {
  std::vector<PartitionDevice> partitions;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(diskFolder, error)) {
    // Only child folders that carry a "partition" attribute are partitions; folders such as
    // "queue" lack it.
    if (!fs::exists(entry.path() / "partition")) continue;
    PartitionDevice part;
    part.name = entry.path().filename().string();
    part.devicePath = devRoot + "/" + part.name;
    part.devNumber = ReadAttribute(entry.path() / "dev");
    part.number = static_cast<int>(ReadNumber(entry.path() / "partition"));
    // sysfs counts in 512-byte units whatever the logical sector size.
    part.startBytes = ReadNumber(entry.path() / "start") * 512;
    part.sizeBytes = ReadNumber(entry.path() / "size") * 512;
    partitions.push_back(std::move(part));
  }
  // Directory iteration has no set order, so the partitions are sorted by start offset.
  std::sort(partitions.begin(), partitions.end(),
            [](const PartitionDevice& a, const PartitionDevice& b) { return a.startBytes < b.startBytes; });
  return partitions;
}

}  // namespace

bool NaturalNameLess(const std::string& a, const std::string& b) {
  // Compared run by run (letters, digits); a shorter run sorts first, so "sdb" < "sdaa" and
  // "9" < "10", as the kernel hands the names out.
  auto runs = [](const std::string& name) {
    std::vector<std::string> result;
    for (size_t i = 0; i < name.size();) {
      const bool digit = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
      size_t end = i;
      while (end < name.size() && (std::isdigit(static_cast<unsigned char>(name[end])) != 0) == digit) ++end;
      result.push_back(name.substr(i, end - i));
      i = end;
    }
    return result;
  };
  auto shorterFirst = [](const std::string& x, const std::string& y) {
    // Runs of one stem ("sd" + "b", "sd" + "aa") count up; other runs sort alphabetically.
    const size_t stem = std::min(x.size(), y.size()) - 1;
    // Example: "sdb" against "sdaa" splits into "sd","b" and "sd","aa". The "sd" runs tie. "b" and
    // "aa" differ in length and share their first min-1 = 0 characters, so the shorter "b" comes
    // first. Likewise "9" sorts before "10". Runs of equal length, such as "a" and "b", fall
    // through to plain comparison.
    if (x.size() != y.size() && x.compare(0, stem, y, 0, stem) == 0) return x.size() < y.size();
    return x < y;
  };
  const auto x = runs(a), y = runs(b);
  // A name whose runs are a prefix of another's sorts first, so "sda" comes before "sda1".
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), shorterFirst);
}

std::vector<DiskDevice> ListSysfsDisks(const StorageRoots& roots) {
  std::vector<DiskDevice> disks;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(roots.sysRoot) / "block", error)) {
    DiskDevice disk;
    disk.name = entry.path().filename().string();
    if (IsNeverADisk(disk.name) || (IsVirtual(disk.name) && !roots.includeVirtualDisks)) continue;
    // Like the partition values, size is counted in 512-byte units, so 2048 means 1 MiB.
    disk.sizeBytes = ReadNumber(entry.path() / "size") * 512;
    if (disk.sizeBytes == 0) continue;  // an empty card reader or drive without media
    disk.devicePath = roots.devRoot + "/" + disk.name;
    disk.devNumber = ReadAttribute(entry.path() / "dev");
    disk.sequence = ReadAttribute(entry.path() / "diskseq");
    const uint64_t sectorSize = ReadNumber(entry.path() / "queue" / "logical_block_size");
    // Values under 512, including the 0 from a missing file, keep the 512 default.
    if (sectorSize >= 512) disk.logicalSectorSize = static_cast<uint32_t>(sectorSize);
    // Either the removable flag or a USB device path marks the disk as removable.
    disk.removable = ReadAttribute(entry.path() / "removable") == "1" || IsOnUsb(entry.path());
    disk.partitions = ReadPartitions(entry.path(), roots.devRoot);
    disks.push_back(std::move(disk));
  }
  std::sort(disks.begin(), disks.end(),
            [](const DiskDevice& a, const DiskDevice& b) { return NaturalNameLess(a.name, b.name); });
  return disks;
}

}  // namespace ziduvo::storage
