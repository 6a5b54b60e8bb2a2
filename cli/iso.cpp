/*
 * Implements the iso command: it parses the arguments into IsoOptions, builds an image stream from
 * one folder or from loose files placed flat in the root, and copies that stream to the output
 * file. The copy goes to OUT.iso.part first and is renamed only after it succeeds; a failure or a
 * cancel removes the partial file. A CommandProgress draws the copy's percent, and a Ctrl-C during
 * the copy becomes kCancelled through the copy callback.
 */
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/status.h"
#include "cli/command.h"
#include "cli/progress.h"
#include "disc/project_image.h"
#include "platform/mastering/image/fsi_types.h"

namespace ziduvo::cli {
namespace {

constexpr const char* kUsage =
    "[--fs iso9660,joliet,udf] [--volume NAME] -o OUT.iso FOLDER | --flat [--fs ...] [--volume NAME] -o OUT.iso FILE...";

struct IsoOptions {
  // Used when --fs is not given: ISO 9660 plus Joliet.
  uint32_t fileSystems = mastering::kFsiIso9660 | mastering::kFsiJoliet;
  std::string volume = "CreateIso";
  std::string output;
  bool flat = false;
  std::vector<std::string> inputs;
};

constexpr std::string_view kCommand = "iso";

// Splits on commas and ORs in each known name's bit. Any unknown piece rejects the whole list,
// including an empty piece such as the middle one in "iso9660,,udf". A repeated name only sets its
// bit again. For example, "joliet,udf" gives kFsiJoliet | kFsiUdf.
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
  // An empty list sets no bit and is refused here, so a parsed value always names at least one
  // file system.
  if (bits == 0) return std::nullopt;
  return bits;
}

// Returns an error text, empty when the arguments are good.
std::string ParseArguments(const std::vector<std::string>& args, IsoOptions* options) {
  // Options may come before, between or after the inputs. A later -o, --volume or --fs replaces an
  // earlier one.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool hasValue = i + 1 < args.size();
    if (arg == "--flat") {
      options->flat = true;
    } else if (arg == "--fs" || arg == "--volume" || arg == "-o") {
      if (!hasValue) return arg + " needs a value";
      // Consumes the value so the loop skips it; the value is taken as is, even when it starts
      // with '-'.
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
      // Every argument after "--" is an input, even one that starts with '-'.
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
  // Without --flat exactly one folder is accepted; for example, "-o a.iso x y" stops here.
  if (!options->flat && options->inputs.size() != 1) return "give one folder (or --flat with files)";
  return "";
}

int MakeIso(const std::vector<std::string>& args) {
  IsoOptions options;
  if (std::string error = ParseArguments(args, &options); !error.empty())
    return UsageError(kCommand, error, kUsage);
  disc::ImageRequest request{options.fileSystems, options.volume, mastering::MediaType::kDisk};
  std::unique_ptr<mastering::ImageStream> image;
  std::string failedPath;
  // Only the flat build reports which file failed, so a folder failure names the folder itself.
  HRESULT built = options.flat ? disc::BuildFlatImage(options.inputs, request, &image, &failedPath)
                               : disc::BuildFolderImage(options.inputs[0], false, request, &image);
  if (built != 0) {
    std::string where = options.flat ? failedPath : options.inputs[0];
    return Fail(kCommand, where + ": " + disc::DescribeFailure(built));
  }

  // Written under a temporary name and renamed when complete, so that an image file by the
  // output's name is always a whole one.
  std::string partial = options.output + ".part";
  // The signal handlers of CommandProgress are in place only from here on, for the copy.
  CommandProgress progress;
  std::string error;
  // Called by the copy with each percent; once SIGINT or SIGTERM has set the flag, returning
  // kCancelled asks the copy to stop.
  auto onPercent = [&progress](void*, int32_t percent) {
    if (CommandProgress::CancelRequested()) return kCancelled;
    progress.Show(percent);
    return 0;
  };
  int32_t copied = disc::CopyImageToFile(*image, partial, onPercent, nullptr, &error);
  // The rename is attempted only after a successful copy. If it fails, the system's reason becomes
  // the message and kEFail the code, so the cleanup below still runs.
  if (copied == 0 && std::rename(partial.c_str(), options.output.c_str()) != 0) {
    error = options.output + ": " + std::strerror(errno);
    copied = mastering::kEFail;
  }
  if (copied != 0) {
    // Ends the bar's line so the message that follows starts on its own line.
    std::remove(partial.c_str());
    progress.EndLine();
    if (copied == kCancelled) return Cancelled(kCommand, "cancelled; no image written");
    return Fail(kCommand, error.empty() ? disc::DescribeFailure(copied) : error);
  }
  return kExitSuccess;
}

CommandRegistration registration{{"iso", kUsage,
                                  "make an ISO image file of a folder's contents, or of files flat in the root",
                                  MakeIso}};

}  // namespace
}  // namespace ziduvo::cli
