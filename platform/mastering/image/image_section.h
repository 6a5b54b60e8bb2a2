#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/mastering/image/image_tree.h"

namespace ziduvo::mastering {

class ImageWriter;

// One stretch of the image, made by `writer` when the stream reaches it: structures built on
// demand, or a file's bytes read from the file. `kind` and `index` say which, in the
// writer's own terms. A section starts on a block boundary; the rest of its last block, and
// blocks no section covers, read as zeros. Kept small: an image has one or two per file.
struct ImageSection {
  uint64_t startBlock = 0;
  uint64_t bytes = 0;
  const ImageWriter* writer = nullptr;
  uint32_t kind = 0;
  uint32_t index = 0;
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
// 16), metadata, then structures that close the volume; then each writer lists its sections
// and, while the image is read, makes them.
class ImageWriter {
 public:
  virtual ~ImageWriter() = default;
  virtual void ReserveDescriptors(BlockCursor&) {}
  virtual void ReserveMetadata(BlockCursor&) {}
  virtual void ReserveTail(BlockCursor&) {}
  virtual void AddSections(std::vector<ImageSection>* sections) const = 0;
  // How many sections AddSections adds, so that the list is allocated once.
  virtual size_t SectionCount() const = 0;

  // The bytes of a structure section.
  virtual void Generate(uint32_t /*kind*/, uint32_t /*index*/, std::vector<uint8_t>* /*out*/) const {}
  // The file whose bytes a section holds; null for structures.
  virtual const TreeFile* FileOf(uint32_t /*index*/) const { return nullptr; }
};

}  // namespace ziduvo::mastering
