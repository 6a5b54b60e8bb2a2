#include "platform/mastering/recorder/libburn_service.h"

#include <atomic>

#include "app/paths.h"
#include "platform/mastering/recorder/image_recorder.h"
#include "platform/mastering/recorder/optical_recorder.h"

namespace ziduvo::mastering {

std::vector<std::string> LibburnRecorderService::RecorderIds() {
  std::vector<std::string> ids;
  for (const OpticalDriveInfo& drive : ScanOpticalDrives()) ids.push_back(drive.uniqueId);
  for (const ImageRecorderConfig& image : ReadImageRecorders(config_file_))
    ids.push_back(std::string(kImageRecorderPrefix) + image.path);
  return ids;
}

std::unique_ptr<Recorder> LibburnRecorderService::Open(const std::string& uniqueId, std::string* error) {
  if (uniqueId.starts_with(kImageRecorderPrefix)) {
    std::string path = uniqueId.substr(kImageRecorderPrefix.size());
    for (ImageRecorderConfig& image : ReadImageRecorders(config_file_))
      if (image.path == path) return std::make_unique<ImageRecorder>(std::move(image));
    *error = uniqueId + ": no such image recorder in " + config_file_;
    return nullptr;
  }
  OpticalDriveInfo info;
  if (!FindOpticalDrive(uniqueId, &info)) {
    *error = uniqueId + ": no such recorder";
    return nullptr;
  }
  return std::make_unique<OpticalRecorder>(std::move(info));
}

namespace {
std::atomic<RecorderService*> installed{nullptr};
}  // namespace

RecorderService& CurrentRecorderService() {
  static LibburnRecorderService libburn(paths::ProgramFolder() + "config.ini");
  RecorderService* service = installed.load();
  return service != nullptr ? *service : libburn;
}

void InstallRecorderService(RecorderService* service) { installed = service; }

}  // namespace ziduvo::mastering
