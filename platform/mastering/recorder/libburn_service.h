#pragma once
#include <string>

#include "platform/mastering/recorder/recorder.h"

// The machine's recorders: the optical drives libburn finds, then the image recorders of
// config.ini's "ImageRecorders" section.
namespace ziduvo::mastering {

class LibburnRecorderService final : public RecorderService {
 public:
  // `configFile` is read on every listing, so edits show at the next one.
  explicit LibburnRecorderService(std::string configFile) : config_file_(std::move(configFile)) {}

  std::vector<std::string> RecorderIds() override;
  std::unique_ptr<Recorder> Open(const std::string& uniqueId, std::string* error) override;

 private:
  std::string config_file_;
};

}  // namespace ziduvo::mastering
