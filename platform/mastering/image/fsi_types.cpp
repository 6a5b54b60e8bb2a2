#include "platform/mastering/image/fsi_types.h"

#include <cerrno>

namespace ziduvo::mastering {

HRESULT HresultFromErrno(int error) {
  auto fromWin32 = [](uint32_t code) { return HresultFromBits(0x80070000u | code); };
  switch (error) {
    case ENOENT: return fromWin32(2);   // file not found
    case ENOTDIR: return fromWin32(3);  // path not found
    case EACCES:
    case EPERM:
    case EISDIR: return fromWin32(5);   // access denied
    case EMFILE:
    case ENFILE: return fromWin32(4);   // too many open files
    case ENOMEM: return kEOutOfMemory;
    case ENAMETOOLONG: return fromWin32(206);
    case EIO: return fromWin32(30);     // read fault
    default: return kEFail;
  }
}

}  // namespace ziduvo::mastering
