/*
 * Runs one thread that walks the layout's sections in order and, for each section that belongs to
 * a file, opens that file and copies its bytes into a ring that Take empties on the stream's side.
 * Ring positions are ever-growing totals: the thread advances produced_ and unpublished_, and Take
 * advances consumed_, all under mutex_, with roomFreed_ and bytesAdded_ waking each side. Bytes
 * that have been read stay unpublished until a batch fills, the ring fills or the thread finishes.
 * Finish records the end or a failure once, after handing over every byte read before it.
 */
#include "platform/mastering/image/source_reader.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/mastering/image/file_source.h"
#include "platform/mastering/image/fsi_types.h"

namespace ziduvo::mastering {
namespace {

// Big files are read in pieces, so that the stream gets their first bytes early.
constexpr uint64_t kMaxReadBytes = 64 * 1024;
// Bytes are handed over in batches: waking the stream for every small file would cost more
// than reading it.
constexpr uint64_t kBatchBytes = 32 * 1024;

// Puts a refused open into words. When the folder itself could not be opened, status is still all
// zero, so neither special case matches and only the errno text is used.
std::string RefusalReason(HRESULT result, const struct stat& status, int error) {
  if (result == kFsiNotFile) {
    const char* kind = SpecialFileKind(status.st_mode);
    return std::string("not a regular file any more (a ") + (kind != nullptr ? kind : "special file") + ")";
  }
  if (result == HresultFromErrno(EISDIR) && S_ISDIR(status.st_mode)) return "a folder now";
  return std::strerror(error);
}

}  // namespace

// thread_ is declared last, so the ring and every other member exist before Run starts.
SourceReader::SourceReader(std::shared_ptr<const ImageLayout> layout, size_t capacity)
    : layout_(std::move(layout)),
      capacity_(capacity),
      ring_(new uint8_t[capacity]),
      thread_([this] { Run(); }) {}

// Setting stopping_ makes a waiting Room return false, so ReadFile gives kCancelled and Run ends
// without Finish. Only the reader thread waits on roomFreed_, hence notify_one.
SourceReader::~SourceReader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  roomFreed_.notify_one();
  thread_.join();
  // Closed only after join, since the folder descriptor belongs to the reader thread.
  if (folderFd_ >= 0) ::close(folderFd_);
}

void SourceReader::Run() {
  for (const ImageSection& section : layout_->Sections()) {
    const TreeFile* file = section.writer->FileOf(section.index);
    // Sections without a file carry generated bytes, so the ring holds file bytes only, back to
    // back in section order.
    if (file == nullptr) continue;
    std::string reason;
    HRESULT result = ReadFile(*file, &reason);
    if (result == kCancelled) return;
    // Finish hands over the bytes read before the failure first, so Take reports the failure
    // exactly where that file's bytes stop.
    if (result != 0) return Finish(result, layout_->Tree().SourcePath(*file), reason);
  }
  Finish(0, "", "");
}

HRESULT SourceReader::OpenFile(const TreeFile& file, int* fd, struct stat* status, std::string* reason) {
  HRESULT result = 0;
  if (file.item->sourcePath) {
    result = OpenSourceFile(AT_FDCWD, file.item->sourcePath->c_str(), fd, status);
  } else {
    // Files of one folder come one after another, so its descriptor is opened once and kept. After
    // a failed open folderIndex_ is reset, and the next file of that folder tries again.
    if (file.directory != folderIndex_) {
      if (folderFd_ >= 0) ::close(folderFd_);
      const FsiDirectoryItem& folder = *layout_->Tree().Directories()[file.directory].item;
      folderFd_ = ::open(folder.SourceFolder().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      folderIndex_ = folderFd_ >= 0 ? file.directory : ~0u;
    }
    result = folderFd_ < 0 ? HresultFromErrno(errno)
                           : OpenSourceFile(folderFd_, file.item->name.c_str(), fd, status);
  }
  if (result != 0) *reason = RefusalReason(result, *status, errno);
  return result;
}

HRESULT SourceReader::ReadFile(const TreeFile& file, std::string* reason) {
  int fd = -1;
  struct stat status {};
  if (HRESULT result = OpenFile(file, &fd, &status, reason); result != 0) return result;
  const uint64_t expected = file.item->size;
  auto fail = [fd, reason](HRESULT result, std::string why) {
    ::close(fd);
    *reason = std::move(why);
    return result;
  };
  // A size other than the one the layout was built with would shift every later byte of the image,
  // so the file is refused before any byte is read.
  if (uint64_t(status.st_size) != expected) {
    return fail(kEFail, "the file changed size after it was added (" + std::to_string(expected) +
                            " bytes then, " + std::to_string(status.st_size) + " now)");
  }
  if (expected > kMaxReadBytes) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  uint64_t remaining = expected;
  while (remaining > 0) {
    uint64_t produced = 0, room = 0;
    if (!Room(&produced, &room)) return fail(kCancelled, "");
    // Example: capacity 262144, consumed 196608, produced 258048 gives room 200704. A large file
    // asks for 65536 at offset 258048, so one readv puts 4096 bytes at the ring's end and 61440 at
    // its start.
    size_t want = size_t(std::min({remaining, room, kMaxReadBytes}));
    size_t at = size_t(produced % capacity_);
    size_t first = std::min(want, capacity_ - at);
    iovec parts[2] = {{ring_.get() + at, first}, {ring_.get(), want - first}};
    ssize_t count = ::readv(fd, parts, want > first ? 2 : 1);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(HresultFromErrno(errno), std::strerror(errno));
    if (count == 0) return fail(kEFail, "the file became shorter while it was read");
    unpublished_ += uint64_t(count);
    // Bytes short of a batch wait here until a later Publish, Room or Finish hands them over.
    if (unpublished_ >= kBatchBytes) Publish();
    remaining -= uint64_t(count);
  }
  ::close(fd);
  return 0;
}

bool SourceReader::Room(uint64_t* produced, uint64_t* room) {
  std::unique_lock lock(mutex_);
  uint64_t used = produced_ + unpublished_ - consumed_;
  // Without this, a full ring holding only unpublished bytes would leave both sides waiting: Take
  // sees nothing produced, and the reader sees no room. Example: capacity 262144, produced 245760,
  // unpublished 16384, consumed 0.
  if (used == capacity_ && unpublished_ > 0) {  // the stream must have these before it frees room
    produced_ += unpublished_;
    unpublished_ = 0;
    bytesAdded_.notify_one();
  }
  roomFreed_.wait(lock, [this] { return stopping_ || produced_ + unpublished_ - consumed_ < capacity_; });
  *produced = produced_ + unpublished_;
  *room = capacity_ - (*produced - consumed_);
  return !stopping_;
}

void SourceReader::Publish() {
  {
    std::lock_guard lock(mutex_);
    produced_ += unpublished_;
    unpublished_ = 0;
  }
  bytesAdded_.notify_one();
}

void SourceReader::Finish(HRESULT failure, std::string path, std::string reason) {
  {
    std::lock_guard lock(mutex_);
    produced_ += unpublished_;
    unpublished_ = 0;
    finished_ = true;
    failure_ = failure;
    failedPath_ = std::move(path);
    failureReason_ = std::move(reason);
  }
  bytesAdded_.notify_one();
}

HRESULT SourceReader::Take(uint8_t* out, size_t size, size_t* done) {
  *done = 0;
  uint64_t start = 0, available = 0;
  {
    std::unique_lock lock(mutex_);
    // Take alone advances consumed_, so start and available stay valid after the lock is dropped.
    bytesAdded_.wait(lock, [this] { return produced_ > consumed_ || finished_; });
    start = consumed_;
    available = produced_ - consumed_;
    // Nothing is left after the end. That is either the reader's recorded failure or, when every
    // file was read, a request past the files' total.
    if (available == 0) {
      if (failure_ != 0) return failure_;
      failureReason_ = "the image asked for more bytes than its files hold";
      return kEFail;
    }
  }
  // The reader writes only into free room, so the bytes taken are copied outside the lock.
  size_t count = size_t(std::min<uint64_t>(size, available));
  size_t at = size_t(start % capacity_);
  size_t first = std::min(count, capacity_ - at);
  std::memcpy(out, ring_.get() + at, first);
  std::memcpy(out + first, ring_.get(), count - first);
  {
    std::lock_guard lock(mutex_);
    // consumed_ advances only after the copy, so the reader cannot overwrite bytes still being
    // copied.
    consumed_ += count;
  }
  roomFreed_.notify_one();
  *done = count;
  return 0;
}

}  // namespace ziduvo::mastering
