#pragma once
#include <string>

// Where the block-device facts are read from. The defaults are the running system's; tests point
// them at a fake tree whose "device nodes" are image files.
namespace ziduvo::storage {

struct StorageRoots {
  std::string sysRoot = "/sys";
  std::string devRoot = "/dev";
  std::string mountInfo = "/proc/self/mountinfo";
  // udev's database of what it probed as root, read when we may not open a device ourselves.
  std::string udevData = "/run/udev/data";
  // Loop, ram and zram devices are memory or file backed, not disks a user backs up.
  bool includeVirtualDisks = false;
};

}  // namespace ziduvo::storage
