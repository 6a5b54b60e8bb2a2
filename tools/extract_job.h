#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "tools/dvd_to_video.h"
#include "tools/image_entry.h"
#include "tools/image_listing.h"
#include "tools/job_progress.h"
#include "tools/tool_paths.h"

// The work behind the extraction window, free of any window: one listing of a folder level of
// a loaded ISO image or DVD folder, or one conversion of the DVD to a video file. It runs on
// the window's worker thread and reports only through the callbacks it is given.
namespace ziduvo::tools {

struct ExtractJob {
  bool listingMode = false;
  std::string sourcePath;     // absolute: the loaded ISO image file or DVD folder
  std::string innerPath;      // listing: the level, "/" (or "\") for the top, "VIDEO_TS/" below it
  ImageListing* listing = nullptr;  // listing an image: the loaded image's listing, kept by the opener
  std::string outputFolder;   // conversion: absolute and existing
  std::string videoFormat;    // conversion: "MP4", "MKV", "AVI" or "MOV"
  ToolPaths tools;
  std::string dataFolder;     // absolute; the working folder for an image is chosen from it
};

struct ExtractOutcome {
  int32_t status = 0;        // 0, kCancelled or a failure
  ImageEntries entries;      // listing: the level's entries
  std::string outputPath;    // conversion: the finished video
  std::string error;         // what went wrong, in words
};

// True for "/", "\" and "": the top level of the loaded source.
bool IsTopLevel(const std::string& innerPath);

// Whether a listed level holds the DVD's video folder (a folder named like VIDEO_TS, in any
// letter case, as a disc mounted with plain ISO 9660 names shows it).
bool HasVideoTsFolder(const ImageEntries& entries);

// Runs the job to its end. `cancelled` is asked between and inside the stages; `progress` and
// `onStage` are the conversion's (either may be empty). Relative or empty paths are refused
// before any tool runs.
ExtractOutcome RunExtractJob(const ExtractJob& job, const std::function<bool()>& cancelled,
                             const JobProgress& progress, const std::function<void(ConversionStage)>& onStage);

}  // namespace ziduvo::tools
