/*
 * Points the project's progress reporting at the caller's callback and context, then lets
 * BurnImage build the project's image for whatever media type the writer finds in the drive.
 */
#include "disc/data_writer.h"

namespace ziduvo::disc {

HRESULT BurnProject(DiscProject& project, int32_t isoType, const std::string& volumeLabel,
                    const std::string& uniqueId, bool eject, bool closeMedia, void* progressContext,
                    ProgressCallback progressCallback, NotificationWindow window, std::string* error) {
  project.progressCallback = std::move(progressCallback);
  project.progressContext = progressContext;
  BurnTarget target{uniqueId, eject, closeMedia, std::move(window)};
  return BurnImage(
      target,
      [&](mastering::MediaType mediaType, std::unique_ptr<mastering::ImageStream>* image) {
        // BurnImage calls the builder before it returns, so the captured references are still live
        // here.
        return BuildDiscImage(project, isoType, volumeLabel, mediaType, image);
      },
      error);
}

}  // namespace ziduvo::disc
