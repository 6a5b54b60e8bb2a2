#pragma once
#include <vector>

#include "platform/mastering/image/image_layout.h"
#include "platform/mastering/image/image_section.h"

namespace ziduvo::mastering {

// The files' bytes: one contiguous extent per file, in the tree's data order, shared by every
// file system. Empty files take no blocks.
class FileDataWriter : public ImageWriter {
 public:
  explicit FileDataWriter(ImageContext& context) : context_(context) {}

  void ReserveMetadata(BlockCursor& cursor) override;
  void AddSections(std::vector<ImageSection>* sections) const override;
  const TreeFile* FileOf(uint32_t index) const override { return &context_.tree.Files()[index]; }
  size_t SectionCount() const override { return filesWithData_; }

 private:
  ImageContext& context_;
  std::vector<uint32_t> order_;
  size_t filesWithData_ = 0;
};

}  // namespace ziduvo::mastering
