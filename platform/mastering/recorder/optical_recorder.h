#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/mastering/recorder/grabbed_drive.h"
#include "platform/mastering/recorder/recorder.h"

// A real MMC drive reached through libburn. The drive is grabbed (opened exclusively) for each
// query, or for as long as exclusive access is held.
namespace ziduvo::mastering {

struct OpticalDriveInfo {
  std::string uniqueId;    // persistent link (/dev/disk/by-id/...) or, lacking one, the node
  std::string deviceNode;  // /dev/sr0
  std::string productId;   // vendor and product as the drive reports them
};

// The drives libburn finds, in its order.
std::vector<OpticalDriveInfo> ScanOpticalDrives();
// The drive with that unique id or device node; false when there is none or the node is not
// an optical drive.
bool FindOpticalDrive(const std::string& uniqueId, OpticalDriveInfo* info);

class OpticalRecorder final : public Recorder {
 public:
  explicit OpticalRecorder(OpticalDriveInfo info) : info_(std::move(info)) {}

  std::string UniqueId() const override { return info_.uniqueId; }
  std::vector<std::string> VolumePaths() const override;
  std::string ProductId() const override { return info_.productId; }

  bool CanWriteData() override;
  std::vector<MediaType> SupportedMediaTypes() override;
  HRESULT CurrentMediaType(MediaType* type) override;
  HRESULT TotalSectors(uint32_t* sectors) override;
  HRESULT IsMediaBlank(bool* blank) override;
  HRESULT QuickErase() override;

  HRESULT AcquireExclusiveAccess(const std::string& clientName) override;
  void ReleaseExclusiveAccess() override { held_.reset(); }

  HRESULT Write(ImageStream& image, const WriteOptions& options,
                const WriteListener& listener) override;
  void CancelWrite() override { cancel_ = true; }
  void Eject() override;

  std::string LastError() const override { return last_error_; }

 private:
  // The held drive, or one grabbed for the caller's scope in `*scoped`; null on failure.
  burn::burn_drive* Drive(std::unique_ptr<burnlib::GrabbedDrive>* scoped);
  HRESULT MediaBlank(burn::burn_drive* drive, bool* blank);
  HRESULT Fail(HRESULT result, std::string text);

  OpticalDriveInfo info_;
  std::unique_ptr<burnlib::GrabbedDrive> held_;
  std::atomic<bool> cancel_{false};
  std::string last_error_;
};

}  // namespace ziduvo::mastering
