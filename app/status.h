#pragma once
#include <cstdint>

// Status values shared across the engines. Operations return 0 on success; platform failures
// travel as HRESULT-style 32-bit values and pass through unchanged.
namespace ziduvo {

using HRESULT = int32_t;

inline constexpr int kSuccess = 0;
inline constexpr int kCancelled = -9527;      // the user confirmed Cancel
inline constexpr int kToolStartFailed = 87;   // also: recorder or writer could not be set up
inline constexpr int kAuthoredFolderEmpty = 10;
inline constexpr int kImageUnavailable = 1150;

// Progress-window close codes.
inline constexpr int kCloseDone = 1;
inline constexpr int kCloseCancelled = 2;
inline constexpr int kCloseFailed = 3;

constexpr HRESULT HresultFromBits(uint32_t bits) { return static_cast<HRESULT>(bits); }

}  // namespace ziduvo
