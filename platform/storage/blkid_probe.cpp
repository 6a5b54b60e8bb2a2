/*
 * Each query opens the path read-only, puts a libblkid probe over the descriptor through the
 * scoped Probe class and enables only the probing it needs. It copies libblkid's strings into
 * plain structs before the probe is freed, and any failure leaves the result at its defaults.
 */
#include "platform/storage/blkid_probe.h"

#include <blkid/blkid.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace ziduvo::storage {
namespace {

// An open descriptor and a probe over it, both released at scope end.
class Probe {
 public:
  Probe(const std::string& path, uint64_t offset, uint64_t size) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // probe_ stays null, which callers read as an unreadable path.
    if (fd_ < 0) return;
    probe_ = blkid_new_probe();
    // If the range cannot be set the probe is dropped, so a null get() covers every setup failure.
    if (probe_ &&
        blkid_probe_set_device(probe_, fd_, static_cast<blkid_loff_t>(offset),
                               static_cast<blkid_loff_t>(size)) != 0) {
      blkid_free_probe(probe_);
      probe_ = nullptr;
    }
  }
  ~Probe() {
    if (probe_) blkid_free_probe(probe_);
    if (fd_ >= 0) close(fd_);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  blkid_probe get() const { return probe_; }

  // Called only after get() was checked; a missing value gives an empty string.
  std::string Value(const char* name) const {
    const char* data = nullptr;
    size_t length = 0;
    if (blkid_probe_lookup_value(probe_, name, &data, &length) != 0 || !data) return "";
    return std::string(data);  // NUL-terminated; `length` counts the terminator
  }

 private:
  int fd_ = -1;
  blkid_probe probe_ = nullptr;
};

}  // namespace

FileSystemProbe ProbeFileSystem(const std::string& path, uint64_t offsetBytes, uint64_t sizeBytes) {
  FileSystemProbe result;
  Probe probe(path, offsetBytes, sizeBytes);
  if (!probe.get()) return result;
  blkid_probe_enable_superblocks(probe.get(), 1);
  blkid_probe_set_superblocks_flags(probe.get(),
                                    BLKID_SUBLKS_TYPE | BLKID_SUBLKS_LABEL | BLKID_SUBLKS_VERSION);
  // Partition probing is off, so only the superblock chain runs.
  blkid_probe_enable_partitions(probe.get(), 0);
  // Safe probing fails when nothing matches and when the result is ambiguous, such as two
  // different file-system signatures; all three fields then stay empty.
  if (blkid_do_safeprobe(probe.get()) != 0) return result;
  result.type = probe.Value("TYPE");
  result.version = probe.Value("VERSION");
  result.label = probe.Value("LABEL");
  return result;
}

PartitionTable ReadPartitionTable(const std::string& path) {
  PartitionTable table;
  // Offset 0 and size 0 let libblkid probe the whole device.
  Probe probe(path, 0, 0);
  if (!probe.get()) return table;
  blkid_probe_enable_superblocks(probe.get(), 0);
  blkid_probe_enable_partitions(probe.get(), 1);
  blkid_probe_set_partitions_flags(probe.get(), BLKID_PARTS_ENTRY_DETAILS);
  blkid_partlist list = blkid_probe_get_partitions(probe.get());
  if (!list) return table;
  if (blkid_parttable root = blkid_partlist_get_table(list)) {
    if (const char* type = blkid_parttable_get_type(root)) table.type = type;
    if (const char* id = blkid_parttable_get_id(root)) table.id = id;
  }
  const int count = blkid_partlist_numof_partitions(list);
  for (int i = 0; i < count; ++i) {
    blkid_partition part = blkid_partlist_get_partition(list, i);
    // A null entry is skipped, so entries may hold fewer than count.
    if (!part) continue;
    PartitionEntry entry;
    entry.number = blkid_partition_get_partno(part);
    // libblkid counts in 512-byte units whatever the sector size.
    entry.startBytes = static_cast<uint64_t>(blkid_partition_get_start(part)) * 512;
    // Same unit for the size: 2,048 units give 1,048,576 bytes.
    entry.sizeBytes = static_cast<uint64_t>(blkid_partition_get_size(part)) * 512;
    entry.mbrType = blkid_partition_get_type(part);
    entry.container = blkid_partition_is_extended(part) != 0;
    table.entries.push_back(entry);
  }
  return table;
}

}  // namespace ziduvo::storage
