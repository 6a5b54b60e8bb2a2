/*
 * Formats sizes and durations through a 255-byte snprintf buffer and reads hours:minutes:seconds
 * by applying strtoll to each part. Negative or small values fall to the last branch and print as
 * 32-bit ints.
 */
#include "base/format.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ziduvo {

namespace {

std::string Printf(const char* format, auto... values) {
  char buffer[255];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// The leading decimal integer of `text` as strtol reads it (blanks, sign, digits), 0 if none;
// wrapped to 32 bits the way the original int arithmetic did.
int32_t LeadingInt(std::string_view text) {
  // At most 64 characters are copied, since strtoll needs a NUL-terminated string.
  std::string copy(text.substr(0, 64));
  return static_cast<int32_t>(std::strtoll(copy.c_str(), nullptr, 10));
}

}  // namespace

std::string FormatSize(int64_t bytes) {
  constexpr int64_t kKB = 1024, kMB = kKB << 10, kGB = kMB << 10, kTB = kGB << 10;
  const double n = static_cast<double>(bytes);
  // 1536 bytes is below kMB, so it reaches the KB branch: 1536 / 1024 gives "1.50 KB".
  if (bytes >= kTB) return Printf("%.2f TB", n / static_cast<double>(kTB));
  if (bytes >= kGB) return Printf("%.2f GB", n / static_cast<double>(kGB));
  if (bytes >= kMB) return Printf("%.2f MB", n / static_cast<double>(kMB));
  if (bytes >= kKB) return Printf("%.2f KB", n / static_cast<double>(kKB));
  return Printf("%d Bytes", static_cast<int32_t>(static_cast<uint32_t>(bytes)));
}

std::string FormatDuration(int64_t seconds) {
  if (seconds >= 3600) {
    // 7500 seconds: 2 hours, (7500 - 7200) / 60 = 5, giving "2 Hour 5 Min"; leftover seconds are
    // dropped.
    int64_t hours = seconds / 3600;
    return Printf("%lld Hour %lld Min", static_cast<long long>(hours),
                  static_cast<long long>((seconds - hours * 3600) / 60));
  }
  if (seconds >= 60)
    return Printf("%lld Min %lld Sec", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
  return Printf("%d Sec", static_cast<int32_t>(static_cast<uint32_t>(seconds)));
}

int64_t ParseClockTime(std::string_view text) {
  // hours * 3600 is formed in 32 bits, then widened with its sign.
  int64_t total = static_cast<int32_t>(static_cast<uint32_t>(LeadingInt(text)) * 3600u);
  size_t first = text.find(':');
  if (first == std::string_view::npos) return total;
  // "00:01:23.45": 0 * 3600, then 1 * 60 from after the first colon, then 23 from after the
  // second, where strtoll stops at '.'; 83 in all.
  total += static_cast<int64_t>(LeadingInt(text.substr(first + 1))) * 60;
  size_t second = text.find(':', first + 1);
  if (second != std::string_view::npos) total += LeadingInt(text.substr(second + 1));
  return total;
}

}  // namespace ziduvo
