/*
 * Makes an image file behave as a recorder holding a disc. The file is blank when it is absent or
 * empty, and work on it happens under a file lock: the long-lived one from AcquireExclusiveAccess,
 * or one taken just for the job by WithFileHeld. Write checks blankness and capacity, grabs the
 * stdio: drive named by UniqueId and hands the stream to WriteImage. Each failure stores its text
 * in last_error_ through Fail.
 */
#include "platform/mastering/recorder/image_recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/paths.h"
#include "platform/mastering/recorder/burn_write.h"
#include "platform/mastering/recorder/grabbed_drive.h"
#include "platform/mastering/media_types.h"

namespace ziduvo::mastering {

namespace {

constexpr uint64_t kSectorBytes = 2048;

// Size of the file at `path`; 0 when it does not exist yet.
bool FileSize(const std::string& path, uint64_t* size, std::string* error) {
  struct stat st {};
  // A missing file (ENOENT) counts as size 0 and success; any other stat error, or a path that is
  // not a regular file, fails.
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      *size = 0;
      return true;
    }
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = path + ": not an image file";
    return false;
  }
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

// The result keeps the trailing slash: "/a/b.iso" gives "/a/". With no slash, rfind's npos plus 1
// wraps to 0 and the result is empty.
std::string ParentFolder(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

}  // namespace

// This is also the libburn address WriteHeld grabs.
std::string ImageRecorder::UniqueId() const { return std::string(kImageRecorderPrefix) + config_.path; }

HRESULT ImageRecorder::Fail(HRESULT result, std::string text) {
  last_error_ = std::move(text);
  return result;
}

HRESULT ImageRecorder::CurrentMediaType(MediaType* type) {
  *type = config_.mediaType;
  return 0;
}

HRESULT ImageRecorder::TotalSectors(uint32_t* sectors) {
  *sectors = media::NominalSectors(config_.mediaType);
  return 0;
}

HRESULT ImageRecorder::IsMediaBlank(bool* blank) {
  uint64_t size = 0;
  std::string error;
  if (!FileSize(config_.path, &size, &error)) return Fail(kMediaUnreadable, error);
  *blank = size == 0;
  return 0;
}

// If this object already holds the file, its descriptor is reused. Otherwise the parent folder is
// created and a lock is taken for the job, dropped when `lock` leaves scope after the job; another
// holder gives kRecorderLocked.
template <typename Job>
HRESULT ImageRecorder::WithFileHeld(Job job) {
  if (lock_.Held()) return job(lock_.fd());
  if (!paths::CreatePathLevels(ParentFolder(config_.path)))
    return Fail(kRecorderFailure, ParentFolder(config_.path) + ": the folder cannot be created");
  FileLock lock;
  if (HRESULT result = Lock(lock); result != 0) return result;
  return job(lock.fd());
}

HRESULT ImageRecorder::QuickErase() {
  return WithFileHeld([this](int fd) -> HRESULT {
    // Truncating to zero makes IsMediaBlank report blank again.
    if (::ftruncate(fd, 0) != 0) return Fail(kRecorderFailure, config_.path + ": " + std::strerror(errno));
    return 0;
  });
}

HRESULT ImageRecorder::AcquireExclusiveAccess(const std::string& clientName) {
  (void)clientName;
  // Calling again while held succeeds without reopening.
  if (lock_.Held()) return 0;
  if (!paths::CreatePathLevels(ParentFolder(config_.path)))
    return Fail(kRecorderFailure, ParentFolder(config_.path) + ": the folder cannot be created");
  return Lock(lock_);
}

HRESULT ImageRecorder::Lock(FileLock& lock) {
  std::string error;
  switch (lock.Lock(config_.path, &error)) {
    case FileLock::Result::kLocked: return 0;
    case FileLock::Result::kBusy: return Fail(kRecorderLocked, error);
    case FileLock::Result::kFailed: break;
  }
  return Fail(kRecorderFailure, error);
}

HRESULT ImageRecorder::Write(ImageStream& image, const WriteOptions& options,
                             const WriteListener& listener) {
  // An image file is always written closed: libburn's stdio: drives do not do multi-session.
  (void)options;
  // Reset on each write, so a CancelWrite made before this call has no effect on it.
  cancel_ = false;
  return WithFileHeld([&](int fd) -> HRESULT {
    HRESULT result = WriteHeld(image, listener);
    // A failed or cancelled write must not leave a partial image that looks like a disc.
    if (result != 0 && result != kMediaNotBlank && result != kStreamTooLarge) {
      if (::ftruncate(fd, 0) != 0) last_error_ += "\n" + config_.path + ": " + std::strerror(errno);
    }
    return result;
  });
}

HRESULT ImageRecorder::WriteHeld(ImageStream& image, const WriteListener& listener) {
  bool blank = false;
  if (HRESULT result = IsMediaBlank(&blank); result != 0) return result;
  if (!blank) return Fail(kMediaNotBlank, config_.path + ": the image file already holds a disc");
  // The uint32_t sector count is widened to 64 bits before multiplying, so large media cannot
  // overflow; for a CD-R, 359,847 × 2048 = 736,966,656 bytes.
  uint64_t capacity = media::NominalSectors(config_.mediaType) * kSectorBytes;
  if (image.TotalBytes() > capacity)
    return Fail(kStreamTooLarge, "The image is larger than the disc.");

  std::string error;
  auto drive = burnlib::GrabbedDrive::Grab(UniqueId(), &error);
  if (!drive) return Fail(kRecorderFailure, error);
  HRESULT result = burnlib::WriteImage(drive->drive(), image, {}, listener, cancel_, &error);
  // On success last_error_ keeps its previous text.
  if (result != 0) last_error_ = error;
  return result;
}

}  // namespace ziduvo::mastering
