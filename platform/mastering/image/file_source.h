#pragma once
#include <sys/stat.h>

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
  // and modification time. 0; kFsiNotFile for a named pipe, socket or device, which is never
  // opened (reading one could wait for ever); the code of EISDIR for a folder; or the failure
  // as an HRESULT (see HresultFromErrno).
  static HRESULT Open(const std::string& path, FileSource* source);
};

// What a special file is, in words for the user ("named pipe", "socket", "character device",
// "block device"); null for regular files, folders and links.
const char* SpecialFileKind(mode_t mode);

// Opens `path` (relative to the folder descriptor `folder`, or AT_FDCWD) to read its bytes.
// The open never waits, even for a file swapped for a named pipe since it was looked at, and
// the type is checked on the opened descriptor: anything but a regular file is closed again
// and refused as FileSource::Open does. On success `*fd` is open and `*status` describes it.
HRESULT OpenSourceFile(int folder, const char* path, int* fd, struct stat* status);

}  // namespace ziduvo::mastering
