/*
 * Wraps one mastering recorder as a data writer: Initialize must succeed first, since every later
 * call returns kRecorderFailure without a bound recorder. Each query and write leaves its result
 * in last_result_, and a failed Initialize or Write leaves text in last_error_. During Write each
 * status the recorder reports is passed to the attached event sink.
 */
#include "disc/disc_format_data.h"

#include <cstdio>

#include "disc/format_data_event.h"

namespace ziduvo::disc {

namespace {
std::string WithCode(const char* text, HRESULT result) {
  char code[16];
  // For example a result of 87 is appended as 0x00000057.
  std::snprintf(code, sizeof code, "0x%08x", static_cast<uint32_t>(result));
  return std::string(text) + code;
}
}  // namespace

bool CDiscFormatData::Initialize(DiscRecorder* recorder, std::string_view clientName) {
  // Unbound first, so a failed Initialize leaves the writer unusable even if an earlier call had
  // bound it.
  recorder_ = nullptr;
  supported_media_.clear();
  if (recorder == nullptr || recorder->recorder() == nullptr) {
    last_error_ = "Error - CDiscFormatData::Initialize - recorder is NULL";
    return false;
  }
  if (!recorder->recorder()->CanWriteData()) {
    last_error_ = "Recorder not supported";
    return false;
  }
  if (!IsValidClientName(clientName)) {
    // Only this failure sets last_result_; the two above leave it as it was.
    last_result_ = kClientNameInvalid;
    last_error_ = WithCode("Data writer: client name refused - Error:", last_result_);
    return false;
  }
  recorder_ = recorder->recorder();
  supported_media_ = recorder_->SupportedMediaTypes();
  last_result_ = 0;
  return true;
}

HRESULT CDiscFormatData::CurrentPhysicalMediaType(mastering::MediaType* type) {
  *type = mastering::MediaType::kUnknown;
  if (recorder_ == nullptr) return last_result_ = mastering::kRecorderFailure;
  last_result_ = recorder_->CurrentMediaType(type);
  return last_result_;
}

HRESULT CDiscFormatData::TotalSectorsOnMedia(uint32_t* sectors) {
  *sectors = 0;
  if (recorder_ == nullptr) return last_result_ = mastering::kRecorderFailure;
  last_result_ = recorder_->TotalSectors(sectors);
  return last_result_;
}

HRESULT CDiscFormatData::Write(mastering::ImageStream& image) {
  if (recorder_ == nullptr) return last_result_ = mastering::kRecorderFailure;
  mastering::WriteOptions options;
  options.closeMedia = close_media_;
  // The callback runs for each status while Write is under way; with no sink attached the steps
  // are dropped.
  last_result_ = recorder_->Write(image, options, [this](const mastering::WriteStatus& status) {
    if (sink_ != nullptr) sink_->Update(*this, status);
  });
  if (last_result_ != 0) last_error_ = recorder_->LastError();
  return last_result_;
}

void CDiscFormatData::CancelWrite() {
  if (recorder_ != nullptr) recorder_->CancelWrite();
}

}  // namespace ziduvo::disc
