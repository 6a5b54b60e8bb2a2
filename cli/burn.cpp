#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/status.h"
#include "cli/command.h"
#include "disc/data_writer.h"
#include "disc/disc_project.h"
#include "disc/recorders.h"
#include "platform/mastering/recorder/recorder.h"

namespace ziduvo::cli {
namespace {

constexpr const char* kUsage =
    "--recorder INDEX|ID [--type joliet|iso9660|udf] [--volume LABEL] [--no-close] [--no-eject] FILE...";

std::atomic<bool> interrupted{false};

void OnInterrupt(int) { interrupted = true; }

struct BurnArgs {
  std::string recorder;
  int32_t isoType = disc::kIsoTypeJoliet;
  std::string volume;
  bool closeMedia = true;
  bool eject = true;
  std::vector<std::string> files;
};

int UsageError(const std::string& why) {
  std::fprintf(stderr, "ziduvo-cli burn: %s\nusage: ziduvo-cli burn %s\n", why.c_str(), kUsage);
  return 2;
}

bool Refuse(std::string* why, std::string text) {
  *why = std::move(text);
  return false;
}

// False with `*why` set for arguments that make no burn.
bool ParseArgs(const std::vector<std::string>& args, BurnArgs* out, std::string* why) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= args.size()) return Refuse(why, a + " needs a value");
      *into = args[++i];
      return true;
    };
    if (a == "--recorder") {
      if (!value(&out->recorder)) return false;
    } else if (a == "--volume") {
      if (!value(&out->volume)) return false;
    } else if (a == "--type") {
      std::string type;
      if (!value(&type)) return false;
      if (type == "joliet") {
        out->isoType = disc::kIsoTypeJoliet;
      } else if (type == "iso9660") {
        out->isoType = disc::kIsoTypeIso9660;
      } else if (type == "udf") {
        out->isoType = disc::kIsoTypeUdf;
      } else {
        return Refuse(why, "unknown --type " + type);
      }
    } else if (a == "--no-close") {
      out->closeMedia = false;
    } else if (a == "--no-eject") {
      out->eject = false;
    } else if (a == "--") {
      out->files.insert(out->files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.starts_with("--")) {
      return Refuse(why, "unknown option " + a);
    } else {
      out->files.push_back(a);
    }
  }
  if (out->recorder.empty()) return Refuse(why, "--recorder is required");
  if (out->files.empty()) return Refuse(why, "no files to burn");
  return true;
}

// An index from the recorder list, or a unique id as it is.
bool ResolveRecorder(const std::string& wanted, std::string* uniqueId, std::string* name) {
  std::vector<disc::RecorderEntry> recorders;
  disc::EnumerateRecorders(&recorders);
  bool is_index = !wanted.empty() && wanted.find_first_not_of("0123456789") == std::string::npos;
  for (const disc::RecorderEntry& r : recorders) {
    if (is_index ? std::to_string(r.index) == wanted : r.uniqueId == wanted) {
      *uniqueId = r.uniqueId;
      *name = r.displayName;
      return true;
    }
  }
  return false;
}

std::string Clock(int32_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

// The write steps as a one-line bar on a terminal; nothing otherwise.
class ProgressBar {
 public:
  explicit ProgressBar(bool shown) : shown_(shown) {}

  intptr_t Update(int32_t action, const disc::WriteProgress& p) {
    if (interrupted) return 0;
    if (!shown_) return 1;
    if (action == 0) start_ = std::chrono::steady_clock::now();
    if (action == 4 && p.sectorCount > 0) {
      int64_t done = std::max<int64_t>(0, int64_t{p.lastWrittenLba} - p.startLba + 1);
      int percent = static_cast<int>(done * 100 / p.sectorCount);
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
      double speed = seconds > 0 ? done * 2048.0 / seconds / 1e6 : 0.0;
      Draw(percent, speed, p.remainingTime);
    } else if (action == 6) {
      Draw(100, 0.0, 0);
      std::fputc('\n', stderr);
    }
    return 1;
  }

 private:
  void Draw(int percent, double megabytesPerSecond, int32_t secondsLeft) {
    constexpr int kWidth = 30;
    std::string bar(static_cast<size_t>(percent * kWidth / 100), '#');
    bar.resize(kWidth, '-');
    std::fprintf(stderr, "\r[%s] %3d%%  %6.1f MB/s  %s left ", bar.c_str(), percent, megabytesPerSecond,
                 Clock(secondsLeft).c_str());
    std::fflush(stderr);
  }

  bool shown_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

std::string ResultText(HRESULT result) {
  struct Meaning {
    HRESULT code;
    const char* text;
  };
  static constexpr Meaning kMeanings[] = {
      {mastering::kMediaNotBlank, "the disc is not blank"},
      {mastering::kMediaNotSupported, "the recorder cannot write the disc in the drive"},
      {mastering::kRequestCancelled, "cancelled"},
      {mastering::kStreamTooLarge, "the files do not fit on the disc"},
      {mastering::kRecorderLocked, "the recorder is in use by another program"},
      {kToolStartFailed, "the recorder or its writer could not be set up"},
      {kImageUnavailable, "the disc image could not be made"},
  };
  for (const Meaning& m : kMeanings)
    if (m.code == result) return m.text;
  char text[64];
  std::snprintf(text, sizeof text, "the burn failed (0x%08x)", static_cast<uint32_t>(result));
  return text;
}

// Checks the files up front, so that a typo costs nothing.
bool AddFiles(const std::vector<std::string>& files, disc::DiscProject* project, std::string* why) {
  for (const std::string& file : files) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
      *why = file + ": not a file";
      return false;
    }
    disc::ProjectItem item;
    item.path = path.string();
    item.sizeBytes = std::filesystem::file_size(path, ec);
    if (disc::AddItem(*project, item, nullptr, {}) == 1) {
      *why = file + ": given twice";
      return false;
    }
  }
  return true;
}

// The page's default: the local time as YYYYMMDDhhmmss.
std::string DefaultVolumeLabel() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char label[32];
  std::strftime(label, sizeof label, "%Y%m%d%H%M%S", &local);
  return label;
}

int Burn(const std::vector<std::string>& args) {
  BurnArgs burn;
  std::string why;
  if (!ParseArgs(args, &burn, &why)) return UsageError(why);
  if (burn.volume.empty()) burn.volume = DefaultVolumeLabel();

  std::string id;
  std::string name;
  if (!ResolveRecorder(burn.recorder, &id, &name)) {
    std::fprintf(stderr, "ziduvo-cli burn: no recorder %s; see ziduvo-cli recorders\n", burn.recorder.c_str());
    return 1;
  }
  disc::DiscProject project;
  project.kind = disc::kDataProject;
  if (!AddFiles(burn.files, &project, &why)) {
    std::fprintf(stderr, "ziduvo-cli burn: %s\n", why.c_str());
    return 1;
  }
  if (!disc::FitsOnMedia(project, id)) {
    std::fprintf(stderr, "ziduvo-cli burn: the files do not fit on the disc in %s\n", name.c_str());
    return 1;
  }

  struct sigaction action{};
  action.sa_handler = OnInterrupt;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  ProgressBar bar(isatty(STDERR_FILENO) == 1);
  std::string error;
  HRESULT result = disc::BurnProject(
      project, burn.isoType, burn.volume, id, burn.eject, burn.closeMedia, nullptr,
      [](void*, int32_t) { return interrupted ? kCancelled : 0; },
      [&bar](int32_t action, const disc::WriteProgress& p) { return bar.Update(action, p); }, &error);
  if (result == 0) {
    std::fprintf(stderr, "ziduvo-cli burn: %zu files burned to %s\n", burn.files.size(), name.c_str());
    return 0;
  }
  std::fprintf(stderr, "\nziduvo-cli burn: %s\n", ResultText(result).c_str());
  if (!error.empty() && result != mastering::kRequestCancelled) std::fprintf(stderr, "%s\n", error.c_str());
  return result == mastering::kRequestCancelled ? 130 : 1;
}

CommandRegistration registration{{"burn", kUsage,
                                  "burn files onto a disc as a data disc (flat, ISO 9660 + Joliet by default)", Burn}};

}  // namespace
}  // namespace ziduvo::cli
