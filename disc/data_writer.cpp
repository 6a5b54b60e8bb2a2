#include "disc/data_writer.h"

namespace ziduvo::disc {

HRESULT BurnImage(const BurnTarget& target, const ImageBuilder& build, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  // The recorder's destructor releases exclusive access on every path out of here.
  DiscRecorder recorder;
  if (!recorder.Initialize(target.uniqueId)) {
    *error = recorder.lastError();
    return kToolStartFailed;
  }
  // Taken for the whole job; a recorder held elsewhere refuses the write itself.
  recorder.AcquireExclusiveAccess(kClientName);

  CDiscFormatData writer;
  if (!writer.Initialize(&recorder, kClientName)) {
    *error = writer.lastError();
    return kToolStartFailed;
  }
  mastering::MediaType media_type = mastering::MediaType::kUnknown;
  writer.CurrentPhysicalMediaType(&media_type);

  std::unique_ptr<mastering::ImageStream> image;
  if (HRESULT built = build(media_type, &image); built != 0) return built;
  if (!image) return kImageUnavailable;

  HRESULT result = 0;
  {
    std::unique_ptr<CDiscFormatDataEvent> sink = CDiscFormatDataEvent::MakeEventSink();
    sink->AttachToWriter(&writer);
    sink->SetNotificationWindow(target.window);
    writer.SetForceMediaToBeClosed(target.closeMedia);
    result = writer.Write(*image);
  }
  if (result != 0) *error = writer.lastError();
  if (result == 0 && target.eject) recorder.EjectMedia();
  return result;
}

}  // namespace ziduvo::disc
