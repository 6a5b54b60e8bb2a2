#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/tool_output.h"

// What the DVD stages read in the transcoder's and the authoring tool's output, one whole line
// at a time, and the choices made from it. Nothing here reads past the end of its line.
namespace ziduvo::tools {

// The frame sizes an NTSC DVD may carry. Any other size must be left to "-target ntsc-dvd",
// or the MPEG file is one no DVD player shows.
bool IsNtscDvdFrameSize(const FrameSize& size);

// Transcoder: the display aspect of a "Video:" line, from "[SAR 1:1 DAR 16:9]"; 0 when the line
// states none.
double DisplayAspect(std::string_view line);

// "16:9" for wide pictures, else "4:3"; from the display aspect, or from the frame size when
// the display aspect is unknown (0).
std::string DvdAspectFor(double displayAspect, const FrameSize& size);

// Authoring tool (dvdauthor): one line of its progress.
struct AuthoringStep {
  enum Kind { kMuxing, kFixing, kTime } kind = kMuxing;
  int64_t value = 0;  // kMuxing: megabytes written; kFixing: percent; kTime: seconds
};
// "STAT: VOBU 400 at 35MB, 1 PGCs" (muxing), "STAT: fixing VOBU at 35MB (401/400, 100%)"
// (fixing), or a time after "S, " ("S, 00:01:02"). No value for any other line.
std::optional<AuthoringStep> AuthoringProgress(std::string_view line);

// Authoring tool: "ERR:  ..." lines.
bool IsAuthoringError(std::string_view line);

}  // namespace ziduvo::tools
