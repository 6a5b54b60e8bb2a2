#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "disc/data_writer.h"
#include "disc/disc_project.h"
#include "tools/dvd_authoring.h"

// Making a video DVD from the project's videos in three stages: transcode, author, then write
// (burn to a recorder, save as an ISO file, or keep the DVD folder). The burn window's worker
// and ziduvo-cli run the same job.
namespace ziduvo::tools {

inline constexpr int32_t kVideoDiscBurn = 1;
inline constexpr int32_t kVideoDiscIsoFile = 2;
inline constexpr int32_t kVideoDiscFolder = 3;

enum class VideoDiscStage { kTranscoding, kAuthoring, kWriting };

struct VideoDiscJob {
  int32_t mode = kVideoDiscBurn;
  std::string outputFolder;  // modes 2 and 3: an existing absolute folder
  std::string workParent;    // absolute; the job's own working folder is made in it
  DvdTools tools;
  // Files transcoded side by side; 0: two on a machine of two cores or more, else one.
  int transcodersAtOnce = 0;
  int32_t isoType = disc::kIsoTypeJoliet;
  std::string volumeLabel;
  // Mode 1 only.
  std::string recorderId;
  bool eject = true;
  bool closeMedia = true;
  disc::NotificationWindow window;  // hears every write step; may be empty
  std::function<int32_t()> checkDisc;  // before authoring; non-zero ends the job with it; may be empty
  // Told when each stage starts; may be empty.
  std::function<void(VideoDiscStage)> onStage;
  // Percent of the current stage; kCancelled (or any non-zero value) stops the job.
  disc::ProgressCallback progress;
  void* context = nullptr;
};

struct VideoDiscOutcome {
  int32_t status = 0;      // 0, kCancelled, kAuthoredFolderEmpty, kToolFailed, ... or the writer's HRESULT
  std::string resultPath;  // the DVD folder (mode 3) or ISO file (mode 2); empty for mode 1 or on failure
  std::string error;       // in words, when status is not 0
};

// "\YYYY-MM-DD-hh-mm-ss-mmm" without the backslash: the name of the job's DVD folder.
std::string DvdFolderStamp(const std::tm& localTime, int millisecond);

// Runs the job. The stamped folder and the ISO file are written under partial names and take
// their own names only when complete; whatever the job made is removed again when it fails or
// is cancelled, and its working folder always. Returns outcome->status.
int32_t RunVideoDiscJob(disc::DiscProject& project, const VideoDiscJob& job, VideoDiscOutcome* outcome);

}  // namespace ziduvo::tools
