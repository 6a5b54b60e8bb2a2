#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/status.h"
#include "platform/mastering/image_stream.h"
#include "platform/mastering/media_types.h"

// The recorder side of the disc-mastering service: a list of recorders, each able to tell its
// media, erase it and write an image stream with progress. Real drives and image files both go
// through libburn; tests may install a service of their own.
namespace ziduvo::mastering {

// Results the pages tell apart (base/status_codes.def); other failures travel as they come.
using ziduvo::kRequestCancelled;
using ziduvo::kRecorderLocked;
using ziduvo::kStreamTooLarge;
using ziduvo::kMediaNotBlank;
using ziduvo::kMediaNotSupported;
inline constexpr HRESULT kRecorderFailure = kEFail;
using ziduvo::kMediaUnreadable;

// Write actions in the order a burn announces them.
enum class WriteAction : int32_t {
  kValidatingMedia = 0,
  kFormattingMedia = 1,
  kInitializingHardware = 2,
  kCalibratingPower = 3,
  kWritingData = 4,
  kFinalization = 5,
  kCompleted = 6,
};

// Everything a recorder knows about a running write; what a notification carries of it is up
// to the listener.
struct WriteStatus {
  WriteAction action = WriteAction::kValidatingMedia;
  int32_t elapsedSeconds = 0;
  int32_t remainingSeconds = 0;
  int32_t totalSeconds = 0;
  int32_t startLba = 0;
  int32_t sectorCount = 0;
  int32_t lastReadLba = 0;
  int32_t lastWrittenLba = 0;
  int32_t totalBufferBytes = 0;
  int32_t usedBufferBytes = 0;
  int32_t freeBufferBytes = 0;
};

// Called on the writing thread for each step; may call Recorder::CancelWrite.
using WriteListener = std::function<void(const WriteStatus&)>;

struct WriteOptions {
  bool closeMedia = true;  // false leaves the disc appendable where the media allows it
};

// One recorder, opened by its unique id. Not shared between threads, except CancelWrite.
class Recorder {
 public:
  virtual ~Recorder() = default;

  virtual std::string UniqueId() const = 0;
  // Device node first, then mount points; an image recorder has its file.
  virtual std::vector<std::string> VolumePaths() const = 0;
  virtual std::string ProductId() const = 0;

  // Whether data discs can be written with this recorder at all.
  virtual bool CanWriteData() = 0;
  // Physical media types the recorder can write.
  virtual std::vector<MediaType> SupportedMediaTypes() = 0;
  // Type of the disc in the drive; 0 (unknown) when there is none.
  virtual HRESULT CurrentMediaType(MediaType* type) = 0;
  virtual HRESULT TotalSectors(uint32_t* sectors) = 0;
  virtual HRESULT IsMediaBlank(bool* blank) = 0;
  virtual HRESULT QuickErase() = 0;

  // Holds the recorder for this object until released or destroyed.
  virtual HRESULT AcquireExclusiveAccess(const std::string& clientName) = 0;
  virtual void ReleaseExclusiveAccess() = 0;

  // Writes the whole stream as one data track; returns when it has ended. `listener` hears
  // every step; CancelWrite (from the listener or another thread) ends it with
  // kRequestCancelled.
  virtual HRESULT Write(ImageStream& image, const WriteOptions& options,
                        const WriteListener& listener) = 0;
  virtual void CancelWrite() = 0;
  virtual void Eject() = 0;

  // The service's own words about the last failure.
  virtual std::string LastError() const = 0;
};

// The machine's recorders in a stable order.
class RecorderService {
 public:
  virtual ~RecorderService() = default;
  // Unique ids by position; an empty id marks a position that could not be read.
  virtual std::vector<std::string> RecorderIds() = 0;
  // Null when no recorder has that id or it cannot be opened; `error` then says why.
  virtual std::unique_ptr<Recorder> Open(const std::string& uniqueId, std::string* error) = 0;
};

// The service the disc engine uses: libburn unless a test installed another.
RecorderService& CurrentRecorderService();
// Installs `service` (not owned) for the process; null goes back to libburn.
void InstallRecorderService(RecorderService* service);

}  // namespace ziduvo::mastering
