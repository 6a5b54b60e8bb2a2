#pragma once
#include <sys/stat.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/status.h"
#include "platform/mastering/image/image_layout.h"

namespace ziduvo::mastering {

// Reads the bytes of an image's files, in the order the image holds them, on a thread of its
// own and ahead of the stream, so that opening and reading one file overlaps with writing the
// last. The bytes wait in a ring of `capacity` bytes: memory stays bounded whatever the
// files' sizes. A small file is read in one call; folders are opened once for all their
// files. Each file is opened without waiting and must still be the regular file of the size
// it was added with; otherwise, or when a read fails, the bytes stop there and Take reports
// the failure once it has handed out the bytes before it.
class SourceReader {
 public:
  SourceReader(std::shared_ptr<const ImageLayout> layout, size_t capacity);
  ~SourceReader();  // stops the thread; what it read ahead is dropped
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  // Copies up to `size` of the next bytes of the files, one after the other without padding,
  // waiting for them as needed; `*done` > 0 on success. At the bytes of a file that could not
  // be read: that failure, with FailedPath and FailureReason set.
  HRESULT Take(uint8_t* out, size_t size, size_t* done);

  const std::string& FailedPath() const { return failedPath_; }
  const std::string& FailureReason() const { return failureReason_; }

 private:
  void Run();
  // 0, kCancelled when stopped, or the file's failure with `*reason` in words.
  HRESULT ReadFile(const TreeFile& file, std::string* reason);
  HRESULT OpenFile(const TreeFile& file, int* fd, struct stat* status, std::string* reason);
  // Waits for free room in the ring: `*produced` is where it starts; false when stopped.
  bool Room(uint64_t* produced, uint64_t* room);
  // Hands the bytes read since the last time over to the stream.
  void Publish();
  void Finish(HRESULT failure, std::string path, std::string reason);

  const std::shared_ptr<const ImageLayout> layout_;
  const size_t capacity_;
  std::unique_ptr<uint8_t[]> ring_;
  int folderFd_ = -1;           // the reader thread's open folder
  uint32_t folderIndex_ = ~0u;  // its directory number

  std::mutex mutex_;
  std::condition_variable roomFreed_;
  std::condition_variable bytesAdded_;
  uint64_t produced_ = 0;     // bytes put into the ring and handed over so far
  uint64_t unpublished_ = 0;  // bytes after those, read but not yet handed over
  uint64_t consumed_ = 0;     // bytes taken out
  bool finished_ = false;     // the reader thread put in all it will
  bool stopping_ = false;
  HRESULT failure_ = 0;  // stands at `produced_` once finished
  std::string failedPath_;
  std::string failureReason_;
  std::thread thread_;  // last: starts once everything above is ready
};

}  // namespace ziduvo::mastering
