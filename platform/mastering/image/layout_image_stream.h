#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mastering/image/image_layout.h"
#include "platform/mastering/image_stream.h"

namespace ziduvo::mastering {

// Produces an image front to back from its layout: structures are made when reached and
// dropped after, each file is opened when its extent begins, read once and closed. Memory is
// one structure (at most one folder's records) at a time, whatever the files' sizes.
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
  HRESULT ReadFile(const ImageSection& section, uint64_t offset, uint8_t* out, size_t size, size_t* done);
  HRESULT OpenFile(const TreeFile& file, const std::string& path);
  HRESULT ReadSource(uint8_t* out, size_t size, size_t* done);
  void CloseFile();
  HRESULT Fail(HRESULT result, const std::string& path, const std::string& reason);

  std::shared_ptr<const ImageLayout> layout_;
  uint64_t position_ = 0;
  size_t section_ = 0;  // the first section not yet wholly passed
  std::vector<uint8_t> generated_;
  bool generatedReady_ = false;
  int fd_ = -1;
  std::string filePath_;  // of the open file
  static constexpr size_t kReadAhead = 256 * 1024;
  std::vector<uint8_t> aheadBuffer_;  // bytes of the open file read but not yet handed out
  size_t aheadBegin_ = 0;
  size_t aheadEnd_ = 0;
  HRESULT failure_ = 0;  // a failed stream stays failed
  std::string lastError_;
};

}  // namespace ziduvo::mastering
