#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "base/status.h"

namespace ziduvo::mastering {

// A file to be put on the image: where its bytes are and what they were when it was added.
// The file is opened again, and read once, only when the image stream reaches it; a file that
// changed size in between makes that read fail rather than produce a wrong image.
struct FileSource {
  std::string path;
  uint64_t size = 0;
  timespec modified{};

  // Checks that `path` is a regular file that can be opened for reading and records its size
  // and modification time. 0, or the failure as an HRESULT (see HresultFromErrno).
  static HRESULT Open(const std::string& path, FileSource* source);
};

}  // namespace ziduvo::mastering
