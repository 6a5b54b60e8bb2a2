#pragma once
#include <memory>
#include <string>

namespace burn {
struct burn_drive;
struct burn_drive_info;
}  // namespace burn

// A libburn drive held for this process, released (and ejected if asked) when destroyed.
namespace ziduvo::mastering::burnlib {

class GrabbedDrive {
 public:
  // `address` is a device node ("/dev/sr0") or "stdio:/path". Null when the drive cannot be
  // grabbed; `*error` holds libburn's reasons.
  static std::unique_ptr<GrabbedDrive> Grab(const std::string& address, std::string* error);
  ~GrabbedDrive();
  GrabbedDrive(const GrabbedDrive&) = delete;
  GrabbedDrive& operator=(const GrabbedDrive&) = delete;

  burn::burn_drive* drive() const;
  void EjectOnRelease() { eject_ = true; }

 private:
  explicit GrabbedDrive(burn::burn_drive_info* infos) : infos_(infos) {}

  burn::burn_drive_info* infos_;
  bool eject_ = false;
};

}  // namespace ziduvo::mastering::burnlib
