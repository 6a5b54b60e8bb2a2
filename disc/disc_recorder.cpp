/*
 * Wraps one recorder opened by unique id through the current recorder service, and caches its
 * volume paths at Initialize. exclusive_ tracks whether access is held, so release reaches the
 * recorder once, whether from an explicit call, the destructor or a re-Initialize.
 */
#include "disc/disc_recorder.h"

#include <cctype>

namespace ziduvo::disc {

bool IsValidClientName(std::string_view name) {
  if (name.empty() || name.size() > 63) return false;
  for (char c : name) {
    // The unsigned char cast keeps std::isalnum defined for bytes above 127.
    bool allowed = std::isalnum(static_cast<unsigned char>(c)) ||
                   std::string_view(" ,-.:;_").find(c) != std::string_view::npos;
    if (!allowed) return false;
  }
  return true;
}

bool DiscRecorder::Initialize(const std::string& uniqueId) {
  // Access held on the previous recorder is released before its handle is replaced.
  ReleaseExclusiveAccess();
  volume_paths_.clear();
  recorder_ = mastering::CurrentRecorderService().Open(uniqueId, &last_error_);
  if (!recorder_) {
    last_result_ = mastering::kRecorderFailure;
    return false;
  }
  last_result_ = 0;
  volume_paths_ = recorder_->VolumePaths();
  return true;
}

bool DiscRecorder::AcquireExclusiveAccess(std::string_view clientName) {
  if (!recorder_ || !IsValidClientName(clientName)) return false;
  last_result_ = recorder_->AcquireExclusiveAccess(std::string(clientName));
  if (last_result_ != 0) {
    last_error_ = recorder_->LastError();
    return false;
  }
  exclusive_ = true;
  return true;
}

void DiscRecorder::ReleaseExclusiveAccess() {
  if (!exclusive_) return;
  recorder_->ReleaseExclusiveAccess();
  exclusive_ = false;
}

void DiscRecorder::EjectMedia() {
  if (recorder_) recorder_->Eject();
}

std::string DiscRecorder::GetProductId() const { return recorder_ ? recorder_->ProductId() : ""; }

std::string DiscRecorder::GetVolumePath(size_t i) const {
  return i < volume_paths_.size() ? volume_paths_[i] : "";
}

}  // namespace ziduvo::disc
