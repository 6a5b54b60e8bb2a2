#pragma once
#include <cstdint>

#include "base/status.h"

// Values shared by the image builder's objects and their callers.
namespace ziduvo::mastering {

// File systems an image may carry; any combination of the bits.
enum FsiFileSystems : uint32_t {
  kFsiNone = 0,
  kFsiIso9660 = 1,
  kFsiJoliet = 2,
  kFsiUdf = 4,
};

inline constexpr uint32_t kFsiAllFileSystems = kFsiIso9660 | kFsiJoliet | kFsiUdf;
inline constexpr uint32_t kBlockSize = 2048;

// Results of the image builder; codes and texts live in base/status_codes.def.
using ziduvo::kFsiInvalidParam;
using ziduvo::kFsiReadOnly;
using ziduvo::kFsiNoOutput;
using ziduvo::kFsiNotDirectory;
using ziduvo::kFsiInvalidName;
using ziduvo::kFsiDuplicateName;
using ziduvo::kFsiImageTooBig;

// Failures of the operating system while reading the sources: 0x8007xxxx like the Windows
// error they correspond to (2 not found, 3 path not found, 5 access denied), else E_FAIL.
HRESULT HresultFromErrno(int error);
using ziduvo::kEFail;
using ziduvo::kEOutOfMemory;

}  // namespace ziduvo::mastering
