#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "tools/job_progress.h"
#include "tools/tool_paths.h"
#include "base/status.h"

// Converting the video of a DVD (a folder holding VIDEO_TS, or an ISO image of one) into one
// H.264 + AAC file: every title-set video object joined in name order in one transcoder run.
namespace ziduvo::tools {

inline constexpr int64_t kLongestCountedVob = 7200;  // seconds one video object counts at most

enum class ConversionStage { kExtracting, kProbing, kConverting };

struct DvdConversion {
  std::string videoFormat;   // "MP4", "MKV", "AVI" or "MOV": the container, by extension
  std::string outputFolder;  // absolute; the video is written here
  ToolPaths tools;
  JobProgress progress;      // percent of the current stage, time left; may cancel
  void* context = nullptr;
  std::function<void(ConversionStage)> onStage;  // may be empty
};

// Status 0, kCancelled, kToolStartFailed (no video object, or the transcoder would not start)
// or kToolFailed; `error` says what went wrong in words.
struct ConversionOutcome {
  int32_t status = 0;
  std::string outputPath;  // the finished video; empty unless status is 0
  std::string error;
};

// Full paths of the title-set video objects in `videoTsFolder` (names holding "VTS_" or "vts_"
// and ".VOB" or ".vob"; not VIDEO_TS.VOB), sorted. False when the folder cannot be read.
bool FindTitleVobs(const std::string& videoTsFolder, std::vector<std::string>* vobs);

// "YYYYMMDDhhmmss" + the millisecond with at least two digits + "." + videoFormat.
std::string OutputFileName(const std::tm& localTime, int millisecond, const std::string& videoFormat);

// Converts the DVD below `dvdFolder` (its VIDEO_TS folder in any letter case). The video is written under a temporary name in the
// output folder and takes its own name only when complete; a failed or cancelled conversion
// leaves nothing behind. Returns outcome->status.
int32_t ConvertDvdFolder(const DvdConversion& job, const std::string& dvdFolder, ConversionOutcome* outcome);

// Extracts the image into a folder of its own inside `workFolder` (absolute; see
// GetWorkFolder), converts it and removes the extracted files. 0, or -1 with the reason in
// `outcome`.
int32_t ConvertDvdImage(const DvdConversion& job, const std::string& imagePath, const std::string& workFolder,
                        ConversionOutcome* outcome);

}  // namespace ziduvo::tools
