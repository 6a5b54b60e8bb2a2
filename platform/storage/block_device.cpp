/*
 * Lengths come from fstat for regular files and from block-device ioctls otherwise. Errors return
 * as errno values, and the output is left untouched on failure.
 */
#include "platform/storage/block_device.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ziduvo::storage {

int DeviceLength(int fd, uint64_t* bytes) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return errno;
  if (S_ISREG(info.st_mode)) {
    *bytes = static_cast<uint64_t>(info.st_size);
    return 0;
  }
  // Anything else, such as a character device or a pipe, is refused with ENOTBLK.
  if (!S_ISBLK(info.st_mode)) return ENOTBLK;
  uint64_t length = 0;
  if (ioctl(fd, BLKGETSIZE64, &length) != 0) return errno;
  *bytes = length;
  return 0;
}

int DeviceLengthAt(const std::string& path, uint64_t* bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int result = DeviceLength(fd, bytes);
  close(fd);
  return result;
}

uint32_t LogicalSectorSize(int fd) {
  struct stat info {};
  // Regular files and failed queries fall back to 512, the smallest logical sector size.
  if (fstat(fd, &info) != 0 || !S_ISBLK(info.st_mode)) return 512;
  int size = 0;
  if (ioctl(fd, BLKSSZGET, &size) != 0 || size < 512) return 512;
  return static_cast<uint32_t>(size);
}

}  // namespace ziduvo::storage
