#pragma once
#include <cstdint>
#include <string>

// Status values shared across the program. Operations return kSuccess (0) or one of the codes
// of status_codes.def; platform failures not listed there pass through unchanged.
namespace ziduvo {

using HRESULT = int32_t;

constexpr HRESULT HresultFromBits(uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr int kSuccess = 0;

#define ZIDUVO_STATUS(name, bits, text) inline constexpr HRESULT name = HresultFromBits(static_cast<uint32_t>(bits));
#include "base/status_codes.def"

// Progress-window close codes.
inline constexpr int kCloseDone = 1;
inline constexpr int kCloseCancelled = 2;
inline constexpr int kCloseFailed = 3;

// What a user reads for `result`: the table's text, or "failure 0x........" for a code the
// table does not list.
std::string StatusText(HRESULT result);

}  // namespace ziduvo
