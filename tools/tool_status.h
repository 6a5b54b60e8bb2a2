#pragma once
#include <cstdint>

namespace ziduvo::tools {

// A tool ran but failed: it printed "Invalid data", ended with an error, or was given nothing
// it could work on. The caller's error text says which.
inline constexpr int32_t kToolFailed = 1;

}  // namespace ziduvo::tools
