/*
 * Holds an exclusive flock on a descriptor kept in fd_, so the lock lasts exactly as long as the
 * descriptor is open.
 */
#include "platform/mastering/recorder/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ziduvo::mastering {

FileLock::Result FileLock::Lock(const std::string& path, std::string* error) {
  // Any lock already held is dropped first, so a failed Lock leaves nothing held.
  Unlock();
  // O_CREAT creates a missing file even when the lock then turns out to be busy.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = path + ": " + std::strerror(errno);
    return Result::kFailed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // With LOCK_NB a held lock fails at once with EWOULDBLOCK instead of waiting.
    bool busy = errno == EWOULDBLOCK;
    *error = path + ": " + (busy ? "in use by another program" : std::strerror(errno));
    ::close(fd);
    return busy ? Result::kBusy : Result::kFailed;
  }
  fd_ = fd;
  return Result::kLocked;
}

void FileLock::Unlock() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor drops the lock
  fd_ = -1;
}

}  // namespace ziduvo::mastering
