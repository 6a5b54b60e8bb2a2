#include <glib.h>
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

namespace {

// Without udisks (or without a system bus) the request fails with a reason, from the main
// context, and does not hang.
TEST(UdisksBackup, ARequestThatCannotBeGrantedAnswersWithAReason) {
  bool answered = false;
  int fd = 0;
  std::string why;
  ziduvo::storage::OpenForBackupAsync("/dev/ziduvo-no-such-disk", [&](int opened, const std::string& reason) {
    answered = true;
    fd = opened;
    why = reason;
  });
  EXPECT_FALSE(answered);  // never from within the call
  for (int i = 0; i < 3000 && !answered; ++i) g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
  ASSERT_TRUE(answered);
  EXPECT_EQ(fd, -1);
  EXPECT_FALSE(why.empty());
}

}  // namespace
