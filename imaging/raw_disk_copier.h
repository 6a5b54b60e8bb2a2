#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// Copies a run of sectors of a disk (or disk image file), unchanged and in order, into an image
// file: a whole disk, one partition or one unallocated stretch.
namespace ziduvo::imaging {

// Called after every block with the context given to Copy, percent done (0-100), sectors done,
// total sectors and seconds left (-1 until the first estimate). 0 continues; any other value
// stops the copy and becomes its result (kCancelled for a confirmed cancel).
using CopyProgressCallback = std::function<int32_t(void* context, int32_t percent, uint64_t sectorsDone,
                                                   uint64_t totalSectors, int32_t secondsLeft)>;

// What is copied: `sectorCount` sectors of `bytesPerSector` bytes from `startSector` of the
// device or file at `devicePath`. A count of 0 copies from the start to the device's end; a
// sector size of 0 takes the device's logical sector size.
struct CopyRegion {
  std::string devicePath;
  uint32_t bytesPerSector = 0;
  uint64_t startSector = 0;
  uint64_t sectorCount = 0;
};

// Why a copy failed, for a message that names the step and, for a read, the byte offset.
struct CopyFailure {
  enum class Step { kNone, kOpenSource, kMeasureSource, kCreateImage, kRead, kWrite, kFinishImage };
  Step step = Step::kNone;
  int error = 0;            // errno value
  std::string path;         // the source or the image file, whichever failed
  uint64_t byteOffset = 0;  // for kRead: the device offset that could not be read
  bool endOfDevice = false; // for kRead: the device ended before the region did
};

// An English sentence for logs and the command line: what failed, where, and what to do.
std::string DescribeCopyFailure(const CopyFailure& failure);

class CRawDiskCopier {
 public:
  static constexpr size_t kBlockBytes = 65536;
  static constexpr std::chrono::milliseconds kEstimateInterval{5000};

  // The image is written under "<imagePath>.incomplete" and renamed to `imagePath` only when
  // every sector is in, so a file by the chosen name is always a whole image. On cancel or a
  // write failure the partial file is removed; after a read failure it stays, named
  // ".incomplete", holding every sector before the one that failed.
  // 0 on success; an errno value on failure (see failure()); the callback's value when it
  // stopped the copy. The source is opened read-only and nothing past the region is read.
  int32_t Copy(const CopyRegion& region, const std::string& imagePath, void* context);

  void SetProgress(CopyProgressCallback progress) { progress_ = std::move(progress); }
  const CopyFailure& failure() const { return failure_; }
  static std::string IncompletePath(const std::string& imagePath) { return imagePath + ".incomplete"; }

  // The clock the rate is measured with; tests replace it.
  std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };

  CRawDiskCopier() = default;
  CRawDiskCopier(const CRawDiskCopier&) = delete;
  CRawDiskCopier& operator=(const CRawDiskCopier&) = delete;
  virtual ~CRawDiskCopier() = default;

 protected:
  // Opens the source read-only; a descriptor, or -1 with errno set. A copier handed a
  // descriptor by an authorising service (udisks) returns that; tests fail it on purpose.
  virtual int OpenSource(const std::string& path);
  // Reads up to `length` bytes at `offset` of the source; pread semantics. Tests override it to
  // fail at a chosen offset.
  virtual ssize_t ReadSource(int fd, void* buffer, size_t length, uint64_t offset);

 private:
  int32_t Open(const CopyRegion& region, const std::string& imagePath);
  int32_t CopyBlocks(void* context);
  int32_t Fail(CopyFailure::Step step, int error, const std::string& path, uint64_t offset = 0);
  int32_t Finish(int32_t result, const std::string& imagePath);

  CopyProgressCallback progress_;
  CopyFailure failure_;
  int sourceFd_ = -1;
  int imageFd_ = -1;
  std::string sourcePath_;
  std::string partialPath_;
  uint32_t bytesPerSector_ = 512;
  uint64_t startByte_ = 0;
  uint64_t totalBytes_ = 0;
};

}  // namespace ziduvo::imaging
