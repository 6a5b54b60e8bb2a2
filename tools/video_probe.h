#pragma once
#include <string>

#include "tools/tool_output.h"

namespace ziduvo::tools {

// What the transcoder says about one input when given nothing else to do.
struct VideoProbe {
  bool started = false;
  std::string duration;  // "hh:mm:ss" of the last "Duration: " line; "" when unknown
  FrameSize frameSize;   // of the first video stream; 0 x 0 when none was found
  bool invalidData = false;
};

// Runs `transcoder -i videoPath` and reads its report.
VideoProbe ProbeVideo(const std::string& transcoder, const std::string& videoPath);

// The duration alone, "hh:mm:ss", or "" when it cannot be read.
std::string ProbeDuration(const std::string& transcoder, const std::string& videoPath);

}  // namespace ziduvo::tools
