#include "platform/mastering/image/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/mastering/image/fsi_types.h"

namespace ziduvo::mastering {

HRESULT FileSource::Open(const std::string& path, FileSource* source) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return HresultFromErrno(errno);
  struct stat status {};
  int error = ::fstat(fd, &status) == 0 ? 0 : errno;
  ::close(fd);
  if (error != 0) return HresultFromErrno(error);
  if (!S_ISREG(status.st_mode)) return HresultFromErrno(S_ISDIR(status.st_mode) ? EISDIR : EACCES);
  source->path = path;
  source->size = static_cast<uint64_t>(status.st_size);
  source->modified = status.st_mtim;
  return 0;
}

}  // namespace ziduvo::mastering
