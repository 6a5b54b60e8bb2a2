/*
 * Picks and creates one working folder per run. It uses the data folder's volume when that has
 * enough free space, else the writable disk or network mount with the most free space.
 * WritableVolumes reads the mount table and measures each mount, FreeBytesFor measures the data
 * folder's volume, ChooseWorkFolder decides, and GetWorkFolder does this once and caches the
 * result.
 */
#include "tools/work_folder.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "base/paths.h"

namespace ziduvo::tools {

namespace {

constexpr const char* kWorkFolderName = ".Tarnwell_tmp_backup/";

// Mount points in /proc/self/mountinfo escape blanks and the like as octal "\040".
std::string Unescape(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      // Three octal digits make one byte, so "\040" becomes a blank.
      text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

bool IsWorkVolume(const std::string& type, const std::string& source) {
  static const std::set<std::string> kNetwork = {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs"};
  // Only mounts whose source is a /dev device, or whose type is one of these network file systems,
  // count.
  return source.rfind("/dev/", 0) == 0 || kNetwork.count(type) != 0;
}

}  // namespace

std::string ChooseWorkFolder(const std::string& dataFolder, std::optional<uint64_t> dataFolderFree,
                             const std::vector<VolumeSpace>& volumes) {
  // Strictly more than kWorkFolderMinimumFree is needed. An unknown free size or an empty data
  // folder falls through to the volume list.
  if (dataFolderFree && *dataFolderFree > kWorkFolderMinimumFree && !dataFolder.empty())
    return dataFolder + kWorkFolderName;
  const VolumeSpace* best = nullptr;
  for (const VolumeSpace& volume : volumes)
    if (volume.freeBytes > 0 && (!best || volume.freeBytes > best->freeBytes)) best = &volume;
  return best ? best->root + kWorkFolderName : std::string();
}

std::optional<uint64_t> FreeBytesFor(const std::string& path) {
  std::string probe = path;
  struct statvfs st {};
  while (::statvfs(probe.c_str(), &st) != 0) {
    // A path that does not exist yet is measured at its parent: "/a/b/c/" becomes "/a/b/", then
    // "/a/", then "/". A failure at "/" gives no value.
    size_t slash = probe.find_last_of('/', probe.size() > 1 ? probe.size() - 2 : 0);
    if (probe.size() <= 1 || slash == std::string::npos) return std::nullopt;
    probe.resize(slash + 1);
  }
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

std::vector<VolumeSpace> WritableVolumes() {
  std::vector<VolumeSpace> volumes;
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line;
  while (std::getline(mounts, line)) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint, options, field;
    fields >> id >> parent >> device >> root >> mountPoint >> options;
    // Skips the optional fields up to the "-" separator, after which the type and source follow.
    while (fields >> field && field != "-") {
    }
    std::string type, source;
    fields >> type >> source;
    mountPoint = Unescape(mountPoint);
    if (!IsWorkVolume(type, source) || ::access(mountPoint.c_str(), W_OK) != 0) continue;
    struct statvfs st {};
    if (::statvfs(mountPoint.c_str(), &st) != 0) continue;
    // The trailing slash lets the root and the folder name be joined directly.
    if (mountPoint.back() != '/') mountPoint += '/';
    volumes.push_back({mountPoint, static_cast<uint64_t>(st.f_bavail) * st.f_frsize});
  }
  return volumes;
}

const std::string& GetWorkFolder(const std::string& dataFolder) {
  // This is a function-local static, so the first call's dataFolder decides and later calls get
  // the same string whatever they pass.
  static const std::string folder = [&dataFolder] {
    std::string chosen = ChooseWorkFolder(dataFolder, FreeBytesFor(dataFolder), WritableVolumes());
    if (chosen.empty() || !paths::CreatePathLevels(chosen)) return std::string();
    return chosen;
  }();
  return folder;
}

}  // namespace ziduvo::tools
