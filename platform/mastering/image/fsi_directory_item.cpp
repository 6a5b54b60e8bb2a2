#include "platform/mastering/image/fsi_directory_item.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/mastering/image/fsi_types.h"

namespace ziduvo::mastering {
namespace {

bool IsValidName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// The names in a folder, sorted so that images of the same tree come out the same.
HRESULT ListFolder(const std::string& path, std::vector<std::string>* names) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return HresultFromErrno(errno);
  while (dirent* entry = ::readdir(folder)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names->emplace_back(name);
  }
  ::closedir(folder);
  std::sort(names->begin(), names->end());
  return 0;
}

}  // namespace

FsiDirectoryItem::FsiDirectoryItem(std::string name, timespec modified)
    : name_(std::move(name)), modified_(modified) {}

bool FsiDirectoryItem::HasName(std::string_view name) const { return names_.count(std::string(name)) != 0; }

HRESULT FsiDirectoryItem::AddFile(std::string_view name, const FileSource& source) {
  if (!IsValidName(name)) return kFsiInvalidName;
  if (HasName(name)) return kFsiDuplicateName;
  files_.push_back(File{std::string(name), source});
  names_.emplace(name);
  return 0;
}

HRESULT FsiDirectoryItem::AddDirectory(std::string_view name, FsiDirectoryItem** folder, timespec modified) {
  if (!IsValidName(name)) return kFsiInvalidName;
  if (HasName(name)) {
    for (auto& existing : directories_) {
      if (existing->name_ == name) {
        *folder = existing.get();
        return 0;
      }
    }
    return kFsiDuplicateName;
  }
  directories_.push_back(std::make_unique<FsiDirectoryItem>(std::string(name), modified));
  names_.emplace(name);
  *folder = directories_.back().get();
  return 0;
}

HRESULT FsiDirectoryItem::AddTree(const std::string& sourcePath, bool includeBaseDirectory) {
  struct stat status {};
  if (::stat(sourcePath.c_str(), &status) != 0) return HresultFromErrno(errno);
  if (!S_ISDIR(status.st_mode)) return kFsiNotDirectory;
  std::vector<FolderId> ancestors{{status.st_dev, status.st_ino}};
  if (!includeBaseDirectory) return AddTreeContents(sourcePath, ancestors);
  std::string trimmed = sourcePath;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  std::string name = trimmed.substr(trimmed.find_last_of('/') + 1);
  FsiDirectoryItem* folder = nullptr;
  if (HRESULT result = AddDirectory(name, &folder, status.st_mtim); result != 0) return result;
  return folder->AddTreeContents(sourcePath, ancestors);
}

HRESULT FsiDirectoryItem::AddTreeContents(const std::string& sourcePath, std::vector<FolderId>& ancestors) {
  std::vector<std::string> names;
  if (HRESULT result = ListFolder(sourcePath, &names); result != 0) return result;
  std::string prefix = sourcePath.back() == '/' ? sourcePath : sourcePath + "/";
  for (const std::string& name : names) {
    std::string path = prefix + name;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return HresultFromErrno(errno);
    HRESULT result = 0;
    if (S_ISDIR(status.st_mode)) {
      // A link back to a folder above would make the tree endless: such links are left out.
      FolderId id{status.st_dev, status.st_ino};
      if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end()) continue;
      FsiDirectoryItem* folder = nullptr;
      result = AddDirectory(name, &folder, status.st_mtim);
      ancestors.push_back(id);
      if (result == 0) result = folder->AddTreeContents(path, ancestors);
      ancestors.pop_back();
    } else if (S_ISREG(status.st_mode)) {
      // Checking access rather than opening keeps a walk of many small files quick.
      if (::access(path.c_str(), R_OK) != 0) return HresultFromErrno(errno);
      result = AddFile(name, FileSource{path, static_cast<uint64_t>(status.st_size), status.st_mtim});
    }
    if (result != 0) return result;
  }
  return 0;
}

uint64_t FsiDirectoryItem::FileCount() const {
  uint64_t count = files_.size();
  for (const auto& folder : directories_) count += folder->FileCount();
  return count;
}

uint64_t FsiDirectoryItem::DirectoryCount() const {
  uint64_t count = directories_.size();
  for (const auto& folder : directories_) count += folder->DirectoryCount();
  return count;
}

}  // namespace ziduvo::mastering
