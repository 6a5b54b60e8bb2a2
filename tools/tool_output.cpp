/*
 * Reads single lines of transcoder and archive-tool output. Each parser finds its marker and reads
 * only within the given view, helped by a fixed hh:mm:ss check and a bounded digit reader.
 * ArchiveComplaint is fed a run's lines in order and keeps the first error line, perhaps joined
 * with the next, plus the last nonblank line as a fallback.
 */
#include "tools/tool_output.h"

#include <cctype>

#include "base/format.h"

namespace ziduvo::tools {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "hh:mm:ss" at the start of `text`.
bool StartsWithClock(std::string_view text) {
  if (text.size() < 8) return false;
  for (size_t i = 0; i < 8; ++i) {
    bool colon = i == 2 || i == 5;
    if (colon ? text[i] != ':' : !IsDigit(text[i])) return false;
  }
  return true;
}

// Reads the digits at `pos`; their value, or -1 when there are none or too many.
int32_t ReadNumber(std::string_view text, size_t* pos) {
  size_t start = *pos;
  int64_t value = 0;
  while (*pos < text.size() && IsDigit(text[*pos]) && *pos - start < 7) value = value * 10 + (text[(*pos)++] - '0');
  // At most seven digits are read. A digit still following gives -1 instead of a cut-off number,
  // which also keeps the value inside int32_t.
  if (*pos == start || (*pos < text.size() && IsDigit(text[*pos]))) return -1;
  return static_cast<int32_t>(value);
}

bool IsSizeDelimiter(char c) { return c == ' ' || c == ','; }

}  // namespace

std::optional<std::string> DurationText(std::string_view line) {
  constexpr std::string_view kMarker = "Duration: ";
  size_t at = line.find(kMarker);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = line.substr(at + kMarker.size());
  // The marker is there but its value is not a clock, as in "N/A", so "" means unknown rather than
  // no duration line.
  if (!StartsWithClock(value)) return std::string();
  return std::string(value.substr(0, 8));
}

std::optional<int64_t> ProgressSeconds(std::string_view line) {
  constexpr std::string_view kMarker = "time=";
  size_t at = line.find(kMarker);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = line.substr(at + kMarker.size());
  value = value.substr(0, value.find(' '));
  // The value is cut at the next blank, and a leading minus or "N/A" is refused before
  // ParseClockTime sees it.
  if (value.empty() || !IsDigit(value[0])) return std::nullopt;
  return ParseClockTime(value);
}

bool IsInvalidData(std::string_view line) { return line.find("Invalid data") != std::string_view::npos; }

std::optional<FrameSize> VideoFrameSize(std::string_view line) {
  size_t video = line.find("Video:");
  if (video == std::string_view::npos) return std::nullopt;
  for (size_t x = line.find('x', video); x != std::string_view::npos; x = line.find('x', x + 1)) {
    size_t start = x;
    while (start > video && IsDigit(line[start - 1])) --start;
    // Walk back over the digits before this 'x'. Skip it when there are none, when they start with
    // '0' as in "0x31637661", or when no blank or comma precedes them.
    if (start == x || line[start] == '0' || !IsSizeDelimiter(line[start - 1])) continue;
    size_t pos = start;
    int32_t width = ReadNumber(line, &pos);
    ++pos;  // the 'x'
    if (pos >= line.size() || line[pos] == '0') continue;
    int32_t height = ReadNumber(line, &pos);
    if (width <= 0 || height <= 0) continue;
    // The height must end the line or be followed by a blank or comma.
    if (pos < line.size() && !IsSizeDelimiter(line[pos])) continue;
    return FrameSize{width, height};
  }
  return std::nullopt;
}

std::optional<int32_t> ArchivePercent(std::string_view line) {
  size_t pos = line.find_first_not_of(' ');
  if (pos == std::string_view::npos) return std::nullopt;
  int32_t value = ReadNumber(line, &pos);
  if (value < 0 || value > 100 || pos >= line.size() || line[pos] != '%') return std::nullopt;
  return value;
}

void ArchiveComplaint::Add(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.find_first_not_of(' ') == std::string_view::npos) return;
  if (reasonFollows_) {
    error_ += std::string(": ") + std::string(line);
    reasonFollows_ = false;
  } else if (error_.empty() && (line.rfind("ERROR:", 0) == 0 || line.find("errno=") != std::string_view::npos)) {
    error_ = line;
    // Only an "ERROR:" line without " : " waits for its reason, so "ERROR: x.iso" then "Cannot
    // open..." gives "ERROR: x.iso: Cannot open...". Error lines after the first are not kept.
    reasonFollows_ = line.rfind("ERROR:", 0) == 0 && line.find(" : ") == std::string_view::npos;
  }
  last_ = line;
}

std::string ArchiveComplaint::Text() const { return error_.empty() ? last_ : error_; }

}  // namespace ziduvo::tools
