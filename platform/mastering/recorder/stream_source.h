#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/mastering/recorder/read_ahead.h"

namespace burn {
struct burn_source;
}

// The read-ahead buffer offered to libburn as a track source. libburn may keep the source
// alive after the write returned, so the source is owned by libburn's reference count and
// reaches the buffer only until Detach.
namespace ziduvo::mastering::burnlib {

class StreamSource {
 public:
  // A new libburn source (reference count 1) of `size` bytes read from `data`; `*handle`
  // receives the object that reports on it. Free it with burn_source_free. Null when out of
  // memory.
  static burn::burn_source* Create(ReadAhead& data, uint64_t size, StreamSource** handle);

  // Bytes handed to libburn so far.
  uint64_t BytesDelivered() const { return delivered_.load(); }

  // After this the buffer is never touched again and reads fail. Stop the buffer first, so
  // that a read waiting in it returns.
  void Detach();

 private:
  StreamSource(ReadAhead& data, uint64_t size) : data_(&data), size_(size) {}

  static int ReadXt(burn::burn_source* source, unsigned char* buffer, int size);
  static off_t GetSize(burn::burn_source* source);
  static int SetSize(burn::burn_source* source, off_t size);
  static void FreeData(burn::burn_source* source);
  static int Cancel(burn::burn_source* source);

  std::mutex mutex_;  // guards data_
  ReadAhead* data_;
  uint64_t size_;
  std::atomic<uint64_t> delivered_{0};
};

}  // namespace ziduvo::mastering::burnlib
