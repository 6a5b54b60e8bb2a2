#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "platform/mastering/recorder/file_lock.h"
#include "platform/mastering/recorder/image_recorder_config.h"
#include "platform/mastering/recorder/recorder.h"

// A recorder whose disc is an image file. It acts like a drive holding a disc of its media
// type: blank while the file is absent or empty, not blank once it holds data, emptied by quick
// erase, held through a lock on the file. Writes go through libburn's stdio: drive.
namespace ziduvo::mastering {

inline constexpr std::string_view kImageRecorderPrefix = "stdio:";

class ImageRecorder final : public Recorder {
 public:
  explicit ImageRecorder(ImageRecorderConfig config) : config_(std::move(config)) {}

  std::string UniqueId() const override;
  std::vector<std::string> VolumePaths() const override { return {config_.path}; }
  std::string ProductId() const override { return config_.name; }

  bool CanWriteData() override { return true; }
  std::vector<MediaType> SupportedMediaTypes() override { return {config_.mediaType}; }
  HRESULT CurrentMediaType(MediaType* type) override;
  HRESULT TotalSectors(uint32_t* sectors) override;
  HRESULT IsMediaBlank(bool* blank) override;
  HRESULT QuickErase() override;

  HRESULT AcquireExclusiveAccess(const std::string& clientName) override;
  void ReleaseExclusiveAccess() override { lock_.Unlock(); }

  HRESULT Write(ImageStream& image, const WriteOptions& options,
                const WriteListener& listener) override;
  void CancelWrite() override { cancel_ = true; }
  void Eject() override {}

  std::string LastError() const override { return last_error_; }

 private:
  HRESULT Fail(HRESULT result, std::string text);
  HRESULT Lock(FileLock& lock);
  // Runs `job` holding the file: under this object's lock, or a lock taken for the job.
  template <typename Job>
  HRESULT WithFileHeld(Job job);
  HRESULT WriteHeld(ImageStream& image, const WriteListener& listener);

  ImageRecorderConfig config_;
  FileLock lock_;
  std::atomic<bool> cancel_{false};
  std::string last_error_;
};

}  // namespace ziduvo::mastering
