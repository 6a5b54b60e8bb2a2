#pragma once
#include <functional>
#include <string>

// Reading a disk usually needs rights the desktop user lacks. Like the desktop's own disk
// tools, the program then asks udisks to open the device for reading; udisks asks polkit, which
// may ask the user for a password, and hands back an open descriptor for that one device.
namespace ziduvo::storage {

// `done` receives a read-only descriptor (the caller closes it), or -1 and one line saying why.
using OpenedForBackup = std::function<void(int fd, const std::string& why)>;

// Asks without blocking; `done` runs later from the calling thread's main context (never
// before this returns), once udisks has answered.
void OpenForBackupAsync(const std::string& devicePath, OpenedForBackup done);

// udisks' object path for a block device node ("/dev/sdb" -> ".../block_devices/sdb"); bytes
// other than letters and digits are escaped as udisks does.
std::string UdisksBlockObjectPath(const std::string& devicePath);

}  // namespace ziduvo::storage
