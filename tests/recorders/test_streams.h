#pragma once
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/mastering/image_stream.h"
#include "tests/support/scratch_folder.h"

// Image streams for tests: bytes from a file, or made up on the fly (slowly, if asked, so that
// a write can be caught in the middle; failing at a given offset, if asked).
namespace ziduvo::testing {

class GeneratedStream : public mastering::ImageStream {
 public:
  explicit GeneratedStream(uint64_t size, uint32_t seed = 7) : size_(size), seed_(seed) {}

  // Each read of a MiB waits this long.
  void SlowDown(std::chrono::milliseconds perMiB) { delay_ = perMiB; }
  void FailAt(uint64_t offset) { fail_at_ = offset; }

  uint64_t TotalBytes() const override { return size_; }

  HRESULT Read(void* buffer, size_t size, size_t* done) override {
    *done = 0;
    uint64_t left = size_ - position_;
    size_t count = static_cast<size_t>(std::min<uint64_t>(left, size));
    if (position_ + count > fail_at_) {
      count = static_cast<size_t>(fail_at_ - position_);
      Fill(static_cast<unsigned char*>(buffer), count);
      *done = count;
      return static_cast<HRESULT>(0x80070005);
    }
    Fill(static_cast<unsigned char*>(buffer), count);
    *done = count;
    return 0;
  }

  std::string LastError() const override { return "generated stream failed on purpose"; }

  // The byte at `offset` of the stream.
  unsigned char ByteAt(uint64_t offset) const {
    uint64_t x = (offset / 8) * 0x9E3779B97F4A7C15ull + seed_;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    return static_cast<unsigned char>(x >> ((offset % 8) * 8));
  }

 private:
  void Fill(unsigned char* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      out[i] = ByteAt(position_ + i);
      if (delay_.count() > 0 && ((position_ + i) & 0xFFFFF) == 0)
        std::this_thread::sleep_for(delay_);
    }
    position_ += count;
  }

  uint64_t size_;
  uint32_t seed_;
  uint64_t position_ = 0;
  uint64_t fail_at_ = UINT64_MAX;
  std::chrono::milliseconds delay_{0};
};

// The bytes of a file, as an image stream.
class FileStream : public mastering::ImageStream {
 public:
  explicit FileStream(const std::string& path) : in_(path, std::ios::binary) {
    std::error_code ec;
    size_ = std::filesystem::file_size(path, ec);
  }
  uint64_t TotalBytes() const override { return size_; }
  HRESULT Read(void* buffer, size_t size, size_t* done) override {
    in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    *done = static_cast<size_t>(in_.gcount());
    return in_.bad() ? static_cast<HRESULT>(0x80004005) : 0;
  }
  std::string LastError() const override { return "read error"; }

 private:
  std::ifstream in_;
  uint64_t size_ = 0;
};

// Whether the file at `path` holds exactly what `stream` yields from the start.
inline bool FileMatches(const std::string& path, const GeneratedStream& stream) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(1 << 16);
  uint64_t offset = 0;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    for (std::streamsize i = 0; i < in.gcount(); ++i, ++offset)
      if (static_cast<unsigned char>(block[static_cast<size_t>(i)]) != stream.ByteAt(offset)) return false;
  }
  return offset == stream.TotalBytes();
}

}  // namespace ziduvo::testing
