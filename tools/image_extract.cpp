/*
 * Runs the archive tool to unpack a whole image. Its output is scanned line by line: percentages
 * go to `progress`, and the other lines are kept as the complaint shown when the run fails.
 */
#include "tools/image_extract.h"

#include "base/status.h"
#include "platform/process/line_splitter.h"
#include "platform/process/run.h"
#include "tools/job_folder.h"
#include "tools/tool_output.h"
#include "tools/tool_paths.h"

namespace ziduvo::tools {

int32_t ExtractImage(const std::string& archiveTool, const std::string& imagePath,
                     const std::string& destFolder, const JobProgress& progress, void* context,
                     std::string* error) {
  if (!IsUsableJobPath(destFolder)) {
    *error = "no absolute folder to extract into";
    return kToolFailed;
  }
  int32_t status = 0;
  int32_t percent = 0;
  ArchiveComplaint complaint;
  ProgressEstimate estimate(100);
  // Once `progress` returns nonzero, that status sticks and no further reports are made;
  // kCancelled makes both the idle callback and the output callback ask the tool to stop.
  auto report = [&] {
    if (status == 0 && progress) status = progress(context, percent, estimate.SecondsLeft(percent));
    return status == kCancelled ? process::Verdict::kCancel : process::Verdict::kGoOn;
  };
  process::LineSplitter lines([&](std::string_view line) {
    if (std::optional<int32_t> value = ArchivePercent(line)) {
      percent = *value;
      report();
    } else {
      complaint.Add(line);
    }
  });
  // -aou keeps both files of a clash rather than overwriting; the folder is fresh anyway.
  process::RunOptions options;
  options.stopAction = process::StopAction::kHard;
  process::RunResult run = process::RunAndScan(
      {archiveTool, "x", "-aou", "-bsp1", "-o" + destFolder, "--", imagePath},
      [&](std::string_view chunk) {
        lines.Feed(chunk);
        return status == kCancelled ? process::Verdict::kCancel : process::Verdict::kGoOn;
      },
      report, options);
  // Flushes a last line that came without a line end, so its percentage or words are not lost.
  lines.Finish();
  if (!run.started) {
    *error = DescribeStartFailure("archive tool", archiveTool, run.error);
    return kToolStartFailed;
  }
  // Cancel is checked before the tool's exit code, so a stopped tool counts as cancelled rather
  // than failed; any other nonzero status from `progress` is returned as it is.
  if (status == kCancelled) return kCancelled;
  if (status != 0) return status;
  if (!run.Succeeded()) {
    std::string words = complaint.Text();
    if (words.empty()) words = "the archive tool could not extract it";
    *error = words.find(imagePath) != std::string::npos ? words : imagePath + ": " + words;
    return kToolFailed;
  }
  return 0;
}

}  // namespace ziduvo::tools
