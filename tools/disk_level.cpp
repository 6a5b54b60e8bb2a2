/*
 * Lists one folder on disk into ImageEntries. It uses readdir for the names and stat on each full
 * path to tell folders from files and to read file sizes.
 */
#include "tools/disk_level.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace ziduvo::tools {

bool ListDiskLevel(const std::string& folderPath, ImageEntries* entries) {
  // The deleter closes the folder on every return path.
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(folderPath.c_str()), ::closedir);
  if (!folder) return false;
  std::string base = folderPath.empty() || folderPath.back() == '/' ? folderPath : folderPath + "/";
  while (const dirent* found = ::readdir(folder.get())) {
    std::string_view name = found->d_name;
    // Skips ".", ".." and every other name that starts with a dot.
    if (name.empty() || name[0] == '.') continue;
    struct stat st {};
    // A name that stat cannot read is still listed, as a file of size 0.
    bool known = ::stat((base + found->d_name).c_str(), &st) == 0;
    ImageEntry entry;
    entry.isDirectory = known && S_ISDIR(st.st_mode) ? 1 : 0;
    entry.size = known && !entry.isDirectory ? static_cast<int64_t>(st.st_size) : 0;
    entry.name = EntryName(name);
    entries->push_back(std::move(entry));
  }
  return true;
}

}  // namespace ziduvo::tools
