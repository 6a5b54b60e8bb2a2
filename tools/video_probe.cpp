/*
 * Runs the transcoder with only an input so that it prints its report. Output chunks are fed
 * through a LineSplitter into the line parsers, and the run stops early once invalid data is seen.
 */
#include "tools/video_probe.h"

#include "platform/process/line_splitter.h"
#include "platform/process/run.h"

namespace ziduvo::tools {

VideoProbe ProbeVideo(const std::string& transcoder, const std::string& videoPath) {
  VideoProbe probe;
  process::LineSplitter lines([&probe](std::string_view line) {
    if (IsInvalidData(line)) {
      probe.invalidData = true;
    } else if (std::optional<std::string> duration = DurationText(line)) {
      probe.duration = *duration;
    } else if (probe.frameSize.width == 0) {
      if (std::optional<FrameSize> size = VideoFrameSize(line)) probe.frameSize = *size;
    }
  });
  process::RunResult run = process::RunAndScan(
      {transcoder, "-i", videoPath},
      [&](std::string_view chunk) {
        lines.Feed(chunk);
        // kEnough ends the scan as soon as invalid data shows up, since nothing later would change
        // the outcome.
        return probe.invalidData ? process::Verdict::kEnough : process::Verdict::kGoOn;
      },
      nullptr, {});
  lines.Finish();
  probe.started = run.started;
  return probe;
}

std::string ProbeDuration(const std::string& transcoder, const std::string& videoPath) {
  return ProbeVideo(transcoder, videoPath).duration;
}

}  // namespace ziduvo::tools
