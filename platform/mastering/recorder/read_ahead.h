#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/mastering/image_stream.h"

// Reads an image stream ahead of the writer on a thread of its own, into a ring buffer of fixed
// size: the drive never waits for a file to open, and the buffer's fill is what a burn reports
// as its system buffer. libburn's own fifo would do, but it polls with 50 ms sleeps whenever it
// runs full or empty, which on a file system as fast as the source cut the write to a sixth.
namespace ziduvo::mastering::burnlib {

class ReadAhead {
 public:
  ReadAhead(ImageStream& image, size_t capacity);
  ~ReadAhead();  // stops and joins the reader
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Fills `buffer` with `size` bytes, waiting for the reader; fewer only at the end of the
  // stream. -1 once the stream failed or Stop was called.
  int Read(unsigned char* buffer, size_t size);
  // Wakes and ends both sides: no read of the stream starts after this returns (the destructor
  // waits for one under way).
  void Stop();

  size_t Capacity() const { return ring_.size(); }
  size_t Used() const;
  uint64_t BytesRead() const;  // taken from the stream so far
  bool Failed() const;
  HRESULT Failure() const;
  std::string FailureText() const;

 private:
  void Fill();
  bool RoomForARead() const;  // with the lock held

  ImageStream& image_;
  std::vector<unsigned char> ring_;
  mutable std::mutex mutex_;
  // Each side is woken only while it waits, and the reader only for room worth a read: the
  // writer takes one sector at a time.
  std::condition_variable room_;
  std::condition_variable data_;
  bool filler_waiting_ = false;
  bool reader_waiting_ = false;
  size_t head_ = 0;  // next byte to hand out
  size_t used_ = 0;
  uint64_t bytes_read_ = 0;
  bool ended_ = false;
  bool stopped_ = false;
  HRESULT failure_ = 0;
  std::string failure_text_;
  std::thread reader_;  // last: started once everything above exists
};

}  // namespace ziduvo::mastering::burnlib
