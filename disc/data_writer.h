#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/status.h"
#include "disc/disc_format_data.h"
#include "disc/disc_project.h"
#include "disc/disc_recorder.h"
#include "disc/format_data_event.h"
#include "disc/write_progress.h"
#include "platform/mastering/image_stream.h"

// Writing a data disc: the burn worker's one call.
namespace ziduvo::disc {

struct BurnTarget {
  std::string uniqueId;  // the recorder
  bool eject = true;     // eject after a successful write
  bool closeMedia = true;
  NotificationWindow window;  // hears every write step; may be empty
};

// Builds the image for the disc in the drive (its physical media type given); 0 and the
// stream, or the builder's failure.
using ImageBuilder =
    std::function<HRESULT(mastering::MediaType mediaType, std::unique_ptr<mastering::ImageStream>* image)>;

// Opens the recorder, takes it exclusively, sets up its writer, builds the image, writes it
// with the window hearing each step, ejects after success and lets the recorder go on every
// path. Returns 0; 87 when the recorder or its writer cannot be set up (nothing is built then);
// the builder's failure (nothing is written); or the write's failure: 0xC0AA0405 not blank,
// 0xC0AA0406 media not supported, 0xC0AA0002 cancelled, others as they come. `error`, if
// given, receives the recorder's own words about a failure.
HRESULT BurnImage(const BurnTarget& target, const ImageBuilder& build, std::string* error = nullptr);

// BurnImage of the project's image (BuildDiscImage with the ISO-type option and volume label,
// for the disc in the drive), after pointing the project's progress callback and context at
// the burn window so that every stage reports there.
HRESULT BurnProject(DiscProject& project, int32_t isoType, const std::string& volumeLabel,
                    const std::string& uniqueId, bool eject, bool closeMedia, void* progressContext,
                    ProgressCallback progressCallback, NotificationWindow window,
                    std::string* error = nullptr);

}  // namespace ziduvo::disc
