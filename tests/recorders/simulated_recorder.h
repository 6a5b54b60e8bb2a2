/*
 * SimulatedService owns a list of SimulatedDrive scripts. Open hands out a SimulatedRecorder that
 * holds references to the drive and to the service's one SimulatedLog. Changes a recorder makes,
 * such as erasing or writing, therefore persist on the drive across later opens, and counts build
 * up across all recorders. Write reports its stages through one step helper, which logs each
 * action, calls the listener and checks for cancellation after every report.
 */
#pragma once
#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/mastering/media_types.h"
#include "platform/mastering/recorder/recorder.h"

// A scripted recorder service for the faults image files cannot show: unsupported media, a
// recorder the writer rejects, a disc that cannot be read, a write failing midway. It writes
// what it is given into a file, if asked, and counts what was done to it.
namespace ziduvo::testing {

using mastering::WriteAction;
using mastering::WriteStatus;

struct SimulatedDrive {
  std::string uniqueId{};  // empty: the position cannot be read
  std::string productId = "SIMULATED DRIVE";
  std::vector<std::string> volumePaths{"/dev/sim0"};
  bool opens = true;
  bool writesData = true;
  std::vector<mastering::MediaType> writableMedia{mastering::MediaType::kDvdPlusR};
  mastering::MediaType mediaInDrive = mastering::MediaType::kDvdPlusR;
  // Matches the DVD+R sector count the real burn test expects from an image recorder.
  uint32_t totalSectors = 2'295'104;
  HRESULT blankQueryResult = 0;
  bool blank = true;
  uint64_t failAfterBytes = UINT64_MAX;  // the write fails once this much was read
  std::string outputPath{};              // where a write puts the image, if anywhere
};

// Shared by every recorder the service opens, and never reset during the service's lifetime.
struct SimulatedLog {
  int acquires = 0;
  int releases = 0;
  int cancels = 0;
  int ejects = 0;
  int erases = 0;
  int writes = 0;
  bool lastCloseMedia = true;
  std::vector<WriteAction> actions;
};

// Returned by Write once a block would take the total past failAfterBytes.
inline constexpr HRESULT kSimulatedWriteError = static_cast<HRESULT>(0x80070017);

class SimulatedRecorder final : public mastering::Recorder {
 public:
  // Holds references only, so the recorder must not outlive the service that owns the drive and
  // the log.
  SimulatedRecorder(SimulatedDrive& drive, SimulatedLog& log) : drive_(drive), log_(log) {}

  std::string UniqueId() const override { return drive_.uniqueId; }
  std::vector<std::string> VolumePaths() const override { return drive_.volumePaths; }
  std::string ProductId() const override { return drive_.productId; }
  bool CanWriteData() override { return drive_.writesData; }
  std::vector<mastering::MediaType> SupportedMediaTypes() override { return drive_.writableMedia; }
  HRESULT CurrentMediaType(mastering::MediaType* type) override {
    *type = drive_.mediaInDrive;
    return 0;
  }
  HRESULT TotalSectors(uint32_t* sectors) override {
    *sectors = drive_.totalSectors;
    return 0;
  }
  // The blank flag is written even when the returned result is an error.
  HRESULT IsMediaBlank(bool* blank) override {
    *blank = drive_.blank;
    return drive_.blankQueryResult;
  }
  HRESULT QuickErase() override {
    ++log_.erases;
    drive_.blank = true;
    return 0;
  }
  HRESULT AcquireExclusiveAccess(const std::string&) override {
    ++log_.acquires;
    return 0;
  }
  void ReleaseExclusiveAccess() override { ++log_.releases; }
  // The flag is atomic because CancelWrite may come from another thread while Write is running.
  // Write sees it at its next step.
  void CancelWrite() override {
    ++log_.cancels;
    cancel_ = true;
  }
  void Eject() override { ++log_.ejects; }
  std::string LastError() const override { return "simulated failure"; }

  HRESULT Write(mastering::ImageStream& image, const mastering::WriteOptions& options,
                const mastering::WriteListener& listener) override {
    ++log_.writes;
    log_.lastCloseMedia = options.closeMedia;
    // Cleared so that a cancel left from an earlier write does not stop this one.
    cancel_ = false;
    auto step = [&](WriteStatus status) {
      log_.actions.push_back(status.action);
      listener(status);
      // Also false when the listener itself called CancelWrite during this report.
      return !cancel_;
    };
    // A value-initialized status is reported before any media check, so even a drive with the
    // wrong media reports one step.
    if (!step({})) return mastering::kRequestCancelled;
    bool supported = false;
    for (mastering::MediaType type : drive_.writableMedia) supported = supported || type == drive_.mediaInDrive;
    // Unsupported media is checked before blankness, so a written disc of the wrong type reports
    // kMediaNotSupported.
    if (!supported) return mastering::kMediaNotSupported;
    if (!drive_.blank) return mastering::kMediaNotBlank;
    if (!step({.action = WriteAction::kInitializingHardware})) return mastering::kRequestCancelled;

    std::ofstream out;
    // Without an output path the stream stays closed, and the writes below store nothing.
    if (!drive_.outputPath.empty()) out.open(drive_.outputPath, std::ios::binary | std::ios::trunc);
    // Truncates: a 32 MiB image gives 16,384 sectors.
    auto sectors = static_cast<int32_t>(image.TotalBytes() / 2048);
    std::vector<char> block(1 << 20);
    uint64_t written = 0;
    for (;;) {
      size_t done = 0;
      // A read error is returned at once, before the drive is marked written, so the disc stays
      // blank.
      HRESULT result = image.Read(block.data(), block.size(), &done);
      if (result != 0) return result;
      if (done == 0) break;
      // Checked before writing, so a whole block that would cross the limit is dropped; with a
      // limit of 1.5 MiB, one 1 MiB block is written and the second fails.
      if (written + done > drive_.failAfterBytes) return kSimulatedWriteError;
      out.write(block.data(), static_cast<std::streamsize>(done));
      written += done;
      // After the first 1 MiB block both LBAs are 512 − 1 = 511, and each block moves them up by
      // 512. The times and buffer figures are fixed.
      WriteStatus status{.action = WriteAction::kWritingData, .elapsedSeconds = 1,
                         .remainingSeconds = 2, .totalSeconds = 3, .startLba = 0,
                         .sectorCount = sectors, .lastReadLba = static_cast<int32_t>(written / 2048) - 1,
                         .lastWrittenLba = static_cast<int32_t>(written / 2048) - 1,
                         .totalBufferBytes = 4096, .usedBufferBytes = 1024, .freeBufferBytes = 3072};
      if (!step(status)) return mastering::kRequestCancelled;
    }
    // The drive becomes not blank only after the stream reaches its end. The last two steps ignore
    // any cancel.
    drive_.blank = false;
    step({.action = WriteAction::kFinalization, .elapsedSeconds = 3, .totalSeconds = 3});
    step({.action = WriteAction::kCompleted});
    return 0;
  }

 private:
  SimulatedDrive& drive_;
  SimulatedLog& log_;
  std::atomic<bool> cancel_{false};
};

// Installs itself as the process's recorder service for its lifetime.
class SimulatedService final : public mastering::RecorderService {
 public:
  SimulatedService() { mastering::InstallRecorderService(this); }
  ~SimulatedService() override { mastering::InstallRecorderService(nullptr); }

  // Drives are held by unique_ptr, so the returned reference stays valid when later Adds grow the
  // vector.
  SimulatedDrive& Add(SimulatedDrive drive) {
    drives_.push_back(std::make_unique<SimulatedDrive>(std::move(drive)));
    return *drives_.back();
  }

  std::vector<std::string> RecorderIds() override {
    std::vector<std::string> ids;
    for (const auto& d : drives_) ids.push_back(d->uniqueId);
    return ids;
  }

  std::unique_ptr<mastering::Recorder> Open(const std::string& uniqueId, std::string* error) override {
    for (const auto& d : drives_)
      if (!uniqueId.empty() && d->uniqueId == uniqueId && d->opens)
        return std::make_unique<SimulatedRecorder>(*d, log);
    *error = "no simulated recorder " + uniqueId;
    return nullptr;
  }

  // Public so tests can read the counts after the calls they make.
  SimulatedLog log;

 private:
  std::vector<std::unique_ptr<SimulatedDrive>> drives_;
};

}  // namespace ziduvo::testing
