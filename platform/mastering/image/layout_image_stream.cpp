#include "platform/mastering/image/layout_image_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/mastering/image/fsi_types.h"

namespace ziduvo::mastering {

LayoutImageStream::LayoutImageStream(std::shared_ptr<const ImageLayout> layout) : layout_(std::move(layout)) {}

LayoutImageStream::~LayoutImageStream() { CloseFile(); }

uint64_t LayoutImageStream::TotalBytes() const { return layout_->TotalBlocks() * kBlockSize; }

HRESULT LayoutImageStream::Fail(HRESULT result, const std::string& path, const std::string& reason) {
  failure_ = result;
  lastError_ = path + ": " + reason;
  CloseFile();
  return result;
}

HRESULT LayoutImageStream::Read(void* buffer, size_t size, size_t* done) {
  *done = 0;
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
      if (generated_.capacity() > (1u << 20)) generated_.shrink_to_fit();  // after a big folder
      generatedReady_ = false;
      CloseFile();
    }
    uint64_t want = std::min<uint64_t>(size - *done, total - position_);
    size_t got = 0;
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
    return ReadFile(section, offset, out, size_t(std::min<uint64_t>(size, section.bytes - offset)), done);
  }
  if (!generatedReady_) {
    section.writer->Generate(section.kind, section.index, &generated_);
    generated_.resize(section.bytes);
    generatedReady_ = true;
  }
  *done = size_t(std::min<uint64_t>(size, section.bytes - offset));
  std::memcpy(out, generated_.data() + offset, *done);
  return 0;
}

HRESULT LayoutImageStream::OpenFile(const TreeFile& file, const std::string& path) {
  const uint64_t expected = file.item->size;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return Fail(HresultFromErrno(errno), path, std::strerror(errno));
  struct stat status {};
  if (::fstat(fd_, &status) != 0) return Fail(HresultFromErrno(errno), path, std::strerror(errno));
  if (uint64_t(status.st_size) != expected) {
    return Fail(kEFail, path, "the file changed size after it was added (" + std::to_string(expected) +
                                  " bytes then, " + std::to_string(status.st_size) + " now)");
  }
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  return 0;
}

void LayoutImageStream::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  aheadBegin_ = aheadEnd_ = 0;
}

HRESULT LayoutImageStream::ReadFile(const ImageSection& section, uint64_t offset, uint8_t* out, size_t size,
                                    size_t* done) {
  const TreeFile& file = *section.writer->FileOf(section.index);
  if (fd_ < 0) {
    filePath_ = layout_->Tree().SourcePath(file);
    if (HRESULT result = OpenFile(file, filePath_); result != 0) return result;
    if (offset != 0 && ::lseek(fd_, off_t(offset), SEEK_SET) < 0) {
      return Fail(HresultFromErrno(errno), filePath_, std::strerror(errno));
    }
  }
  if (aheadBegin_ == aheadEnd_ && size < kReadAhead / 4) {
    // Small reads (a recorder may ask for one block at a time) are served from a read-ahead
    // buffer, so that the source is still read in large pieces.
    aheadBuffer_.resize(kReadAhead);
    size_t got = 0;
    if (HRESULT result = ReadSource(aheadBuffer_.data(), size_t(std::min<uint64_t>(kReadAhead, section.bytes - offset)), &got);
        result != 0) {
      return result;
    }
    aheadBegin_ = 0;
    aheadEnd_ = got;
  }
  if (aheadBegin_ < aheadEnd_) {
    *done = std::min(size, aheadEnd_ - aheadBegin_);
    std::memcpy(out, aheadBuffer_.data() + aheadBegin_, *done);
    aheadBegin_ += *done;
    return 0;
  }
  return ReadSource(out, size, done);
}

HRESULT LayoutImageStream::ReadSource(uint8_t* out, size_t size, size_t* done) {
  while (true) {
    ssize_t count = ::read(fd_, out, size);
    if (count > 0) {
      *done = size_t(count);
      return 0;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Fail(HresultFromErrno(errno), filePath_, std::strerror(errno));
    return Fail(kEFail, filePath_, "the file became shorter while it was read");
  }
}

}  // namespace ziduvo::mastering
