/*
 * Parses a mountinfo-format file into MountEntry records and answers two lookups over them. The
 * first finds which mount holds a device, matched by "major:minor" and, failing that, by resolved
 * source path. The second finds which mount holds a file path: it walks up to an existing folder
 * and picks the longest matching mount point. Paths are compared after canonical resolution, so a
 * symbolic link meets its target.
 */
#include "platform/storage/mount_table.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ziduvo::storage {
namespace {

// mountinfo escapes space, tab, newline and backslash as \ooo.
std::string UnescapeOctal(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape is a backslash and three octal digits, so "\040" becomes a space; any other
    // backslash is copied as it is.
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string digits = text.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A match must end on a folder boundary: "/mnt/a" holds "/mnt/a" and "/mnt/a/b" but not "/mnt/ab",
// and "/" holds everything.
bool IsPathPrefix(const std::string& prefix, const std::string& path) {
  if (prefix == "/") return true;
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  return path.size() == prefix.size() || path[prefix.size()] == '/';
}

// A path that cannot be resolved, for example one that does not exist, is returned as it was
// given.
std::string Resolved(const std::string& path) {
  std::error_code error;
  auto resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

}  // namespace

std::vector<MountEntry> ReadMountTable(const std::string& mountInfoPath) {
  std::vector<MountEntry> mounts;
  std::ifstream in(mountInfoPath);
  std::string line;
  while (std::getline(in, line)) {
    // id parent major:minor root mount-point options [optional...] - fstype source super-options
    std::istringstream fields(line);
    std::string id, parent, devNumber, root, mountPoint, options, field;
    if (!(fields >> id >> parent >> devNumber >> root >> mountPoint >> options)) continue;
    // Skips the optional fields, whose count varies, up to the "-" separator; a line without one
    // is dropped just below.
    while (fields >> field && field != "-") {
    }
    MountEntry entry;
    if (field != "-" || !(fields >> entry.fsType)) continue;
    // The source may be absent, in which case it stays empty.
    fields >> entry.source;
    entry.devNumber = devNumber;
    entry.mountPoint = UnescapeOctal(mountPoint);
    entry.source = UnescapeOctal(entry.source);
    mounts.push_back(std::move(entry));
  }
  return mounts;
}

std::optional<MountEntry> FindMountOfDevice(const std::vector<MountEntry>& mounts,
                                            const std::string& devNumber,
                                            const std::string& devicePath) {
  // The device number is exact, so it is tried first; the source path helps only when the file
  // system names a device node.
  if (!devNumber.empty()) {
    for (const MountEntry& m : mounts)
      if (m.devNumber == devNumber) return m;
  }
  if (devicePath.empty()) return std::nullopt;
  const std::string device = Resolved(devicePath);
  for (const MountEntry& m : mounts)
    if (!m.source.empty() && m.source[0] == '/' && Resolved(m.source) == device) return m;
  return std::nullopt;
}

std::string NearestExistingFolder(const std::string& path) {
  std::error_code error;
  // Starts at the parent, so for "/media/stick/new.img" the first candidate is "/media/stick"; the
  // path itself is never a candidate.
  std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
  if (error) return "";
  while (!folder.empty()) {
    if (std::filesystem::is_directory(folder, error)) return Resolved(folder.string());
    // Stops once the root has been checked, because the parent of the root is the root again.
    if (folder == folder.root_path()) break;
    folder = folder.parent_path();
  }
  return "";
}

std::optional<MountEntry> FindMountHoldingPath(const std::vector<MountEntry>& mounts,
                                               const std::string& path) {
  const std::string folder = NearestExistingFolder(path);
  if (folder.empty()) return std::nullopt;
  const MountEntry* best = nullptr;
  for (const MountEntry& m : mounts) {
    // Later mounts hide earlier ones on the same mount point, hence >=.
    if (IsPathPrefix(m.mountPoint, folder) &&
        (!best || m.mountPoint.size() >= best->mountPoint.size()))
      best = &m;
  }
  if (!best) return std::nullopt;
  return *best;
}

}  // namespace ziduvo::storage
