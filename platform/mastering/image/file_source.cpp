/*
 * Checks that a source path names a readable regular file before it is used. Open looks at the
 * path with stat, opens it through OpenSourceFile to prove it can be read, and closes it at once.
 * It keeps the size and modification time that fstat gave on the open file.
 */
#include "platform/mastering/image/file_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/mastering/image/fsi_types.h"

namespace ziduvo::mastering {
namespace {

HRESULT RefusalOf(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  if (S_ISDIR(mode)) return HresultFromErrno(EISDIR);
  return kFsiNotFile;
}

}  // namespace

const char* SpecialFileKind(mode_t mode) {
  if (S_ISFIFO(mode)) return "named pipe";
  if (S_ISSOCK(mode)) return "socket";
  if (S_ISCHR(mode)) return "character device";
  if (S_ISBLK(mode)) return "block device";
  return nullptr;
}

HRESULT OpenSourceFile(int folder, const char* path, int* fd, struct stat* status) {
  *fd = ::openat(folder, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (*fd < 0) return HresultFromErrno(errno);
  HRESULT result = ::fstat(*fd, status) == 0 ? RefusalOf(status->st_mode) : HresultFromErrno(errno);
  if (result != 0) {
    // Saved so that close cannot overwrite the errno the caller sees.
    int error = errno;
    ::close(*fd);
    *fd = -1;
    errno = error;
  }
  return result;
}

HRESULT FileSource::Open(const std::string& path, FileSource* source) {
  // Looked at first, so that a device or pipe chosen by name is not even opened.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return HresultFromErrno(errno);
  if (HRESULT refused = RefusalOf(status.st_mode); refused != 0) return refused;
  int fd = -1;
  if (HRESULT result = OpenSourceFile(AT_FDCWD, path.c_str(), &fd, &status); result != 0) return result;
  ::close(fd);
  source->path = path;
  source->size = static_cast<uint64_t>(status.st_size);
  source->modified = status.st_mtim;
  return 0;
}

}  // namespace ziduvo::mastering
