/*
 * Installs a runnable transcoder. It copies the shipped launcher to a ".part" file beside the
 * target, overwrites its first two bytes with "#!", and sets mode 0755. It then renames the file
 * over the target. If any step after the copy fails, the partial file is removed and the old
 * target stays in place.
 */
#include "tools/deploy_transcoder.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/paths.h"

namespace ziduvo::tools {

namespace fs = std::filesystem;

std::string DeployedTranscoderPath() { return paths::DataFolder() + "tool.exe"; }

void DeployTranscoder() {
  const std::string source = paths::ProgramFolder() + "tool";
  const std::string target = DeployedTranscoderPath();
  const std::string partial = target + ".part";
  if (!paths::CreatePathLevels(paths::DataFolder())) return;
  std::error_code ec;
  // The overwrite option replaces a ".part" file left behind by an earlier run.
  fs::copy_file(source, partial, fs::copy_options::overwrite_existing, ec);
  if (ec) return;
  bool ok = false;
  {
    // Opening for both reading and writing keeps the rest of the file. An output-only stream would
    // truncate it.
    std::fstream file(partial, std::ios::in | std::ios::out | std::ios::binary);
    ok = file && file.seekp(0) && file.write("#!", 2) && file.flush();
  }
  fs::permissions(partial, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec, ec);
  // A running transcoder keeps reading the old file; the new one takes its name at once.
  if (!ok || ec || std::rename(partial.c_str(), target.c_str()) != 0) fs::remove(partial, ec);
}

}  // namespace ziduvo::tools
