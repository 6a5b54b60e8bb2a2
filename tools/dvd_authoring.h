#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "disc/disc_project.h"
#include "tools/dvd_transcode.h"
#include "tools/tool_output.h"

// Turning the videos of a project into a DVD-Video folder: each video is transcoded into an
// NTSC DVD MPEG file in the project's work folder, then the authoring tool builds VIDEO_TS and
// AUDIO_TS from those files. Progress and cancel go through the project's progress callback.
namespace ziduvo::tools {

struct DvdTools {
  std::string transcoder;       // data folder + "tool.exe": ffmpeg
  std::string authoringTool;    // program folder + "DLL/tool2": dvdauthor
  std::string controlTemplate;  // program folder + "tmp.xml"
};

// The shipped layout; both folders end with '/'.
DvdTools DvdToolsBeside(const std::string& programFolder, const std::string& dataFolder);

// Deletes what an earlier run of the stages may have left in `folder`: the MPEG files and the
// control file directly inside it, and the DVD files (VIDEO_TS.*, VTS_nn_n.*) in its VIDEO_TS
// folder. Files of any other name, and folders, are never touched. False, deleting nothing,
// for an empty or relative path or the root.
bool ClearWorkFolder(const std::string& folder);

// The two stages over one project. `project.workFolder` must be an absolute folder that the
// caller's job created (see JobFolder): it receives the MPEG files and the control file.
class DvdAuthoring {
 public:
  DvdAuthoring(disc::DiscProject& project, DvdTools tools) : project_(project), tools_(std::move(tools)) {}

  // Transcodes every item in order. Every item is probed first, and a file without a video
  // stream fails the job before anything is transcoded. 0, kCancelled, kToolStartFailed or
  // kToolFailed; error() names the file.
  int32_t TranscodeForDvd();

  // The duration "hh:mm:ss" of one video ("" when unknown); sets the project's frameSize
  // ("WxH" of its first video stream, "" when none) and the picture it transcodes next.
  std::string ProbeVideo(const std::string& videoPath);

  // One file into a new MPEG file in the work folder, named after the time; added to
  // convertedFiles when complete. Nothing is left of a failed or cancelled run.
  int32_t TranscodeToDvdMpeg(const std::string& videoPath, int64_t durationSeconds);

  // Builds VIDEO_TS and AUDIO_TS in `destFolder` (the work folder when empty) from
  // convertedFiles and sets authoredItems to the two folders. 0, kCancelled,
  // kToolStartFailed or kAuthoredFolderEmpty (the tool failed; error() says why).
  int32_t AuthorDvd(const std::string& destFolder);

  const std::string& error() const { return error_; }

  // How many files TranscodeForDvd transcodes side by side (1 by default).
  void SetTranscodersAtOnce(int count) { transcodersAtOnce_ = count; }

 private:
  int32_t Report(int32_t percent);
  int32_t Fail(int32_t status, std::string error);

  disc::DiscProject& project_;
  DvdTools tools_;
  SourcePicture picture_;           // of the last probe
  std::string discAspect_ = "16:9";  // chosen from all items by TranscodeForDvd
  bool invalidData_ = false;
  int transcodersAtOnce_ = 1;
  std::string error_;
};

}  // namespace ziduvo::tools
