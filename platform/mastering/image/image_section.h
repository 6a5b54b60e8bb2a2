#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/mastering/image/image_tree.h"

namespace ziduvo::mastering {

// One stretch of the image: either a file's bytes, read from the file when the stream
// reaches them, or structures made on demand by `generate`. A section starts on a block
// boundary; the rest of its last block, and blocks no section covers, read as zeros.
struct ImageSection {
  uint64_t startBlock = 0;
  uint64_t bytes = 0;
  const TreeFile* file = nullptr;
  std::function<void(std::vector<uint8_t>* out)> generate;
};

// Hands out consecutive blocks to the writers as they lay out their structures.
class BlockCursor {
 public:
  uint64_t Next() const { return next_; }
  uint64_t Take(uint64_t blocks) {
    uint64_t first = next_;
    next_ += blocks;
    return first;
  }
  void SkipTo(uint64_t block) { next_ = std::max(next_, block); }

 private:
  uint64_t next_ = 16;  // the system area comes first
};

inline uint64_t BlocksFor(uint64_t bytes) { return (bytes + 2047) / 2048; }

// One file system (or the shared file data) of an image. The layout runs each step over every
// writer in turn, like stations over one shared file layout: volume descriptors (from block
// 16), metadata, then structures that close the volume; then each writer lists its sections.
class ImageWriter {
 public:
  virtual ~ImageWriter() = default;
  virtual void ReserveDescriptors(BlockCursor&) {}
  virtual void ReserveMetadata(BlockCursor&) {}
  virtual void ReserveTail(BlockCursor&) {}
  virtual void AddSections(std::vector<ImageSection>* sections) const = 0;
};

}  // namespace ziduvo::mastering
