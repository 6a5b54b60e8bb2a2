/*
 * Grabs the one drive at an address and releases it again. Both steps run under the shared
 * drive-list mutex, and the destructor drains libburn's messages so release chatter does not turn
 * up in a later error.
 */
#include "platform/mastering/recorder/grabbed_drive.h"

#include <libburn/libburn.h>

#include <vector>

#include "platform/mastering/recorder/burn_library.h"

namespace ziduvo::mastering::burnlib {

std::unique_ptr<GrabbedDrive> GrabbedDrive::Grab(const std::string& address, std::string* error) {
  if (!Ready()) {
    *error = "The disc recording library could not be started.";
    return nullptr;
  }
  std::lock_guard lock(DriveListMutex());
  // libburn takes a non-const char*, so the address is copied into a NUL-terminated buffer.
  std::vector<char> adr(address.begin(), address.end());
  adr.push_back('\0');
  burn::burn_drive_info* infos = nullptr;
  if (burn::burn_drive_scan_and_grab(&infos, adr.data(), 1) != 1 || infos == nullptr) {
    std::string reasons = DrainMessages();
    *error = reasons.empty() ? address + ": the drive cannot be opened" : reasons;
    return nullptr;
  }
  return std::unique_ptr<GrabbedDrive>(new GrabbedDrive(infos));
}

GrabbedDrive::~GrabbedDrive() {
  std::lock_guard lock(DriveListMutex());
  // infos_[0] is the only entry, the one drive scanned by address.
  burn::burn_drive_release(infos_[0].drive, eject_ ? 1 : 0);
  burn::burn_drive_info_forget(infos_, 0);
  burn::burn_drive_info_free(infos_);
  DrainMessages();
}

burn::burn_drive* GrabbedDrive::drive() const { return infos_[0].drive; }

}  // namespace ziduvo::mastering::burnlib
