/*
 * Implements the burn sub-command, which writes the given files as a data disc on a chosen
 * recorder. Burn parses the arguments, fills in a default volume label, resolves the recorder by
 * index or unique id, and adds every file to a data project after checking that it exists. It then
 * checks that the project fits the media before calling disc::BurnProject. During the burn, one
 * callback answers cancellation and another hands each write step to BurnProgress, which draws the
 * terminal bar. The static registration at the end adds the command to the CLI's list.
 */
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/status.h"
#include "cli/command.h"
#include "cli/progress.h"
#include "disc/data_writer.h"
#include "disc/disc_project.h"
#include "disc/recorders.h"
#include "platform/mastering/recorder/recorder.h"

namespace ziduvo::cli {
namespace {

constexpr const char* kUsage =
    "--recorder INDEX|ID [--type joliet|iso9660|udf] [--volume LABEL] [--no-close] [--no-eject] FILE...";

constexpr std::string_view kCommand = "burn";

// Parsed options: the type defaults to Joliet, and the media is closed and ejected unless
// --no-close or --no-eject says otherwise.
struct BurnArgs {
  std::string recorder;
  int32_t isoType = disc::kIsoTypeJoliet;
  std::string volume;
  bool closeMedia = true;
  bool eject = true;
  std::vector<std::string> files;
};

// Lets a failing check set the reason and return false in one statement.
bool Refuse(std::string* why, std::string text) {
  *why = std::move(text);
  return false;
}

// False with `*why` set for arguments that make no burn.
bool ParseArgs(const std::vector<std::string>& args, BurnArgs* out, std::string* why) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as this option's value and moves i past it; fails when the option is
    // the last argument.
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
  // These checks run after the loop, so options and files may come in any order.
  if (out->recorder.empty()) return Refuse(why, "--recorder is required");
  if (out->files.empty()) return Refuse(why, "no files to burn");
  return true;
}

// An index from the recorder list, or a unique id as it is.
bool ResolveRecorder(const std::string& wanted, std::string* uniqueId, std::string* name) {
  std::vector<disc::RecorderEntry> recorders;
  disc::EnumerateRecorders(&recorders);
  // All-digit text is taken as an index and anything else as a unique id, so "1" matches the
  // recorder listed with index 1. Empty text is never an index.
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

// Feeds the write steps to the command's progress bar.
class BurnProgress {
 public:
  intptr_t Update(mastering::WriteAction action, const disc::WriteProgress& p) {
    // Returns 0 once cancellation is requested during any step, and 1 otherwise.
    if (CommandProgress::CancelRequested()) return 0;
    // The clock restarts at media validation, so speed counts only the time from then on; until
    // then start_ holds the construction time.
    if (action == mastering::WriteAction::kValidatingMedia) start_ = std::chrono::steady_clock::now();
    if (action == mastering::WriteAction::kWritingData && p.sectorCount > 0) {
      // The count includes the last written sector, so start 100 and last written 199 give 100
      // done. It is clamped at 0 before the first write, and speed takes each sector as 2048
      // bytes.
      int64_t done = std::max<int64_t>(0, int64_t{p.lastWrittenLba} - p.startLba + 1);
      int percent = static_cast<int>(done * 100 / p.sectorCount);
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
      double speed = seconds > 0 ? double(done) * 2048.0 / seconds : 0.0;
      bar_.Show(percent, p.remainingTime, speed);
    } else if (action == mastering::WriteAction::kCompleted) {
      bar_.Show(100, 0);
    }
    return 1;
  }
  void EndLine() { bar_.EndLine(); }

 private:
  CommandProgress bar_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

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

int Burn(const std::vector<std::string>& args) {
  BurnArgs burn;
  std::string why;
  if (!ParseArgs(args, &burn, &why)) return UsageError(kCommand, why, kUsage);
  // An empty label, whether left out or given as "", is replaced by the default.
  if (burn.volume.empty()) burn.volume = disc::DefaultVolumeLabel();

  std::string id;
  std::string name;
  if (!ResolveRecorder(burn.recorder, &id, &name))
    return Fail(kCommand, "no recorder " + burn.recorder + "; see ziduvo-cli recorders");
  disc::DiscProject project;
  project.kind = disc::kDataProject;
  if (!AddFiles(burn.files, &project, &why)) return Fail(kCommand, why);
  // The size check runs before anything is written, so a set that is too big fails without
  // touching the disc.
  if (!disc::FitsOnMedia(project, id)) return Fail(kCommand, "the files do not fit on the disc in " + name);

  BurnProgress progress;
  std::string error;
  HRESULT result = disc::BurnProject(
      project, burn.isoType, burn.volume, id, burn.eject, burn.closeMedia, nullptr,
      [](void*, int32_t) { return CommandProgress::CancelRequested() ? kCancelled : 0; },
      [&progress](mastering::WriteAction action, const disc::WriteProgress& p) { return progress.Update(action, p); },
      &error);
  // Ends the progress line before any message, so the message does not land on the bar.
  progress.EndLine();
  if (result == 0) {
    std::fprintf(stderr, "ziduvo-cli burn: %zu files burned to %s\n", burn.files.size(), name.c_str());
    return kExitSuccess;
  }
  // The recorder's cancel code and the local one are both treated as a cancel.
  if (result == mastering::kRequestCancelled || result == kCancelled) return Cancelled(kCommand, StatusText(result));
  // When the burner gave detail text, it follows the status text on a line of its own; otherwise
  // only the status text is shown.
  if (!error.empty()) why = StatusText(result) + "\n" + error;
  return Fail(kCommand, error.empty() ? StatusText(result) : why);
}

// A static object whose constructor adds the command to Commands() before main runs.
CommandRegistration registration{{"burn", kUsage,
                                  "burn files onto a disc as a data disc (flat, ISO 9660 + Joliet by default)", Burn}};

}  // namespace
}  // namespace ziduvo::cli
