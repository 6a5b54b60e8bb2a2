#include <gtest/gtest.h>

#include "platform/storage/udisks_backup.h"

namespace {

// udisks names a block device's object after its kernel name, escaping what D-Bus paths cannot hold.
TEST(UdisksBackup, ObjectPathsFollowUdisksEscaping) {
  const std::pair<const char*, const char*> cases[] = {
      {"/dev/sdb", "sdb"}, {"/dev/nvme0n1", "nvme0n1"}, {"/dev/dm-0", "dm_2d0"}, {"/dev/mmcblk0p1", "mmcblk0p1"}};
  for (const auto& [device, name] : cases)
    EXPECT_EQ(ziduvo::storage::UdisksBlockObjectPath(std::string("/nonexistent") + device),
              std::string("/org/freedesktop/UDisks2/block_devices/") + name);
}

}  // namespace
