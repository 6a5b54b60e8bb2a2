#pragma once
#include <atomic>
#include <string>

#include "platform/mastering/image_stream.h"
#include "platform/mastering/recorder/recorder.h"

namespace burn {
struct burn_drive;
}

// One data write through libburn onto a grabbed drive, real or stdio:, with the progress turned
// into write steps.
namespace ziduvo::mastering::burnlib {

struct WriteSettings {
  bool leaveAppendable = false;  // multi-session; refused by media that cannot do it
};

// Writes `image` as one mode-1 data track and returns when the drive is idle again: 0 when it
// wrote well, kRequestCancelled once `cancel` was seen, the stream's failure when the image
// could not be read, kRecorderFailure otherwise with libburn's reasons in `*error`.
HRESULT WriteImage(burn::burn_drive* drive, ImageStream& image, const WriteSettings& settings,
                   const WriteListener& listener, const std::atomic<bool>& cancel,
                   std::string* error);

}  // namespace ziduvo::mastering::burnlib
