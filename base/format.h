#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Texts for sizes and durations, and clock times read from tool output. The unit words are
// fixed English; they are not looked up in the catalogue.
namespace ziduvo {

// "1.50 TB", "931.51 GB", "700.00 MB", "1.00 KB" (powers of 1,024, two decimals) or "512 Bytes".
std::string FormatSize(int64_t bytes);

// "2 Hour 5 Min", "1 Min 0 Sec" or "59 Sec".
std::string FormatDuration(int64_t seconds);

// Seconds in text that begins with hours:minutes:seconds ("00:01:23.45" gives 83). A missing
// part adds nothing; a fraction and whatever follows the seconds are ignored.
int64_t ParseClockTime(std::string_view text);

}  // namespace ziduvo
