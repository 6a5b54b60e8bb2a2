/*
 * Implements the convert sub-command, which turns the video of a DVD folder or ISO image into one
 * file of the chosen container format. Convert checks the arguments, the output folder and the
 * source, deploys the transcoder, and builds a DvdConversion job. That job's progress callback
 * feeds the terminal bar, and its stage callback ends the bar's line and prints the stage name. A
 * folder source is converted directly, and any other source is treated as an image and converted
 * through a work folder. On success the output path is printed to stdout.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/status.h"
#include "cli/command.h"
#include "cli/progress.h"
#include "tools/deploy_transcoder.h"
#include "tools/dvd_to_video.h"
#include "tools/work_folder.h"

namespace ziduvo::cli {
namespace {

constexpr const char* kCommand = "convert";
constexpr const char* kUsage = "--to mp4|mkv|avi|mov -o FOLDER SOURCE";

struct ConvertOptions {
  std::string format;  // upper case
  std::string outputFolder;
  std::string source;
};

// Returns an empty string on success, or otherwise the reason for a usage error. The format is
// upper-cased before the check, so "mp4" and "Mp4" both give "MP4", and a lone "-" counts as the
// source rather than an option.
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

// The trailing return covers any value outside the three named stages.
const char* StageName(tools::ConversionStage stage) {
  switch (stage) {
    case tools::ConversionStage::kExtracting: return "extracting the image";
    case tools::ConversionStage::kProbing: return "reading the video's length";
    case tools::ConversionStage::kConverting: return "converting";
  }
  return "";
}

int Convert(const std::vector<std::string>& args) {
  ConvertOptions options;
  if (std::string error = ParseArguments(args, &options); !error.empty()) return UsageError(kCommand, error, kUsage);
  std::error_code ec;
  std::string outputFolder = std::filesystem::absolute(options.outputFolder, ec).string();
  if (ec || !std::filesystem::is_directory(outputFolder, ec)) return Fail(kCommand, options.outputFolder + ": no such folder");
  struct stat st {};
  // stat confirms that the source exists and, further down, tells a folder from a file; on failure
  // errno supplies the reason.
  if (::stat(options.source.c_str(), &st) != 0) return Fail(kCommand, options.source + ": " + std::strerror(errno));

  tools::DeployTranscoder();
  CommandProgress progress;
  // Stage names are printed only when stderr is a terminal, but the bar's line is still ended at
  // every stage change.
  const bool onTerminal = ::isatty(STDERR_FILENO) == 1;
  tools::DvdConversion job;
  job.videoFormat = options.format;
  job.outputFolder = outputFolder;
  job.tools = tools::ToolsBeside(paths::ProgramFolder(), paths::DataFolder());
  // Returns kCancelled once cancellation is requested, and otherwise shows the bar with
  // secondsLeft narrowed to int.
  job.progress = [&progress](void*, int32_t percent, int64_t secondsLeft) {
    if (CommandProgress::CancelRequested()) return kCancelled;
    progress.Show(percent, static_cast<int>(secondsLeft));
    return 0;
  };
  job.onStage = [&progress, onTerminal](tools::ConversionStage stage) {
    progress.EndLine();
    if (onTerminal) std::fprintf(stderr, "%s\n", StageName(stage));
  };

  tools::ConversionOutcome outcome;
  if (S_ISDIR(st.st_mode)) {
    tools::ConvertDvdFolder(job, options.source, &outcome);
  } else {
    // An image has to be extracted into a work folder first, and an empty result means no volume
    // has room for it.
    const std::string& workFolder = tools::GetWorkFolder(paths::DataFolder());
    if (workFolder.empty()) return Fail(kCommand, "no volume with room for the extracted image");
    tools::ConvertDvdImage(job, options.source, workFolder, &outcome);
  }
  progress.EndLine();
  // Checked before other statuses, so a cancel exits through Cancelled rather than Fail.
  if (outcome.status == kCancelled) return Cancelled(kCommand, "cancelled; no video written");
  if (outcome.status != 0) return Fail(kCommand, outcome.error);
  std::printf("%s\n", outcome.outputPath.c_str());
  return kExitSuccess;
}

CommandRegistration registration{
    {kCommand, kUsage, "convert the video of a DVD folder or ISO image into one H.264 + AAC file", Convert}};

}  // namespace
}  // namespace ziduvo::cli
