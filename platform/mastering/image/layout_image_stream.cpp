/*
 * Serves the image front to back from the layout's sorted sections with one forward-only position.
 * Gaps between sections and the tail of each section's last block read as zeros, structure
 * sections are generated once when reached, and file sections stream through one lazily made
 * SourceReader. A read failure makes the stream stay failed.
 */
#include "platform/mastering/image/layout_image_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/mastering/image/fsi_types.h"

namespace ziduvo::mastering {

LayoutImageStream::LayoutImageStream(std::shared_ptr<const ImageLayout> layout) : layout_(std::move(layout)) {}

LayoutImageStream::~LayoutImageStream() = default;

uint64_t LayoutImageStream::TotalBytes() const { return layout_->TotalBlocks() * kBlockSize; }

HRESULT LayoutImageStream::Fail(HRESULT result, const std::string& path, const std::string& reason) {
  failure_ = result;
  lastError_ = path + ": " + reason;
  reader_.reset();
  return result;
}

HRESULT LayoutImageStream::Read(void* buffer, size_t size, size_t* done) {
  *done = 0;
  // Every later Read returns the same failure without moving the position.
  if (failure_ != 0) return failure_;
  auto* out = static_cast<uint8_t*>(buffer);
  const auto& sections = layout_->Sections();
  const uint64_t total = TotalBytes();
  while (*done < size && position_ < total) {
    // Leave sections (and their padding) that lie wholly behind the position.
    while (section_ < sections.size() &&
           position_ >= (sections[section_].startBlock + BlocksFor(sections[section_].bytes)) * kBlockSize) {
      ++section_;
      generated_.clear();
      // Frees memory kept from a structure section larger than 1 MiB.
      if (generated_.capacity() > (1u << 20)) generated_.shrink_to_fit();  // after a big folder
      generatedReady_ = false;
    }
    uint64_t want = std::min<uint64_t>(size - *done, total - position_);
    size_t got = 0;
    // Before the current section, or past the last one, bytes are zeros up to the next section
    // start or the image end.
    if (section_ == sections.size() || position_ < sections[section_].startBlock * kBlockSize) {
      uint64_t gapEnd = section_ == sections.size() ? total : sections[section_].startBlock * kBlockSize;
      got = size_t(std::min(want, gapEnd - position_));
      std::memset(out + *done, 0, got);
    } else if (HRESULT result = ReadSection(sections[section_], out + *done, size_t(want), &got); result != 0) {
      return result;
    }
    *done += got;
    position_ += got;
  }
  return 0;
}

HRESULT LayoutImageStream::ReadSection(const ImageSection& section, uint8_t* out, size_t size, size_t* done) {
  uint64_t offset = position_ - section.startBlock * kBlockSize;
  if (offset >= section.bytes) {  // padding to the end of the last block
    *done = size_t(std::min<uint64_t>(size, BlocksFor(section.bytes) * kBlockSize - offset));
    std::memset(out, 0, *done);
    return 0;
  }
  if (section.writer->FileOf(section.index) != nullptr) {
    if (!reader_) reader_ = std::make_unique<SourceReader>(layout_, kReaderBytes);
    HRESULT result = reader_->Take(out, size_t(std::min<uint64_t>(size, section.bytes - offset)), done);
    return result == 0 ? 0 : Fail(result, reader_->FailedPath(), reader_->FailureReason());
  }
  // Built once per section; later Reads within it copy from generated_ at the offset.
  if (!generatedReady_) {
    section.writer->Generate(section.kind, section.index, &generated_);
    // Trims or zero-extends to exactly the section's listed length.
    generated_.resize(section.bytes);
    generatedReady_ = true;
  }
  *done = size_t(std::min<uint64_t>(size, section.bytes - offset));
  std::memcpy(out, generated_.data() + offset, *done);
  return 0;
}

}  // namespace ziduvo::mastering
