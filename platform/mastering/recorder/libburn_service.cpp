/*
 * Lists and opens recorders. Optical drives found by scanning come first, then the image recorders
 * read from the settings, whose ids are kImageRecorderPrefix followed by the absolute path. Open
 * tells the two kinds apart by that prefix. CurrentRecorderService hands out the installed
 * service, or else a process-wide fallback built with empty settings.
 */
#include "platform/mastering/recorder/libburn_service.h"

#include <atomic>

#include "platform/mastering/recorder/image_recorder.h"
#include "platform/mastering/recorder/optical_recorder.h"

namespace ziduvo::mastering {

std::vector<std::string> LibburnRecorderService::RecorderIds() {
  std::vector<std::string> ids;
  for (const OpticalDriveInfo& drive : ScanOpticalDrives()) ids.push_back(drive.uniqueId);
  for (const ImageRecorderConfig& image : ReadImageRecorders(settings_, dataFolder_))
    ids.push_back(std::string(kImageRecorderPrefix) + image.path);
  return ids;
}

std::unique_ptr<Recorder> LibburnRecorderService::Open(const std::string& uniqueId, std::string* error) {
  if (uniqueId.starts_with(kImageRecorderPrefix)) {
    // The settings are read again here, so a line removed since the listing yields the error below
    // and not a recorder for a path that is gone.
    std::string path = uniqueId.substr(kImageRecorderPrefix.size());
    for (ImageRecorderConfig& image : ReadImageRecorders(settings_, dataFolder_))
      if (image.path == path) return std::make_unique<ImageRecorder>(std::move(image));
    *error = uniqueId + ": no such image recorder in " + settings_.UserFile();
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
// Atomic so that installing and looking up may happen on different threads; nothing here deletes
// the pointer.
std::atomic<RecorderService*> installed{nullptr};
}  // namespace

RecorderService& CurrentRecorderService() {
  // Until the program installs one built from its settings: the drives alone.
  static LibburnRecorderService libburn{Settings(std::string()), std::string()};
  RecorderService* service = installed.load();
  return service != nullptr ? *service : libburn;
}

void InstallRecorderService(RecorderService* service) { installed = service; }

}  // namespace ziduvo::mastering
