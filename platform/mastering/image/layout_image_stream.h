#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mastering/image/image_layout.h"
#include "platform/mastering/image/source_reader.h"
#include "platform/mastering/image_stream.h"

namespace ziduvo::mastering {

// Produces an image front to back from its layout: structures are made when reached and
// dropped after; the files' bytes come from a SourceReader that reads each file once, a
// little ahead. Memory is one structure (at most one folder's records) and the reader's
// ring, whatever the files' sizes.
class LayoutImageStream : public ImageStream {
 public:
  explicit LayoutImageStream(std::shared_ptr<const ImageLayout> layout);
  ~LayoutImageStream() override;

  uint64_t TotalBytes() const override;
  HRESULT Read(void* buffer, size_t size, size_t* done) override;
  std::string LastError() const override { return lastError_; }

 private:
  // Fills up to `size` bytes from the current position of section `section_`.
  HRESULT ReadSection(const ImageSection& section, uint8_t* out, size_t size, size_t* done);
  HRESULT Fail(HRESULT result, const std::string& path, const std::string& reason);

  std::shared_ptr<const ImageLayout> layout_;
  uint64_t position_ = 0;
  size_t section_ = 0;  // the first section not yet wholly passed
  std::vector<uint8_t> generated_;
  bool generatedReady_ = false;
  // Started when the first file is reached, so that a stream only looked into costs nothing.
  std::unique_ptr<SourceReader> reader_;
  static constexpr size_t kReaderBytes = 256 * 1024;
  HRESULT failure_ = 0;  // a failed stream stays failed
  std::string lastError_;
};

}  // namespace ziduvo::mastering
