/*
 * Carries out one extraction job with no window involved. RunExtractJob first checks that the
 * paths are absolute, then hands a listing to RunListing or a conversion to RunConversion. A
 * listing reads a folder on disk directly, or asks the opener's ImageListing for one level of an
 * image. A conversion wraps the caller's progress so that each report first asks `cancelled`, then
 * converts a folder in place or an image through a work folder chosen from the data folder.
 * Failures come back as an ExtractOutcome holding a status and words.
 */
#include "tools/extract_job.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "base/status.h"
#include "tools/disk_level.h"
#include "tools/job_folder.h"
#include "tools/work_folder.h"

namespace ziduvo::tools {

namespace {

// True only when the path exists and is a folder; a failing stat counts as not a folder, so a
// missing source takes the image branch.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

ExtractOutcome Failure(int32_t status, std::string error) {
  ExtractOutcome outcome;
  outcome.status = status;
  outcome.error = std::move(error);
  return outcome;
}

// The level below a folder on disk: its inner path with '/' separators.
std::string DiskLevelPath(const std::string& folder, const std::string& innerPath) {
  // A '/' is added so the level joins directly: folder "/media/dvd" with inner "VIDEO_TS\" gives
  // "/media/dvd/VIDEO_TS/". folder.back() needs a non-empty folder, which RunExtractJob's path
  // check ensures.
  std::string path = folder.back() == '/' ? folder : folder + "/";
  if (IsTopLevel(innerPath)) return path;
  for (char c : innerPath) path += c == '\\' ? '/' : c;
  return path;
}

ExtractOutcome RunListing(const ExtractJob& job, const std::function<bool()>& cancelled) {
  ExtractOutcome outcome;
  if (IsFolder(job.sourcePath)) {
    std::string level = DiskLevelPath(job.sourcePath, job.innerPath);
    if (!ListDiskLevel(level, &outcome.entries)) return Failure(kToolFailed, "cannot read the folder " + level);
    return outcome;
  }
  // Listing an image needs the opener's ImageListing; without one there is nothing to list into.
  if (!job.listing) return Failure(kToolFailed, "no listing to read the image into");
  if (job.listing->ListImageLevel(job.tools.archiveTool, job.innerPath, job.sourcePath, &outcome.entries,
                                  &outcome.error, cancelled) != 0) {
    // A failed listing leaves no partial entries. The status is kCancelled only when the cancel
    // check is set and answers yes at this moment, otherwise kToolFailed; the listing's own words
    // are already in outcome.error.
    outcome.entries.clear();
    outcome.status = cancelled && cancelled() ? kCancelled : kToolFailed;
  }
  return outcome;
}

ExtractOutcome RunConversion(const ExtractJob& job, const std::function<bool()>& cancelled,
                             const JobProgress& progress, const std::function<void(ConversionStage)>& onStage) {
  DvdConversion conversion;
  conversion.videoFormat = job.videoFormat;
  conversion.outputFolder = job.outputFolder;
  conversion.tools = job.tools;
  conversion.onStage = onStage;
  // Each progress report first asks `cancelled`, so a cancel reaches the conversion as the status
  // its progress call returns; with no caller progress, the report just goes on with 0.
  conversion.progress = [&](void* context, int32_t percent, int64_t secondsLeft) -> int32_t {
    if (cancelled && cancelled()) return kCancelled;
    return progress ? progress(context, percent, secondsLeft) : 0;
  };
  ConversionOutcome result;
  if (IsFolder(job.sourcePath)) {
    ConvertDvdFolder(conversion, job.sourcePath, &result);
  } else {
    // An image is first unpacked into a work folder chosen from the data folder; an empty or
    // relative result means no volume could take it.
    const std::string& workFolder = GetWorkFolder(job.dataFolder);
    if (!IsUsableJobPath(workFolder)) return Failure(kToolFailed, "no volume with room for the extracted image");
    ConvertDvdImage(conversion, job.sourcePath, workFolder, &result);
  }
  // Only status, output path and error carry over; entries stay empty for a conversion.
  ExtractOutcome outcome;
  outcome.status = result.status;
  outcome.outputPath = result.outputPath;
  outcome.error = result.error;
  return outcome;
}

}  // namespace

bool IsTopLevel(const std::string& innerPath) { return innerPath.empty() || innerPath == "/" || innerPath == "\\"; }

bool HasVideoTsFolder(const ImageEntries& entries) {
  return std::any_of(entries.begin(), entries.end(), [](const ImageEntry& entry) {
    // Matches any folder whose upper-cased name contains VIDEO_TS, so "video_ts" counts too; files
    // never do.
    return entry.isDirectory && Upper(entry.name).find("VIDEO_TS") != std::string::npos;
  });
}

ExtractOutcome RunExtractJob(const ExtractJob& job, const std::function<bool()>& cancelled,
                             const JobProgress& progress, const std::function<void(ConversionStage)>& onStage) {
  // The source is checked in both modes, but the output and data folders only for a conversion, so
  // a listing may come with them empty.
  if (!IsUsableJobPath(job.sourcePath)) return Failure(kToolFailed, "no absolute path of an image or folder: " + job.sourcePath);
  if (job.listingMode) return RunListing(job, cancelled);
  if (!IsUsableJobPath(job.outputFolder)) return Failure(kToolFailed, "no absolute output folder: " + job.outputFolder);
  if (!IsUsableJobPath(job.dataFolder)) return Failure(kToolFailed, "no absolute data folder: " + job.dataFolder);
  return RunConversion(job, cancelled, progress, onStage);
}

}  // namespace ziduvo::tools
