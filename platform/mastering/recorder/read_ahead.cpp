/*
 * A reader thread started in the constructor fills the ring from the stream, while Read empties it
 * on the caller's thread. Both share head_, used_ and the end and failure state under mutex_. Each
 * side signals the other's condition variable only while that side waits, and Stop ends both.
 */
#include "platform/mastering/recorder/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace ziduvo::mastering::burnlib {

namespace {
constexpr size_t kReadSize = 256 * 1024;
}  // namespace

// There is room only when a whole 256 KiB read fits, or the whole ring if that is smaller; e.g.
// with a 1 MiB ring and 900 KiB used, the filler keeps waiting.
bool ReadAhead::RoomForARead() const { return ring_.size() - used_ >= std::min(kReadSize, ring_.size()); }

ReadAhead::ReadAhead(ImageStream& image, size_t capacity)
    : image_(image), ring_(capacity), reader_(&ReadAhead::Fill, this) {}

ReadAhead::~ReadAhead() {
  Stop();
  reader_.join();
}

void ReadAhead::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  room_.notify_all();
  data_.notify_all();
}

// Only this thread writes into the free part of the ring, so the stream is read without the
// lock held.
void ReadAhead::Fill() {
  std::unique_lock lock(mutex_);
  for (;;) {
    filler_waiting_ = true;
    room_.wait(lock, [this] { return stopped_ || RoomForARead(); });
    filler_waiting_ = false;
    if (stopped_) return;
    size_t tail = (head_ + used_) % ring_.size();
    // The read stops at the ring's end so it fills one contiguous block, e.g. tail at 900 KiB in a
    // 1000 KiB ring gives at most 100 KiB.
    size_t room = std::min({ring_.size() - used_, ring_.size() - tail, kReadSize});
    lock.unlock();
    size_t done = 0;
    HRESULT result = image_.Read(ring_.data() + tail, room, &done);
    std::string why = result != 0 ? image_.LastError() : std::string();
    lock.lock();
    used_ += done;
    bytes_read_ += done;
    if (result != 0) {
      failure_ = result;
      failure_text_ = std::move(why);
    }
    // A read of no bytes counts as the end of the stream, as does a failure; either way this
    // thread exits.
    if (result != 0 || done == 0) ended_ = true;
    if (reader_waiting_) data_.notify_one();
    if (ended_) return;
  }
}

int ReadAhead::Read(unsigned char* buffer, size_t size) {
  std::unique_lock lock(mutex_);
  size_t copied = 0;
  while (copied < size) {
    reader_waiting_ = true;
    data_.wait(lock, [this] { return stopped_ || used_ > 0 || ended_; });
    reader_waiting_ = false;
    // Buffered data is still handed out after a failure; -1 comes only once the ring is empty.
    if (stopped_ || (used_ == 0 && failure_ != 0)) return -1;
    if (used_ == 0) break;  // the end of the stream
    size_t piece = std::min({size - copied, used_, ring_.size() - head_});
    std::memcpy(buffer + copied, ring_.data() + head_, piece);
    head_ = (head_ + piece) % ring_.size();
    used_ -= piece;
    copied += piece;
    if (filler_waiting_ && RoomForARead()) room_.notify_one();
  }
  return static_cast<int>(copied);
}

size_t ReadAhead::Used() const {
  std::lock_guard lock(mutex_);
  return used_;
}

uint64_t ReadAhead::BytesRead() const {
  std::lock_guard lock(mutex_);
  return bytes_read_;
}

bool ReadAhead::Failed() const {
  std::lock_guard lock(mutex_);
  return failure_ != 0;
}

HRESULT ReadAhead::Failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

std::string ReadAhead::FailureText() const {
  std::lock_guard lock(mutex_);
  return failure_text_;
}

}  // namespace ziduvo::mastering::burnlib
