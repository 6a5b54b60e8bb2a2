#include "platform/mastering/recorder/burn_write.h"

#include <libburn/libburn.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/mastering/recorder/burn_library.h"
#include "platform/mastering/recorder/read_ahead.h"
#include "platform/mastering/recorder/stream_source.h"

namespace ziduvo::mastering::burnlib {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSectorBytes = 2048;
constexpr size_t kReadAheadBytes = 8 << 20;
// The drive state is cheap to ask often, so the end of a write is seen at once; the listener
// hears about the progress less often.
constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr auto kReportInterval = std::chrono::milliseconds(100);

// The disc, session and track of one data write, freed together.
class DiscLayout {
 public:
  explicit DiscLayout(burn::burn_source* source)
      : disc_(burn::burn_disc_create()),
        session_(burn::burn_session_create()),
        track_(burn::burn_track_create()) {
    burn::burn_track_define_data(track_, 0, 0, 1, BURN_MODE1);
    burn::burn_track_set_source(track_, source);
    burn::burn_session_add_track(session_, track_, BURN_POS_END);
    burn::burn_disc_add_session(disc_, session_, BURN_POS_END);
  }
  ~DiscLayout() {
    burn::burn_track_free(track_);
    burn::burn_session_free(session_);
    burn::burn_disc_free(disc_);
  }
  DiscLayout(const DiscLayout&) = delete;
  DiscLayout& operator=(const DiscLayout&) = delete;

  burn::burn_disc* disc() const { return disc_; }

 private:
  burn::burn_disc* disc_;
  burn::burn_session* session_;
  burn::burn_track* track_;
};

// Turns libburn's drive states into write steps, computing what libburn does not report.
class ProgressReporter {
 public:
  ProgressReporter(const WriteListener& listener, const ReadAhead& buffer, int32_t imageSectors)
      : listener_(listener), buffer_(buffer), sector_count_(imageSectors) {}

  void Announce(WriteAction action) {
    WriteStatus status;
    status.action = action;
    Send(status);
  }

  void Starting() {
    start_ = Clock::now();
    if (!spawning_sent_) Announce(WriteAction::kInitializingHardware);
    spawning_sent_ = true;
  }

  void Writing(const burn::burn_progress& p) {
    if (p.sectors > 0) {
      start_lba_ = p.start_sector;
      sector_count_ = p.sectors;
    }
    int32_t written = std::clamp(p.sector, 0, sector_count_);
    if (writing_sent_ && (written == written_ || Clock::now() - last_report_ < kReportInterval)) return;
    written_ = written;
    SendWriting();
  }

  // All data is on the disc. A fast write may never show its writing state, and the last
  // steps may have been left out as too frequent: the full count is reported first.
  void Finalizing() {
    if (finalizing_sent_) return;
    finalizing_sent_ = true;
    if (written_ < sector_count_ || !writing_sent_) {
      written_ = sector_count_;
      SendWriting();
    }
    WriteStatus status = Times(WriteAction::kFinalization, 1.0);
    Send(status);
  }

 private:
  void SendWriting() {
    writing_sent_ = true;
    last_report_ = Clock::now();
    double done = sector_count_ > 0 ? static_cast<double>(written_) / sector_count_ : 0.0;
    WriteStatus status = Times(WriteAction::kWritingData, done);
    status.startLba = start_lba_;
    status.sectorCount = sector_count_;
    int32_t last = start_lba_ + std::max(written_, 1) - 1;
    status.lastWrittenLba = last;
    auto read = static_cast<int32_t>(buffer_.BytesRead() / kSectorBytes);
    status.lastReadLba = start_lba_ + std::clamp(read, 1, std::max(sector_count_, 1)) - 1;
    FillBuffer(status);
    Send(status);
  }

  WriteStatus Times(WriteAction action, double done) const {
    WriteStatus status;
    status.action = action;
    double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    double remaining = done > 0.0 ? elapsed * (1.0 - done) / done : 0.0;
    status.elapsedSeconds = static_cast<int32_t>(elapsed);
    status.remainingSeconds = static_cast<int32_t>(remaining + 0.5);
    status.totalSeconds = status.elapsedSeconds + status.remainingSeconds;
    return status;
  }

  void FillBuffer(WriteStatus& status) const {
    auto used = static_cast<int32_t>(buffer_.Used());
    status.totalBufferBytes = static_cast<int32_t>(buffer_.Capacity());
    status.usedBufferBytes = used;
    status.freeBufferBytes = status.totalBufferBytes - used;
  }

  void Send(const WriteStatus& status) {
    if (listener_) listener_(status);
  }

  const WriteListener& listener_;
  const ReadAhead& buffer_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_report_;
  int32_t start_lba_ = 0;
  int32_t sector_count_;
  int32_t written_ = 0;
  bool spawning_sent_ = false;
  bool writing_sent_ = false;
  bool finalizing_sent_ = false;
};

bool IsClosingState(burn::burn_drive_status state) {
  return state == burn::BURN_DRIVE_WRITING_LEADOUT || state == burn::BURN_DRIVE_CLOSING_TRACK ||
         state == burn::BURN_DRIVE_CLOSING_SESSION;
}

burn::burn_write_opts* MakeOptions(burn::burn_drive* drive, burn::burn_disc* disc,
                                   const WriteSettings& settings, std::string* error) {
  burn::burn_write_opts* options = burn::burn_write_opts_new(drive);
  if (options == nullptr) return nullptr;
  burn::burn_write_opts_set_perform_opc(options, 0);
  burn::burn_write_opts_set_multi(options, settings.leaveAppendable ? 1 : 0);
  burn::burn_write_opts_set_underrun_proof(options, 1);
  // Image files: one fsync at the end instead of every 16 MiB.
  burn::burn_write_opts_set_stdio_fsync(options, 1);
  char reasons[BURN_REASONS_LEN] = {};
  if (burn::burn_write_opts_auto_write_type(options, disc, reasons, 0) == burn::BURN_WRITE_NONE ||
      burn::burn_precheck_write(options, disc, reasons, 0) != 1) {
    *error = reasons;
    burn::burn_write_opts_free(options);
    return nullptr;
  }
  return options;
}

// Starts the write. libburn ends a job's thread only after the drive reads idle, so a write
// right after another may be refused for a moment: that refusal is waited out.
// Messages drained on the way are kept in `*messages`.
bool StartWrite(burn::burn_drive* drive, burn::burn_write_opts* options, burn::burn_disc* disc,
                std::string* messages) {
  constexpr int kAttempts = 200;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    burn::burn_disc_write(options, disc);
    burn::burn_progress p{};
    if (burn::burn_drive_get_status(drive, &p) != burn::BURN_DRIVE_IDLE) return true;
    std::vector<int> codes;
    *messages = burnlib::DrainMessages(&codes);
    // Otherwise it ended already, or was refused for good: the outcome tells which.
    if (std::find(codes.begin(), codes.end(), burnlib::kDriveStillBusy) == codes.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Polls the running write until the drive is idle, reporting its steps and passing a cancel on.
void FollowWrite(burn::burn_drive* drive, const std::atomic<bool>& cancel, ReadAhead& buffer,
                 ProgressReporter& progress) {
  for (;;) {
    burn::burn_progress p{};
    burn::burn_drive_status state = burn::burn_drive_get_status(drive, &p);
    if (state == burn::BURN_DRIVE_IDLE) return;
    if (cancel) {
      // Repeated, because libburn ignores a cancel while the job is still spawning; the
      // listener has had its say and hears nothing more. A read waiting for data gives up.
      buffer.Stop();
      burn::burn_drive_cancel(drive);
    } else if (state == burn::BURN_DRIVE_WRITING || state == burn::BURN_DRIVE_WRITING_SYNC) {
      progress.Writing(p);
    } else if (IsClosingState(state)) {
      progress.Finalizing();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

// libburn may call the source after the write returned: it is cut off from the buffer first.
struct SourceRelease {
  ReadAhead& buffer;
  StreamSource* stream;
  burn::burn_source* source;
  ~SourceRelease() {
    buffer.Stop();
    stream->Detach();
    burn::burn_source_free(source);
  }
};

}  // namespace

HRESULT WriteImage(burn::burn_drive* drive, ImageStream& image, const WriteSettings& settings,
                   const WriteListener& listener, const std::atomic<bool>& cancel,
                   std::string* error) {
  const uint64_t size = image.TotalBytes();
  ReadAhead buffer(image, kReadAheadBytes);
  StreamSource* stream = nullptr;
  burn::burn_source* source = StreamSource::Create(buffer, size, &stream);
  if (source == nullptr) return kRecorderFailure;
  SourceRelease release{buffer, stream, source};

  ProgressReporter progress(listener, buffer, static_cast<int32_t>(size / kSectorBytes));
  progress.Announce(WriteAction::kValidatingMedia);
  if (cancel) return kRequestCancelled;

  DiscLayout layout(source);
  std::string reasons;
  burn::burn_write_opts* options = MakeOptions(drive, layout.disc(), settings, &reasons);
  if (options == nullptr) {
    *error = reasons + burnlib::DrainMessages();
    return kMediaNotSupported;
  }
  progress.Starting();
  std::string messages;
  bool started = StartWrite(drive, options, layout.disc(), &messages);
  if (started) FollowWrite(drive, cancel, buffer, progress);
  burn::burn_write_opts_free(options);
  if (!started) {
    *error = messages;
    return kRecorderFailure;
  }

  bool wrote_well = burn::burn_drive_wrote_well(drive) == 1;
  messages += burnlib::DrainMessages();
  if (cancel) return kRequestCancelled;
  if (buffer.Failed()) {
    *error = buffer.FailureText();
    return buffer.Failure();
  }
  if (!wrote_well || stream->BytesDelivered() != size) {
    *error = messages.empty() ? "The drive did not write the image completely." : messages;
    return kRecorderFailure;
  }
  progress.Finalizing();
  progress.Announce(WriteAction::kCompleted);
  return 0;
}

}  // namespace ziduvo::mastering::burnlib
