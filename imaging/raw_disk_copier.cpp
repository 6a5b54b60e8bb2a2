/*
 * Copies a run of sectors into an image file. Copy resets failure_, then calls Open, CopyBlocks
 * and Finish in that order. Finish runs whatever happened before it, so descriptors are always
 * closed. Fail records the step, error, path and offset that DescribeCopyFailure turns into a
 * sentence.
 */
#include "imaging/raw_disk_copier.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/storage/block_device.h"

namespace ziduvo::imaging {
namespace {

int32_t PercentOf(uint64_t done, uint64_t total) {
  if (total == 0) return 100;
  // The product is taken in 128 bits, so done * 100 cannot overflow, and the result is capped at
  // 100. An empty total counts as finished. For example, 50 of 200 bytes gives 25.
  return static_cast<int32_t>(std::min<uint64_t>(100, static_cast<unsigned __int128>(done) * 100 / total));
}

// Writes all of `length` bytes; 0 or an errno value.
int WriteAll(int fd, const unsigned char* data, size_t length) {
  // Short writes are resumed from where they stopped, and EINTR is retried. A write that returns 0
  // is reported as EIO, because errno carries no error in that case.
  while (length > 0) {
    ssize_t written = write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    data += written;
    length -= static_cast<size_t>(written);
  }
  return 0;
}

}  // namespace

std::string DescribeCopyFailure(const CopyFailure& failure) {
  const std::string reason = std::strerror(failure.error);
  switch (failure.step) {
    case CopyFailure::Step::kNone:
      return "";
    case CopyFailure::Step::kOpenSource:
      // Permission errors on the source get advice about rights. Other open errors only name the
      // reason.
      if (failure.error == EACCES || failure.error == EPERM)
        return "Reading " + failure.path + " needs administrator rights (" + reason +
               "). Run the backup as an administrator, for example through pkexec.";
      return "Cannot open " + failure.path + ": " + reason + ".";
    case CopyFailure::Step::kMeasureSource:
      return "Cannot read the size of " + failure.path + ": " + reason + ".";
    case CopyFailure::Step::kCreateImage:
      return "Cannot create the image file " + failure.path + ": " + reason + ".";
    case CopyFailure::Step::kRead:
      // endOfDevice is set when the read returned 0 bytes, not an error.
      if (failure.endOfDevice)
        return failure.path + " ends at byte " + std::to_string(failure.byteOffset) +
               ", before the end of the region: the disk was removed or is smaller than its partition table says.";
      return "Cannot read " + failure.path + " at byte " + std::to_string(failure.byteOffset) + ": " + reason +
             ". The disk may be damaged; the image holds everything before that byte and is named .incomplete.";
    case CopyFailure::Step::kWrite:
      if (failure.error == ENOSPC) return "The destination of " + failure.path + " is full: free up space or choose another drive.";
      return "Cannot write the image file " + failure.path + ": " + reason + ".";
    case CopyFailure::Step::kFinishImage:
      return "Cannot complete the image file " + failure.path + ": " + reason + ".";
  }
  // A step outside the listed cases falls back to the bare errno text.
  return reason;
}

int CRawDiskCopier::OpenSource(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

ssize_t CRawDiskCopier::ReadSource(int fd, void* buffer, size_t length, uint64_t offset) {
  return pread(fd, buffer, length, static_cast<off_t>(offset));
}

int32_t CRawDiskCopier::Fail(CopyFailure::Step step, int error, const std::string& path, uint64_t offset) {
  failure_.step = step;
  failure_.error = error;
  failure_.path = path;
  failure_.byteOffset = offset;
  return error;
}

int32_t CRawDiskCopier::Copy(const CopyRegion& region, const std::string& imagePath, void* context) {
  // Cleared so that failure() describes only this copy.
  failure_ = {};
  int32_t result = Open(region, imagePath);
  // Finish also runs when Open failed, to close whichever descriptor was opened.
  if (result == 0) result = CopyBlocks(context);
  return Finish(result, imagePath);
}

int32_t CRawDiskCopier::Open(const CopyRegion& region, const std::string& imagePath) {
  sourcePath_ = region.devicePath;
  // Read-only: a backup never writes to the disk it copies.
  sourceFd_ = OpenSource(region.devicePath);
  if (sourceFd_ < 0) return Fail(CopyFailure::Step::kOpenSource, errno, region.devicePath);
  // A sector size of 0 in the region means the device's own logical sector size.
  bytesPerSector_ = region.bytesPerSector != 0 ? region.bytesPerSector : storage::LogicalSectorSize(sourceFd_);
  // Rejects regions whose start byte, or whose start plus length, would not fit in 64 bits.
  if (region.startSector > UINT64_MAX / bytesPerSector_ ||
      region.sectorCount > (UINT64_MAX - region.startSector * bytesPerSector_) / bytesPerSector_)
    return Fail(CopyFailure::Step::kMeasureSource, EOVERFLOW, region.devicePath);
  startByte_ = region.startSector * bytesPerSector_;
  totalBytes_ = region.sectorCount * bytesPerSector_;
  // Example: device length 10,000,000, start byte 1,048,576, sector size 512. That leaves
  // 8,951,424 bytes, which round down to 17,483 sectors, or 8,951,296 bytes. If the start lies at
  // or past the end, nothing is copied.
  if (region.sectorCount == 0) {
    uint64_t length = 0;
    if (int error = storage::DeviceLength(sourceFd_, &length); error != 0)
      return Fail(CopyFailure::Step::kMeasureSource, error, region.devicePath);
    // Whole sectors only; the exact length, not a geometry rounded down to cylinders.
    totalBytes_ = length > startByte_ ? (length - startByte_) / bytesPerSector_ * bytesPerSector_ : 0;
  }
  // This is only an access hint, and its result is not checked.
  posix_fadvise(sourceFd_, static_cast<off_t>(startByte_), static_cast<off_t>(totalBytes_), POSIX_FADV_SEQUENTIAL);

  partialPath_ = IncompletePath(imagePath);
  // Any leftover partial file is truncated. The chosen name is not touched until the rename in
  // Finish.
  imageFd_ = open(partialPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (imageFd_ < 0) return Fail(CopyFailure::Step::kCreateImage, errno, partialPath_);
  return 0;
}

int32_t CRawDiskCopier::CopyBlocks(void* context) {
  std::vector<unsigned char> buffer(kBlockBytes);  // the one buffer of the whole copy
  const auto startTime = now();
  auto lastEstimate = startTime;
  int32_t secondsLeft = -1;
  uint64_t done = 0;
  const uint64_t totalSectors = totalBytes_ / bytesPerSector_;

  while (done < totalBytes_) {
    // Every block is kBlockBytes long except possibly the last one, which takes only what remains.
    const size_t block = static_cast<size_t>(std::min<uint64_t>(kBlockBytes, totalBytes_ - done));
    size_t got = 0;
    int readError = 0;
    while (got < block) {
      ssize_t n = ReadSource(sourceFd_, buffer.data() + got, block - got, startByte_ + done + got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A readError of 0 means pread returned 0, meaning the device ended before the region did.
        readError = n < 0 ? errno : 0;
        break;
      }
      got += static_cast<size_t>(n);
    }
    // Whole sectors read before a failure are good data: they go into the image too.
    const size_t whole = got / bytesPerSector_ * bytesPerSector_;
    if (int error = WriteAll(imageFd_, buffer.data(), whole); error != 0)
      return Fail(CopyFailure::Step::kWrite, error, partialPath_);
    done += whole;
    if (got < block) {
      // The offset is the first byte missing from the image, which is the start of the sector that
      // could not be read whole.
      int32_t result = Fail(CopyFailure::Step::kRead, readError != 0 ? readError : EIO, sourcePath_, startByte_ + done);
      failure_.endOfDevice = readError == 0;
      return result;
    }

    const auto time = now();
    // The estimate is recomputed at most once per kEstimateInterval. Between updates, the previous
    // secondsLeft is reported again.
    if (time - lastEstimate >= kEstimateInterval) {
      const uint64_t elapsedSeconds =
          static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(time - startTime).count());
      // The rate is in bytes per second, and it and the elapsed seconds are held at least 1 to
      // avoid dividing by zero. For example, 300 MB in 10 s gives 30 MB/s, so 600 MB left means 20
      // s.
      const uint64_t rate = std::max<uint64_t>(1, done / std::max<uint64_t>(1, elapsedSeconds));
      secondsLeft = static_cast<int32_t>(std::min<uint64_t>(INT32_MAX, (totalBytes_ - done) / rate));
      lastEstimate = time;
    }
    if (progress_) {
      int32_t answer = progress_(context, PercentOf(done, totalBytes_), done / bytesPerSector_, totalSectors, secondsLeft);
      // The callback's nonzero value becomes the result. Because the step stays kNone, Finish
      // deletes the partial file.
      if (answer != 0) return answer;
    }
  }
  return 0;
}

int32_t CRawDiskCopier::Finish(int32_t result, const std::string& imagePath) {
  if (sourceFd_ >= 0) close(sourceFd_);
  sourceFd_ = -1;
  // If the image was never opened, there is nothing to flush, rename or delete.
  if (imageFd_ < 0) return result;
  // Flushed before the rename, so that a file by the final name is whole even after a crash.
  if (result == 0 && fsync(imageFd_) != 0) result = Fail(CopyFailure::Step::kFinishImage, errno, partialPath_);
  // A close error is recorded only when nothing had failed before it.
  if (close(imageFd_) != 0 && result == 0) result = Fail(CopyFailure::Step::kFinishImage, errno, partialPath_);
  imageFd_ = -1;
  if (result == 0 && std::rename(partialPath_.c_str(), imagePath.c_str()) != 0)
    result = Fail(CopyFailure::Step::kFinishImage, errno, imagePath);
  // The partial file is kept only after a read failure. Cancels, write errors and finishing errors
  // remove it.
  if (result != 0 && failure_.step != CopyFailure::Step::kRead) unlink(partialPath_.c_str());
  return result;
}

}  // namespace ziduvo::imaging
