#pragma once
#include <cstdint>
#include <memory>

#include "base/status.h"
#include "platform/mastering/image_stream.h"

namespace ziduvo::mastering {

class ImageLayout;

// The laid-out image: its size and as many independent streams over it as are asked for.
// Every stream produces the image sequentially, reading each source file once, when it is
// reached; nothing is staged. The result (and each stream) shares the composed tree, which
// stays read-only, so the FileSystemImage it came from may be destroyed first.
class FileSystemImageResult {
 public:
  explicit FileSystemImageResult(std::shared_ptr<const ImageLayout> layout);
  ~FileSystemImageResult();

  uint32_t BlockSize() const;
  uint64_t TotalBlocks() const;

  // A new read-only stream positioned at the image's first byte.
  HRESULT ImageStream(std::unique_ptr<mastering::ImageStream>* stream) const;

 private:
  std::shared_ptr<const ImageLayout> layout_;
};

}  // namespace ziduvo::mastering
