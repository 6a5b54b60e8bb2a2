/*
 * Exposes a finished layout: the block size is the fixed kBlockSize, the total comes from the
 * layout, and each ImageStream call makes a new LayoutImageStream sharing that layout, so streams
 * read independently.
 */
#include "platform/mastering/image/file_system_image_result.h"

#include "platform/mastering/image/fsi_types.h"
#include "platform/mastering/image/image_layout.h"
#include "platform/mastering/image/layout_image_stream.h"

namespace ziduvo::mastering {

FileSystemImageResult::FileSystemImageResult(std::shared_ptr<const ImageLayout> layout)
    : layout_(std::move(layout)) {}

FileSystemImageResult::~FileSystemImageResult() = default;

uint32_t FileSystemImageResult::BlockSize() const { return kBlockSize; }

uint64_t FileSystemImageResult::TotalBlocks() const { return layout_->TotalBlocks(); }

HRESULT FileSystemImageResult::ImageStream(std::unique_ptr<mastering::ImageStream>* stream) const {
  *stream = std::make_unique<LayoutImageStream>(layout_);
  return 0;
}

}  // namespace ziduvo::mastering
