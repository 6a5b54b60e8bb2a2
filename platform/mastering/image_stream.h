#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/status.h"

// A read-only, sequential stream of a disc image whose total size is known before the first
// read. The image builder produces one; recorders and the ISO-file writer consume it.
namespace ziduvo::mastering {

class ImageStream {
 public:
  virtual ~ImageStream() = default;

  // Total bytes the stream yields; a multiple of the block size.
  virtual uint64_t TotalBytes() const = 0;

  // Reads up to `size` bytes at the current position into `buffer`, sets `*done` to the count
  // read (0 only at the end) and returns 0, or a failure code with `*done` bytes still valid.
  virtual HRESULT Read(void* buffer, size_t size, size_t* done) = 0;

  // Why the last Read failed, in words for the user (file name and system reason).
  virtual std::string LastError() const = 0;
};

}  // namespace ziduvo::mastering
