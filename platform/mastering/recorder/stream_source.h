#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/mastering/image_stream.h"

namespace burn {
struct burn_source;
}

// An ImageStream offered to libburn as a track source. libburn reads it from a thread of its
// own and may keep the source alive after the write returned, so the source is owned by
// libburn's reference count and the stream is reached only until Detach.
namespace ziduvo::mastering::burnlib {

class StreamSource {
 public:
  // A new libburn source (reference count 1) reading `image`; `*handle` receives the object
  // that reports on it. Free the source with burn_source_free. Null when out of memory.
  static burn::burn_source* Create(ImageStream& image, StreamSource** handle);

  uint64_t BytesRead() const { return bytes_read_.load(); }
  bool Failed() const { return failed_.load(); }
  HRESULT Failure() const;
  std::string FailureText() const;

  // After this the stream is never touched again; reads fail.
  void Detach();

 private:
  explicit StreamSource(ImageStream& image) : image_(&image), size_(image.TotalBytes()) {}

  static int ReadXt(burn::burn_source* source, unsigned char* buffer, int size);
  static off_t GetSize(burn::burn_source* source);
  static int SetSize(burn::burn_source* source, off_t size);
  static void FreeData(burn::burn_source* source);
  static int Cancel(burn::burn_source* source);

  int Read(unsigned char* buffer, int size);

  mutable std::mutex mutex_;  // guards image_ and the failure fields
  ImageStream* image_;
  uint64_t size_;
  HRESULT failure_ = 0;
  std::string failure_text_;
  std::atomic<uint64_t> bytes_read_{0};
  std::atomic<bool> failed_{false};
};

}  // namespace ziduvo::mastering::burnlib
