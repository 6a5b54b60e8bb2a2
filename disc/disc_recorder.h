#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "platform/mastering/recorder/recorder.h"

// One recorder opened by its unique id for the length of one disc operation, with the outcome
// of its last call. Exclusive access taken through it is released when it is destroyed.
namespace ziduvo::disc {

// The name under which the program identifies itself to the recorders.
inline constexpr std::string_view kClientName = "REVAred";

// 1 to 63 characters, each a letter, a digit, or one of " ,-.:;_".
bool IsValidClientName(std::string_view name);

class DiscRecorder {
 public:
  DiscRecorder() = default;
  ~DiscRecorder() { ReleaseExclusiveAccess(); }
  DiscRecorder(const DiscRecorder&) = delete;
  DiscRecorder& operator=(const DiscRecorder&) = delete;

  // Opens the recorder and reads its volume paths; false when it cannot be opened.
  bool Initialize(const std::string& uniqueId);
  // Takes the recorder for this process, forcibly; false for an invalid client name (the
  // recorder is then not asked) or when it is held elsewhere.
  bool AcquireExclusiveAccess(std::string_view clientName);
  void ReleaseExclusiveAccess();
  void EjectMedia();

  std::string GetProductId() const;
  // The i-th volume path; empty beyond the list.
  std::string GetVolumePath(size_t i) const;
  size_t VolumePathCount() const { return volume_paths_.size(); }

  // The opened recorder; null before a successful Initialize.
  mastering::Recorder* recorder() const { return recorder_.get(); }
  HRESULT lastResult() const { return last_result_; }
  const std::string& lastError() const { return last_error_; }

 private:
  std::unique_ptr<mastering::Recorder> recorder_;
  std::vector<std::string> volume_paths_;
  bool exclusive_ = false;
  HRESULT last_result_ = 0;
  std::string last_error_;
};

}  // namespace ziduvo::disc
