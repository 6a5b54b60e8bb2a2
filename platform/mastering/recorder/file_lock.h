#pragma once
#include <string>

// An exclusive, non-blocking flock(2) on a file, created if missing. Locks of other processes
// and of other FileLock objects in this process both exclude it.
namespace ziduvo::mastering {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Unlock(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  enum class Result { kLocked, kBusy, kFailed };

  // kBusy when someone else holds the file, kFailed when it cannot be opened; `*error` then
  // says why.
  Result Lock(const std::string& path, std::string* error);
  void Unlock();
  bool Held() const { return fd_ >= 0; }
  // The locked file's descriptor, open for reading and writing; -1 when not held.
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace ziduvo::mastering
