/*
 * Implements the dvd sub-command, which makes a playable video DVD from videos and either burns
 * it, writes it as an ISO image into a folder, or writes it as a DVD folder. Dvd parses the single
 * target option and then resolves the recorder or checks the output folder. It adds the videos to
 * a project, deploys the transcoder, picks a work folder and hands everything to RunVideoDiscJob.
 * The stage, progress and write callbacks all feed one StagedBar, which maps each stage's own
 * percent onto its share of a single bar and reports cancellation through the callbacks' return
 * values.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/status.h"
#include "cli/command.h"
#include "cli/progress.h"
#include "disc/disc_project.h"
#include "disc/recorders.h"
#include "platform/mastering/recorder/recorder.h"
#include "tools/deploy_transcoder.h"
#include "tools/video_disc_job.h"
#include "tools/work_folder.h"

namespace ziduvo::cli {
namespace {

constexpr const char* kCommand = "dvd";
constexpr const char* kUsage = "(--iso FOLDER | --folder FOLDER | --recorder INDEX|ID) [--volume LABEL] VIDEO...";

struct DvdArgs {
  // 0 means no target option has been seen yet; otherwise it holds one of the kVideoDisc modes.
  int32_t mode = 0;
  std::string target;  // the output folder, or the recorder
  std::string volume;
  std::vector<std::string> videos;
};

std::string ParseArgs(const std::vector<std::string>& args, DvdArgs* out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Each target option maps to its mode, and --volume, the only other option that takes a value,
    // is told apart by mode 0.
    int32_t mode = a == "--recorder" ? tools::kVideoDiscBurn
                   : a == "--iso"    ? tools::kVideoDiscIsoFile
                   : a == "--folder" ? tools::kVideoDiscFolder
                                     : 0;
    if (mode != 0 || a == "--volume") {
      if (i + 1 >= args.size()) return a + " needs a value";
      if (mode == 0) {
        out->volume = args[++i];
        continue;
      }
      // A second target option is refused, even when it repeats the first.
      if (out->mode != 0) return "give one of --iso, --folder and --recorder";
      out->mode = mode;
      out->target = args[++i];
    } else if (a == "--") {
      out->videos.insert(out->videos.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else {
      out->videos.push_back(a);
    }
  }
  if (out->mode == 0) return "say where the DVD goes: --iso FOLDER, --folder FOLDER or --recorder INDEX";
  if (out->videos.empty()) return "no videos given";
  return "";
}

bool ResolveRecorder(const std::string& wanted, std::string* uniqueId) {
  std::vector<disc::RecorderEntry> recorders;
  disc::EnumerateRecorders(&recorders);
  // All-digit text is an index and anything else is a unique id, the same rule that burn uses.
  bool isIndex = !wanted.empty() && wanted.find_first_not_of("0123456789") == std::string::npos;
  for (const disc::RecorderEntry& r : recorders) {
    if (isIndex ? std::to_string(r.index) == wanted : r.uniqueId == wanted) {
      *uniqueId = r.uniqueId;
      return true;
    }
  }
  return false;
}

std::string AddVideos(const std::vector<std::string>& videos, disc::DiscProject* project) {
  for (const std::string& video : videos) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(video, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) return video + ": not a file";
    disc::ProjectItem item{0, std::filesystem::file_size(path, ec), path.string()};
    // An AddItem result of 1 is reported as the video being given twice, and the first bad video
    // stops the loop.
    if (disc::AddItem(*project, item, nullptr, {}) == 1) return video + ": given twice";
  }
  return "";
}

// One bar over the three stages; transcoding is by far the longest.
class StagedBar {
 public:
  void Enter(tools::VideoDiscStage stage) {
    stage_ = stage;
    Show(0);
  }
  int32_t Show(int32_t percent) {
    if (CommandProgress::CancelRequested()) return kCancelled;
    // Stage i starts at kStart[i] and spans kShare[i] points, so the second stage at 50% shows 85
    // + 8 * 50 / 100 = 89. Input is clamped to 0..100, and the bar never passes 99 here.
    static constexpr int kStart[] = {0, 85, 93};
    static constexpr int kShare[] = {85, 8, 7};
    int index = static_cast<int>(stage_);
    bar_.Show(std::min(99, kStart[index] + kShare[index] * std::clamp(percent, 0, 100) / 100));
    return 0;
  }
  void EndLine() { bar_.EndLine(); }

 private:
  CommandProgress bar_;
  // Stays on the transcoding stage until Enter is first called.
  tools::VideoDiscStage stage_ = tools::VideoDiscStage::kTranscoding;
};

int Dvd(const std::vector<std::string>& args) {
  DvdArgs dvd;
  if (std::string why = ParseArgs(args, &dvd); !why.empty()) return UsageError(kCommand, why, kUsage);
  tools::VideoDiscJob job;
  job.mode = dvd.mode;
  job.volumeLabel = dvd.volume.empty() ? disc::DefaultVolumeLabel() : dvd.volume;
  if (dvd.mode == tools::kVideoDiscBurn) {
    if (!ResolveRecorder(dvd.target, &job.recorderId))
      return Fail(kCommand, "no recorder " + dvd.target + "; see ziduvo-cli recorders");
  } else {
    std::error_code ec;
    // Made absolute and normalized, so the job gets a folder path without "." or ".." parts.
    job.outputFolder = std::filesystem::absolute(dvd.target, ec).lexically_normal().string();
    if (ec || !std::filesystem::is_directory(job.outputFolder, ec)) return Fail(kCommand, dvd.target + ": no such folder");
  }
  disc::DiscProject project;
  if (std::string why = AddVideos(dvd.videos, &project); !why.empty()) return Fail(kCommand, why);

  tools::DeployTranscoder();
  job.workParent = tools::GetWorkFolder(paths::DataFolder());
  if (job.workParent.empty()) return Fail(kCommand, "no volume with room for the working files");
  job.tools = tools::DvdToolsBeside(paths::ProgramFolder(), paths::DataFolder());

  StagedBar bar;
  job.onStage = [&bar](tools::VideoDiscStage stage) { bar.Enter(stage); };
  job.progress = [&bar](void*, int32_t percent) { return bar.Show(percent); };
  // Percent is taken from the sectors written, 100 on completion and 0 for any other step, so
  // start 0, last written 500 and 1000 sectors give 50. Returns 1 to go on and 0 once cancelled.
  job.window = [&bar](mastering::WriteAction action, const disc::WriteProgress& p) -> intptr_t {
    int32_t percent = action == mastering::WriteAction::kCompleted ? 100 : 0;
    if (action == mastering::WriteAction::kWritingData && p.sectorCount > 0)
      percent = static_cast<int32_t>((int64_t{p.lastWrittenLba} - p.startLba) * 100 / p.sectorCount);
    return bar.Show(percent) == 0 ? 1 : 0;
  };

  tools::VideoDiscOutcome outcome;
  tools::RunVideoDiscJob(project, job, &outcome);
  bar.EndLine();
  // Both cancel codes are treated alike.
  if (outcome.status == kCancelled || outcome.status == mastering::kRequestCancelled)
    return Cancelled(kCommand, "cancelled; nothing was left behind");
  if (outcome.status != 0) return Fail(kCommand, outcome.error);
  // When the job produced a result path it is printed to stdout; otherwise only a note goes to
  // stderr.
  if (!outcome.resultPath.empty()) std::printf("%s\n", outcome.resultPath.c_str());
  else std::fprintf(stderr, "ziduvo-cli dvd: %zu videos burned as a DVD\n", dvd.videos.size());
  return kExitSuccess;
}

CommandRegistration registration{
    {kCommand, kUsage, "make a playable NTSC video DVD of videos: burned, as an ISO image, or as a DVD folder", Dvd}};

}  // namespace
}  // namespace ziduvo::cli
