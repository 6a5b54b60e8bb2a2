#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "disc/disc_recorder.h"
#include "platform/mastering/image_stream.h"

// The data writer of one recorder, for one burn or one media query. Not shared between
// threads, except CancelWrite.
namespace ziduvo::disc {

class CDiscFormatDataEvent;

class CDiscFormatData {
 public:
  // Binds the writer to an opened recorder and reads the media types it can write. On failure
  // the last-error text says why.
  bool Initialize(DiscRecorder* recorder, std::string_view clientName);

  const std::vector<mastering::MediaType>& SupportedMediaTypes() const { return supported_media_; }
  HRESULT CurrentPhysicalMediaType(mastering::MediaType* type);
  HRESULT TotalSectorsOnMedia(uint32_t* sectors);
  void SetForceMediaToBeClosed(bool close) { close_media_ = close; }

  // Writes the whole stream; returns when the write completed, failed or was cancelled. The
  // attached event sink hears every step meanwhile.
  HRESULT Write(mastering::ImageStream& image);
  void CancelWrite();

  HRESULT lastResult() const { return last_result_; }
  const std::string& lastError() const { return last_error_; }

 private:
  friend class CDiscFormatDataEvent;
  void SetEventSink(CDiscFormatDataEvent* sink) { sink_ = sink; }

  mastering::Recorder* recorder_ = nullptr;
  std::vector<mastering::MediaType> supported_media_;
  bool close_media_ = true;
  CDiscFormatDataEvent* sink_ = nullptr;
  HRESULT last_result_ = 0;
  std::string last_error_;
};

}  // namespace ziduvo::disc
