#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/paths.h"
#include "app/status.h"
#include "cli/command.h"
#include "tools/deploy_transcoder.h"
#include "tools/dvd_to_video.h"
#include "tools/work_folder.h"

namespace ziduvo::cli {
namespace {

constexpr const char* kUsage = "--to mp4|mkv|avi|mov -o FOLDER SOURCE";

std::atomic<bool> interrupted{false};

void OnInterrupt(int) { interrupted = true; }

int Fail(const std::string& reason, int code = 1) {
  std::fprintf(stderr, "ziduvo-cli convert: %s\n", reason.c_str());
  return code;
}

struct ConvertOptions {
  std::string format;  // upper case
  std::string outputFolder;
  std::string source;
};

std::string ParseArguments(const std::vector<std::string>& args, ConvertOptions* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--to" || arg == "-o") {
      if (i + 1 >= args.size()) return arg + " needs a value";
      std::string value = args[++i];
      if (arg == "-o") {
        options->outputFolder = value;
        continue;
      }
      std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::toupper(c); });
      if (value != "MP4" && value != "MKV" && value != "AVI" && value != "MOV") return "--to takes mp4, mkv, avi or mov";
      options->format = value;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else if (options->source.empty()) {
      options->source = arg;
    } else {
      return "give one source";
    }
  }
  if (options->format.empty()) return "--to is required";
  if (options->outputFolder.empty()) return "-o FOLDER is required";
  if (options->source.empty()) return "no source given (an ISO image or a DVD folder)";
  return "";
}

const char* StageName(tools::ConversionStage stage) {
  switch (stage) {
    case tools::ConversionStage::kExtracting: return "Extracting";
    case tools::ConversionStage::kProbing: return "Reading";
    case tools::ConversionStage::kConverting: return "Converting";
  }
  return "";
}

// A bar with percent and time left on stderr, redrawn when either changes; quiet off a terminal.
class ProgressBar {
 public:
  ProgressBar() : shown_(isatty(STDERR_FILENO) != 0) {}

  void Stage(tools::ConversionStage stage) {
    stage_ = StageName(stage);
    last_ = -1;
    if (shown_) std::fprintf(stderr, "\n");
  }

  int32_t Update(int32_t percent, int64_t secondsLeft) {
    if (interrupted) return kCancelled;
    if (!shown_ || (percent == last_ && secondsLeft == lastLeft_)) return 0;
    last_ = percent;
    lastLeft_ = secondsLeft;
    char bar[31];
    int filled = percent * 30 / 100;
    for (int i = 0; i < 30; ++i) bar[i] = i < filled ? '#' : '-';
    bar[30] = 0;
    if (secondsLeft >= 0)
      std::fprintf(stderr, "\r%-10s [%s] %3d%%  %lld:%02lld left ", stage_, bar, percent,
                   static_cast<long long>(secondsLeft / 60), static_cast<long long>(secondsLeft % 60));
    else
      std::fprintf(stderr, "\r%-10s [%s] %3d%%             ", stage_, bar, percent);
    return 0;
  }

  void End() {
    if (shown_) std::fprintf(stderr, "\n");
  }

 private:
  bool shown_;
  const char* stage_ = "";
  int32_t last_ = -1;
  int64_t lastLeft_ = -1;
};

int Convert(const std::vector<std::string>& args) {
  ConvertOptions options;
  if (std::string error = ParseArguments(args, &options); !error.empty())
    return Fail(error + "\nusage: ziduvo-cli convert " + kUsage, 2);
  std::error_code ec;
  std::string outputFolder = std::filesystem::absolute(options.outputFolder, ec).string();
  if (ec || !std::filesystem::is_directory(outputFolder, ec)) return Fail(options.outputFolder + ": no such folder");
  struct stat st {};
  if (::stat(options.source.c_str(), &st) != 0) return Fail(options.source + ": " + std::strerror(errno));

  tools::DeployTranscoder();
  ProgressBar bar;
  tools::DvdConversion job;
  job.videoFormat = options.format;
  job.outputFolder = outputFolder;
  job.tools = tools::ToolsBeside(paths::ProgramFolder(), paths::DataFolder());
  job.progress = [&bar](void*, int32_t percent, int64_t secondsLeft) { return bar.Update(percent, secondsLeft); };
  job.onStage = [&bar](tools::ConversionStage stage) { bar.Stage(stage); };

  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  tools::ConversionOutcome outcome;
  if (S_ISDIR(st.st_mode)) {
    tools::ConvertDvdFolder(job, options.source, &outcome);
  } else {
    const std::string& workFolder = tools::GetWorkFolder(paths::DataFolder());
    if (workFolder.empty()) return Fail("no volume with room for the extracted image");
    tools::ConvertDvdImage(job, options.source, workFolder, &outcome);
  }
  bar.End();
  if (outcome.status == kCancelled) return Fail("cancelled; no video written", 130);
  if (outcome.status != 0) return Fail(outcome.error);
  std::printf("%s\n", outcome.outputPath.c_str());
  return 0;
}

CommandRegistration registration{
    {"convert", kUsage, "convert the video of a DVD folder or ISO image into one H.264 + AAC file", Convert}};

}  // namespace
}  // namespace ziduvo::cli
