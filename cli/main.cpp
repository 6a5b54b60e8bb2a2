/*
 * Provides the ziduvo-cli entry point and the list of commands it dispatches on. main answers
 * --help, -h and --version before any recorder setup. Otherwise it installs a
 * LibburnRecorderService built from the user's settings, runs the command whose name equals the
 * first argument, and uninstalls the service afterwards.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/settings.h"
#include "cli/command.h"
#include "cli/progress.h"
#include "platform/mastering/recorder/libburn_service.h"

namespace ziduvo::cli {

// Holding the vector as a function-local static builds it on first use, whatever order other
// files' static objects are constructed in.
std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

namespace {

void PrintHelp(std::FILE* out) {
  std::fprintf(out,
               "Usage: ziduvo-cli COMMAND [ARGS...]\n"
               "Scripting front end of Tarnwell MP3 CD Ziduvo.\n\n"
               "Options:\n"
               "  --help       show this help\n"
               "  --version    show the program version\n");
  // The heading is printed only when some command is registered.
  if (!Commands().empty()) std::fprintf(out, "\nCommands:\n");
  for (const Command& c : Commands())
    std::fprintf(out, "  %s %s\n      %s\n", c.name.c_str(), c.usage.c_str(), c.summary.c_str());
}

}  // namespace
}  // namespace ziduvo::cli

int main(int argc, char** argv) {
  using namespace ziduvo::cli;
  // Drops the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintHelp(stderr);
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    PrintHelp(stdout);
    return kExitSuccess;
  }
  if (args[0] == "--version") {
    std::printf("ziduvo-cli %s\n", ZIDUVO_VERSION);
    return kExitSuccess;
  }
  // The recorders: the drives and the image recorders of the user's settings.
  ziduvo::mastering::LibburnRecorderService recorders(ziduvo::Settings::ForUser(), ziduvo::paths::DataFolder());
  ziduvo::mastering::InstallRecorderService(&recorders);
  // Stays kExitUsage when no command matches.
  int status = kExitUsage;
  bool known = false;
  for (const Command& c : Commands()) {
    if (c.name != args[0]) continue;
    known = true;
    // The command sees only the arguments after its name.
    status = c.run({args.begin() + 1, args.end()});
    break;
  }
  // Uninstalled before main returns, because the service is a local object whose life ends with
  // main.
  ziduvo::mastering::InstallRecorderService(nullptr);
  if (!known) std::fprintf(stderr, "ziduvo-cli: unknown command '%s'; try --help\n", args[0].c_str());
  return status;
}
