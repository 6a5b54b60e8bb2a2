#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/status.h"
#include "cli/command.h"
#include "disc/project_image.h"
#include "platform/mastering/image/fsi_types.h"

namespace ziduvo::cli {
namespace {

constexpr const char* kUsage =
    "[--fs iso9660,joliet,udf] [--volume NAME] -o OUT.iso FOLDER | --flat [--fs ...] [--volume NAME] -o OUT.iso FILE...";

std::atomic<bool> interrupted{false};

void OnInterrupt(int) { interrupted = true; }

struct IsoOptions {
  uint32_t fileSystems = mastering::kFsiIso9660 | mastering::kFsiJoliet;
  std::string volume = "CreateIso";
  std::string output;
  bool flat = false;
  std::vector<std::string> inputs;
};

int Fail(const std::string& reason) {
  std::fprintf(stderr, "ziduvo-cli iso: %s\n", reason.c_str());
  return 1;
}

std::optional<uint32_t> ParseFileSystems(const std::string& list) {
  uint32_t bits = 0;
  std::stringstream parts(list);
  std::string name;
  while (std::getline(parts, name, ',')) {
    if (name == "iso9660") bits |= mastering::kFsiIso9660;
    else if (name == "joliet") bits |= mastering::kFsiJoliet;
    else if (name == "udf") bits |= mastering::kFsiUdf;
    else return std::nullopt;
  }
  if (bits == 0) return std::nullopt;
  return bits;
}

// Returns an error text, empty when the arguments are good.
std::string ParseArguments(const std::vector<std::string>& args, IsoOptions* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool hasValue = i + 1 < args.size();
    if (arg == "--flat") {
      options->flat = true;
    } else if (arg == "--fs" || arg == "--volume" || arg == "-o") {
      if (!hasValue) return arg + " needs a value";
      const std::string& value = args[++i];
      if (arg == "-o") {
        options->output = value;
      } else if (arg == "--volume") {
        options->volume = value;
      } else if (auto bits = ParseFileSystems(value)) {
        options->fileSystems = *bits;
      } else {
        return "--fs takes a comma-separated list of iso9660, joliet, udf";
      }
    } else if (arg == "--") {
      options->inputs.insert(options->inputs.end(), args.begin() + long(i) + 1, args.end());
      break;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else {
      options->inputs.push_back(arg);
    }
  }
  if (options->output.empty()) return "-o OUT.iso is required";
  if (options->inputs.empty()) return options->flat ? "no files given" : "no folder given";
  if (!options->flat && options->inputs.size() != 1) return "give one folder (or --flat with files)";
  return "";
}

// A bar with percent and time left, redrawn on stderr when the percent changes.
class ProgressBar {
 public:
  ProgressBar() : shown_(isatty(STDERR_FILENO) != 0), start_(std::chrono::steady_clock::now()) {}

  int32_t Update(int32_t percent) {
    if (interrupted) return kCancelled;
    if (!shown_ || percent == last_) return 0;
    last_ = percent;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    long left = percent > 0 ? long(elapsed * (100 - percent) / percent) : 0;
    char bar[31];
    int filled = percent * 30 / 100;
    for (int i = 0; i < 30; ++i) bar[i] = i < filled ? '#' : '-';
    bar[30] = 0;
    std::fprintf(stderr, "\r[%s] %3d%%  %ld:%02ld left ", bar, percent, left / 60, left % 60);
    if (percent == 100) std::fprintf(stderr, "\n");
    return 0;
  }

 private:
  bool shown_;
  int32_t last_ = -1;
  std::chrono::steady_clock::time_point start_;
};

int MakeIso(const std::vector<std::string>& args) {
  IsoOptions options;
  if (std::string error = ParseArguments(args, &options); !error.empty()) {
    return Fail(error + "\nusage: ziduvo-cli iso " + kUsage);
  }
  disc::ImageRequest request{options.fileSystems, options.volume, 12};
  std::unique_ptr<mastering::ImageStream> image;
  std::string failedPath;
  std::vector<mastering::SkippedSource> skipped;
  HRESULT built = options.flat ? disc::BuildFlatImage(options.inputs, request, &image, &failedPath)
                               : disc::BuildFolderImage(options.inputs[0], false, request, &image, &skipped);
  for (const mastering::SkippedSource& left : skipped) {
    std::fprintf(stderr, "ziduvo-cli iso: left out %s: %s\n", left.path.c_str(), left.reason.c_str());
  }
  if (built != 0) {
    std::string where = options.flat ? failedPath : options.inputs[0];
    return Fail(where + ": " + disc::DescribeFailure(built));
  }

  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  // Written under a temporary name and renamed when complete, so that an image file by the
  // output's name is always a whole one.
  std::string partial = options.output + ".part";
  ProgressBar bar;
  std::string error;
  int32_t copied = disc::CopyImageToFile(
      *image, partial, [&bar](void*, int32_t percent) { return bar.Update(percent); }, nullptr, &error);
  if (copied == 0 && std::rename(partial.c_str(), options.output.c_str()) != 0) {
    error = options.output + ": " + std::strerror(errno);
    copied = mastering::kEFail;
  }
  if (copied != 0) {
    std::remove(partial.c_str());
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\n");
    if (copied == kCancelled) return Fail("cancelled; no image written");
    return Fail(error.empty() ? disc::DescribeFailure(copied) : error);
  }
  return 0;
}

CommandRegistration registration{{"iso", kUsage,
                                  "make an ISO image file of a folder's contents, or of files flat in the root",
                                  MakeIso}};

}  // namespace
}  // namespace ziduvo::cli
