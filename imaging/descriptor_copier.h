#pragma once
#include <fcntl.h>

#include <string>

#include "imaging/raw_disk_copier.h"

namespace ziduvo::imaging {

// A copier that reads the source through a descriptor it was handed (udisks opens a disk the
// user may not open) instead of opening the path itself. The descriptor stays the caller's.
class CDescriptorCopier : public CRawDiskCopier {
 public:
  explicit CDescriptorCopier(int fd) : fd_(fd) {}

 protected:
  int OpenSource(const std::string&) override { return fcntl(fd_, F_DUPFD_CLOEXEC, 0); }

 private:
  int fd_;
};

}  // namespace ziduvo::imaging
