/*
 * Maps an errno value from reading sources to the HRESULT reported to callers; EISDIR counts as
 * access denied, and any unlisted value becomes kEFail.
 */
#include "platform/mastering/image/fsi_types.h"

#include <cerrno>

namespace ziduvo::mastering {

HRESULT HresultFromErrno(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return kAccessDenied;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case ENOMEM: return kEOutOfMemory;
    case ENAMETOOLONG: return kNameTooLong;
    case EIO: return kReadFault;
    default: return kEFail;
  }
}

}  // namespace ziduvo::mastering
