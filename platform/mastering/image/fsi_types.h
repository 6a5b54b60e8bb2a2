#pragma once
#include <cstdint>

#include "app/status.h"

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

// Results of the image builder, in the numbering of the service it replaces.
inline constexpr HRESULT kFsiInvalidParam = HresultFromBits(0xC0AAB101);
inline constexpr HRESULT kFsiReadOnly = HresultFromBits(0xC0AAB102);    // result image made
inline constexpr HRESULT kFsiNoOutput = HresultFromBits(0xC0AAB103);    // no file system chosen
inline constexpr HRESULT kFsiNotFile = HresultFromBits(0xC0AAB108);  // a pipe, socket or device
inline constexpr HRESULT kFsiNotDirectory = HresultFromBits(0xC0AAB109);
inline constexpr HRESULT kFsiInvalidName = HresultFromBits(0xC0AAB111);  // empty, '/', "." or ".."
inline constexpr HRESULT kFsiDuplicateName = HresultFromBits(0xC0AAB112);
inline constexpr HRESULT kFsiImageTooBig = HresultFromBits(0xC0AAB121);  // over the free blocks

// Failures of the operating system while reading the sources: 0x8007xxxx like the Windows
// error they correspond to (2 not found, 3 path not found, 5 access denied), else E_FAIL.
HRESULT HresultFromErrno(int error);
inline constexpr HRESULT kEFail = HresultFromBits(0x80004005);
inline constexpr HRESULT kEOutOfMemory = HresultFromBits(0x8007000E);

}  // namespace ziduvo::mastering
