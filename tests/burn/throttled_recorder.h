/*
 * Wraps the image recorder so that its writes run slowly enough for a test to act in the middle of
 * one. ThrottledImageService installs itself as the process's recorder service while it exists and
 * offers a single recorder id. Each Open of that id builds a fresh ThrottledRecorder from the same
 * config. That recorder passes every call to a real ImageRecorder, except that Write first wraps
 * the image in a SlowStream. The SlowStream sleeps after every full mebibyte the recorder reads
 * through it.
 */
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/mastering/recorder/image_recorder.h"

// The real image recorder, fed slowly: its image is read at a set pace so that a write can be
// caught in the middle. Everything else is the image recorder's own.
namespace ziduvo::test {

// Counts bytes across reads, so the pace holds whatever chunk size the recorder asks for.
class SlowStream final : public mastering::ImageStream {
 public:
  SlowStream(mastering::ImageStream& inner, std::chrono::milliseconds perMiB) : inner_(inner), perMiB_(perMiB) {}
  uint64_t TotalBytes() const override { return inner_.TotalBytes(); }
  // The inner read runs first and its result is returned unchanged. The delay only follows the
  // bytes that `*done` reports as read.
  HRESULT Read(void* buffer, size_t size, size_t* done) override {
    HRESULT result = inner_.Read(buffer, size, done);
    read_ += *done;
    // One sleep for each whole MiB crossed, with the remainder carried over. At 50 ms per MiB,
    // reads of 768 KiB give no sleep on the first read, one sleep on the second (1.5 MiB read),
    // and leave 512 KiB counted.
    while (read_ >= kMiB) {
      read_ -= kMiB;
      std::this_thread::sleep_for(perMiB_);
    }
    return result;
  }
  std::string LastError() const override { return inner_.LastError(); }

 private:
  static constexpr size_t kMiB = 1 << 20;
  mastering::ImageStream& inner_;
  std::chrono::milliseconds perMiB_;
  // Bytes read since the last sleep, always below kMiB between calls.
  size_t read_ = 0;
};

// Forwards each recorder call to `real_`, so ids, media, blank checks, erase and cancel behave
// exactly like the image recorder's own.
class ThrottledRecorder final : public mastering::Recorder {
 public:
  ThrottledRecorder(mastering::ImageRecorderConfig config, std::chrono::milliseconds perMiB)
      : real_(std::move(config)), perMiB_(perMiB) {}
  std::string UniqueId() const override { return real_.UniqueId(); }
  std::vector<std::string> VolumePaths() const override { return real_.VolumePaths(); }
  std::string ProductId() const override { return real_.ProductId(); }
  bool CanWriteData() override { return real_.CanWriteData(); }
  std::vector<mastering::MediaType> SupportedMediaTypes() override { return real_.SupportedMediaTypes(); }
  HRESULT CurrentMediaType(mastering::MediaType* type) override { return real_.CurrentMediaType(type); }
  HRESULT TotalSectors(uint32_t* sectors) override { return real_.TotalSectors(sectors); }
  HRESULT IsMediaBlank(bool* blank) override { return real_.IsMediaBlank(blank); }
  HRESULT QuickErase() override { return real_.QuickErase(); }
  HRESULT AcquireExclusiveAccess(const std::string& client) override { return real_.AcquireExclusiveAccess(client); }
  void ReleaseExclusiveAccess() override { real_.ReleaseExclusiveAccess(); }
  HRESULT Write(mastering::ImageStream& image, const mastering::WriteOptions& options,
                const mastering::WriteListener& listener) override {
    // The wrapper lives only for this call and holds a reference to `image`, which the caller
    // keeps alive until Write returns.
    SlowStream slow(image, perMiB_);
    return real_.Write(slow, options, listener);
  }
  // Cancelling goes straight to the real recorder, which is what stops a write held up by the slow
  // stream.
  void CancelWrite() override { real_.CancelWrite(); }
  void Eject() override { real_.Eject(); }
  std::string LastError() const override { return real_.LastError(); }

 private:
  mastering::ImageRecorder real_;
  std::chrono::milliseconds perMiB_;
};

// One throttled image recorder as the process's recorders, for the object's lifetime.
class ThrottledImageService final : public mastering::RecorderService {
 public:
  // Installing from the constructor means the recorder list changes as soon as the object exists.
  // The destructor then sets it back to no service.
  ThrottledImageService(mastering::ImageRecorderConfig config, std::chrono::milliseconds perMiB)
      : config_(std::move(config)), perMiB_(perMiB) {
    mastering::InstallRecorderService(this);
  }
  ~ThrottledImageService() override { mastering::InstallRecorderService(nullptr); }
  std::vector<std::string> RecorderIds() override { return {Id()}; }
  // Any id other than this service's single one gets a null recorder and a message in `*error`, so
  // `error` must not be null.
  std::unique_ptr<mastering::Recorder> Open(const std::string& uniqueId, std::string* error) override {
    if (uniqueId == Id()) return std::make_unique<ThrottledRecorder>(config_, perMiB_);
    *error = "no recorder " + uniqueId;
    return nullptr;
  }

 private:
  // The id is the image-recorder prefix followed by the image path, matching the "stdio:" ids that
  // UseImageRecorders filters on.
  std::string Id() const { return std::string(mastering::kImageRecorderPrefix) + config_.path; }
  mastering::ImageRecorderConfig config_;
  std::chrono::milliseconds perMiB_;
};

}  // namespace ziduvo::test
