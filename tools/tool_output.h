#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The markers the system reads in the tools' output, one whole line at a time (see
// process::LineSplitter). Nothing here reads past the end of the line it is given.
namespace ziduvo::tools {

// Transcoder: "  Duration: 00:00:05.00, start: ..." gives "00:00:05"; "Duration: N/A" (raw
// streams) gives "". No value when the line carries no duration.
std::optional<std::string> DurationText(std::string_view line);

// Transcoder progress: "frame= ... time=00:01:02.50 bitrate= ..." gives 62. No value for lines
// without "time=" and for "time=N/A" or a negative time.
std::optional<int64_t> ProgressSeconds(std::string_view line);

// Transcoder: the input or a packet could not be read.
bool IsInvalidData(std::string_view line);

// Transcoder: the frame size of a "Video:" stream line, "..., 720x480 [SAR ...". Codec tags
// such as "(avc1 / 0x31637661)" are not sizes: a size stands between blanks or commas.
struct FrameSize {
  int32_t width = 0;
  int32_t height = 0;
};
std::optional<FrameSize> VideoFrameSize(std::string_view line);

// Archive tool with -bsp1: " 45% 3 - VIDEO_TS/VTS_01_1.VOB" gives 45.
std::optional<int32_t> ArchivePercent(std::string_view line);

// Archive tool: what it said went wrong, from the lines of a failed run. Its error line
// ("ERROR: x.iso : Cannot open the file as archive", "errno=2 : No such file or directory")
// when there is one, joined with the line after it when the reason stands there ("ERROR: x.iso"
// then "Cannot open the file as archive"); else its last line.
class ArchiveComplaint {
 public:
  void Add(std::string_view line);
  std::string Text() const;

 private:
  std::string error_;
  bool reasonFollows_ = false;
  std::string last_;
};

}  // namespace ziduvo::tools
