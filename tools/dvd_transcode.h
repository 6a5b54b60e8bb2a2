#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/tool_output.h"

// Transcoder runs that turn videos into NTSC DVD MPEG files, one at a time or side by side.
namespace ziduvo::tools {

// The picture of one source: its frame size and display aspect (0 when it states none).
struct SourcePicture {
  FrameSize size;
  double displayAspect = 0;
};

struct DvdTranscode {
  std::string transcoder;
  std::string video;
  SourcePicture picture;
  std::string discAspect;  // "16:9" or "4:3"
  int64_t seconds = 0;     // probed length; 0 when unknown
  std::string output;      // written as output + ".part", renamed when complete
};

// The transcoder's arguments for one file onto a disc of `discAspect` ("16:9" or "4:3"). A
// source of the disc's shape keeps its frame size when an NTSC DVD may carry it ("-s"), else
// "-target ntsc-dvd" chooses; a source of another shape (4:3 on a 16:9 disc, a portrait phone
// video) is scaled into the frame with black bars rather than squeezed.
std::vector<std::string> DvdTranscodeArguments(const std::string& transcoder, const std::string& videoPath,
                                               const SourcePicture& source, const std::string& discAspect,
                                               const std::string& outputPath);

// The shape of a disc for these sources: "16:9" when most of them are wide, else "4:3". One
// title holds one shape; the authoring tool stamps it on every picture.
std::string DiscAspectFor(const std::vector<SourcePicture>& sources);

// The share of the work done so far, 0..1. Returns 0 to go on, or the status to stop with.
using ShareReport = std::function<int32_t(double share)>;

// One file. 0 with the output complete; else the status (kCancelled, kToolStartFailed,
// kToolFailed) with nothing of the output left, and the reason in `error`.
int32_t RunDvdTranscode(const DvdTranscode& task, const ShareReport& report, std::string* error);

// Every task, up to `atOnce` side by side. `report` hears the share of all tasks together,
// from one run at a time. The first failure or cancel stops the runs still going; finished
// outputs stay. 0, or the first failure with its reason.
int32_t RunDvdTranscodes(const std::vector<DvdTranscode>& tasks, int atOnce, const ShareReport& report,
                         std::string* error);

}  // namespace ziduvo::tools
