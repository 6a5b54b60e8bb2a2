/*
 * Reads single lines of transcoder and authoring-tool output with a position that only moves
 * forward. Each small helper gives up, returning -1, false, 0 or no value, instead of reading past
 * the line. DisplayAspect and DvdAspectFor turn a transcoder "Video:" line into the disc aspect.
 * AuthoringProgress sorts an authoring line into muxing, fixing or elapsed time.
 */
#include "tools/dvd_markers.h"

#include "base/format.h"

namespace ziduvo::tools {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at `*pos` (at most nine), or -1 when there are none.
int64_t ReadDigits(std::string_view text, size_t* pos) {
  size_t start = *pos;
  int64_t value = 0;
  while (*pos < text.size() && IsDigit(text[*pos]) && *pos - start < 9) value = value * 10 + (text[(*pos)++] - '0');
  return *pos == start ? -1 : value;
}

bool Expect(std::string_view text, size_t* pos, std::string_view what) {
  // Moves *pos past `what` only on a match; a shorter tail of the line simply fails the
  // comparison.
  if (text.substr(*pos, what.size()) != what) return false;
  *pos += what.size();
  return true;
}

// "N at MMB" from `*pos`: the megabytes.
std::optional<int64_t> MegabytesAfterAt(std::string_view line, size_t pos) {
  // For "VOBU 400 at 35MB, 1 PGCs" searched from 5, the " at " puts pos on '3', then 35 is read
  // and "MB" is confirmed.
  size_t at = line.find(" at ", pos);
  if (at == std::string_view::npos) return std::nullopt;
  pos = at + 4;
  int64_t megabytes = ReadDigits(line, &pos);
  if (megabytes < 0 || !Expect(line, &pos, "MB")) return std::nullopt;
  return megabytes;
}

}  // namespace

bool IsNtscDvdFrameSize(const FrameSize& size) {
  return (size.height == 480 && (size.width == 720 || size.width == 704 || size.width == 352)) ||
         (size.width == 352 && size.height == 240);
}

double DisplayAspect(std::string_view line) {
  size_t video = line.find("Video:");
  if (video == std::string_view::npos) return 0;
  // The search for "DAR " starts at "Video:", so an earlier DAR on the line is ignored. "DAR 16:9"
  // gives 16/9 ≈ 1.78, and a zero width or height gives 0.
  size_t dar = line.find("DAR ", video);
  if (dar == std::string_view::npos) return 0;
  size_t pos = dar + 4;
  int64_t width = ReadDigits(line, &pos);
  if (width <= 0 || !Expect(line, &pos, ":")) return 0;
  int64_t height = ReadDigits(line, &pos);
  if (height <= 0) return 0;
  return static_cast<double>(width) / static_cast<double>(height);
}

std::string DvdAspectFor(double displayAspect, const FrameSize& size) {
  double aspect = displayAspect;
  // Without a display aspect the frame shape stands in: 720x480 gives 1.5, which is below 1.555
  // and so yields "4:3".
  if (aspect <= 0 && size.width > 0 && size.height > 0) aspect = double(size.width) / double(size.height);
  // Halfway between 4:3 (1.33) and 16:9 (1.78).
  return aspect >= 1.555 ? "16:9" : "4:3";
}

std::optional<AuthoringStep> AuthoringProgress(std::string_view line) {
  size_t pos = 0;
  if (line.substr(0, 6) == "STAT: ") {
    std::string_view rest = line.substr(6);
    if (rest.substr(0, 11) == "fixing VOBU") {
      size_t open = rest.find('(');
      // "%)" is searched from the '(' on, and the number is the word just before it. In "(401/400,
      // 100%)" rfind finds the space before "100", and the digits must end exactly at '%', giving
      // 100.
      size_t percent = rest.find("%)", open == std::string_view::npos ? rest.size() : open);
      if (open == std::string_view::npos || percent == std::string_view::npos) return std::nullopt;
      size_t start = rest.rfind(' ', percent);
      if (start == std::string_view::npos || start < open) return std::nullopt;
      pos = start + 1;
      int64_t value = ReadDigits(rest, &pos);
      if (value < 0 || pos != percent) return std::nullopt;
      return AuthoringStep{AuthoringStep::kFixing, value};
    }
    if (rest.substr(0, 5) == "VOBU ") {
      if (std::optional<int64_t> megabytes = MegabytesAfterAt(rest, 5)) return AuthoringStep{AuthoringStep::kMuxing, *megabytes};
    }
    return std::nullopt;
  }
  // Any other line counts as a time only when "S, " is followed by eight characters shaped
  // hh:mm:ss. substr clips at the line's end, so a short tail fails the size check.
  size_t marker = line.find("S, ");
  if (marker == std::string_view::npos) return std::nullopt;
  std::string_view clock = line.substr(marker + 3, 8);
  if (clock.size() < 8 || clock[2] != ':' || clock[5] != ':') return std::nullopt;
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (!IsDigit(clock[i])) return std::nullopt;
  return AuthoringStep{AuthoringStep::kTime, ParseClockTime(clock)};
}

bool IsAuthoringError(std::string_view line) { return line.find("ERR:") != std::string_view::npos; }

}  // namespace ziduvo::tools
