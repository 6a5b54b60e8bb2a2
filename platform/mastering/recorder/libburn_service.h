#pragma once
#include <string>

#include "base/settings.h"
#include "platform/mastering/recorder/recorder.h"

// The machine's recorders: the optical drives libburn finds, then the image recorders of the
// settings' "ImageRecorders" section.
namespace ziduvo::mastering {

class LibburnRecorderService final : public RecorderService {
 public:
  // `settings` are read on every listing, so edits show at the next one; relative image paths
  // lie in `dataFolder` (ends with '/'). Without settings only the drives are listed.
  LibburnRecorderService(Settings settings, std::string dataFolder)
      : settings_(std::move(settings)), dataFolder_(std::move(dataFolder)) {}

  std::vector<std::string> RecorderIds() override;
  std::unique_ptr<Recorder> Open(const std::string& uniqueId, std::string* error) override;

 private:
  Settings settings_;
  std::string dataFolder_;
};

}  // namespace ziduvo::mastering
