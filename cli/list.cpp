/*
 * Implements the list command. It stats SOURCE: for a directory it lists one level of the folder
 * on disk, and otherwise it treats SOURCE as an image file and lists one level through the archive
 * tool found beside the program. Both paths fill the same ImageEntries, which are printed to
 * stdout.
 */
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/paths.h"
#include "cli/command.h"
#include "cli/progress.h"
#include "tools/disk_level.h"
#include "tools/image_listing.h"
#include "tools/tool_paths.h"

namespace ziduvo::cli {
namespace {

constexpr const char* kCommand = "list";
constexpr const char* kUsage = "SOURCE [INNER-PATH]";


// One level of an ISO image (through the archive tool) or of a folder on disk, one entry a
// line: "d" or "-", size, time stamp (images only), name, separated by tabs.
int List(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return UsageError(kCommand, "give a source and at most one inner path", kUsage);
  const std::string& source = args[0];
  // INNER-PATH defaults to the root.
  std::string inner = args.size() > 1 ? args[1] : "/";
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) return Fail(kCommand, source + ": " + std::strerror(errno));

  tools::ImageEntries entries;
  if (S_ISDIR(st.st_mode)) {
    // A root of "/" or "\\" maps to SOURCE itself; any other inner path is appended after a slash,
    // so "VIDEO_TS/" gives SOURCE/VIDEO_TS/.
    std::string folder = source + "/" + (inner == "/" || inner == "\\" ? "" : inner);
    if (!tools::ListDiskLevel(folder, &entries)) return Fail(kCommand, folder + ": " + std::strerror(errno));
  } else {
    tools::ImageListing listing(paths::DataFolder());
    std::string archiveTool = tools::ToolsBeside(paths::ProgramFolder(), paths::DataFolder()).archiveTool;
    std::string error;
    if (listing.ListImageLevel(archiveTool, inner, source, &entries, &error) != 0) return Fail(kCommand, error);
  }
  for (const tools::ImageEntry& entry : entries) {
    // The size is cast to long long so that it matches %lld whatever the field's own type is.
    std::printf("%s\t%lld\t%s\t%s\n", entry.isDirectory ? "d" : "-", static_cast<long long>(entry.size),
                entry.dateTime.c_str(), entry.name.c_str());
  }
  return kExitSuccess;
}

CommandRegistration registration{
    {kCommand, kUsage, "list one folder level of an ISO image or a DVD folder (\"/\", \"VIDEO_TS/\", ...)", List}};

}  // namespace
}  // namespace ziduvo::cli
