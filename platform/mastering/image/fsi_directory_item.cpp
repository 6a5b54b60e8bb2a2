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

HRESULT FsiDirectoryItem::CheckNewName(std::string_view name) {
  if (frozen_) return kFsiReadOnly;
  if (!IsValidName(name)) return kFsiInvalidName;
  if (!namesIndexed_) {
    for (const File& file : files_) names_.insert(file.name);
    for (const auto& folder : directories_) names_.insert(folder->name_);
    namesIndexed_ = true;
  }
  if (names_.count(name) != 0) return kFsiDuplicateName;
  return 0;
}

HRESULT FsiDirectoryItem::AddFile(std::string_view name, const FileSource& source) {
  if (HRESULT result = CheckNewName(name); result != 0) return result;
  return AddEntry(name, source, true);
}

HRESULT FsiDirectoryItem::AddEntry(std::string_view name, const FileSource& source, bool hasSourcePath) {
  files_.push_back(File{std::string(name), source.size, source.modified,
                        hasSourcePath ? std::make_unique<std::string>(source.path) : nullptr});
  if (namesIndexed_) names_.insert(files_.back().name);
  return 0;
}

HRESULT FsiDirectoryItem::AddDirectory(std::string_view name, FsiDirectoryItem** folder, timespec modified) {
  for (auto& existing : directories_) {
    if (existing->name_ == name) {
      *folder = existing.get();
      return frozen_ ? kFsiReadOnly : 0;
    }
  }
  if (HRESULT result = CheckNewName(name); result != 0) return result;
  directories_.push_back(std::make_unique<FsiDirectoryItem>(std::string(name), modified));
  if (namesIndexed_) names_.insert(directories_.back()->name_);
  *folder = directories_.back().get();
  return 0;
}

HRESULT FsiDirectoryItem::AddTree(const std::string& sourcePath, bool includeBaseDirectory) {
  if (frozen_) return kFsiReadOnly;
  struct stat status {};
  if (::stat(sourcePath.c_str(), &status) != 0) return HresultFromErrno(errno);
  if (!S_ISDIR(status.st_mode)) return kFsiNotDirectory;
  std::string trimmed = sourcePath;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  std::vector<FolderId> ancestors{{status.st_dev, status.st_ino}};
  if (!includeBaseDirectory) return AddTreeContents(trimmed, ancestors);
  std::string name = trimmed.substr(trimmed.find_last_of('/') + 1);
  FsiDirectoryItem* folder = nullptr;
  if (HRESULT result = AddDirectory(name, &folder, status.st_mtim); result != 0) return result;
  return folder->AddTreeContents(trimmed, ancestors);
}

HRESULT FsiDirectoryItem::AddTreeContents(const std::string& sourcePath, std::vector<FolderId>& ancestors) {
  std::vector<std::string> names;
  if (HRESULT result = ListFolder(sourcePath, &names); result != 0) return result;
  // Files of one folder read from one source folder keep only their names; a folder merged
  // from a second source keeps full paths for the second one's files.
  bool ownSource = sourcePath_.empty() || sourcePath_ == sourcePath;
  if (ownSource) sourcePath_ = sourcePath;
  // Names read from one folder into an empty one need no duplicate check.
  bool fresh = files_.empty() && directories_.empty() && !frozen_;
  if (fresh) {
    names_.clear();
    namesIndexed_ = false;
  }
  std::string prefix = sourcePath == "/" ? sourcePath : sourcePath + "/";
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
      if (fresh) {
        directories_.push_back(std::make_unique<FsiDirectoryItem>(name, status.st_mtim));
        folder = directories_.back().get();
      } else {
        result = AddDirectory(name, &folder, status.st_mtim);
      }
      ancestors.push_back(id);
      if (result == 0) result = folder->AddTreeContents(path, ancestors);
      ancestors.pop_back();
    } else if (S_ISREG(status.st_mode)) {
      // Checking access rather than opening keeps a walk of many small files quick.
      if (::access(path.c_str(), R_OK) != 0) return HresultFromErrno(errno);
      FileSource source{path, static_cast<uint64_t>(status.st_size), status.st_mtim};
      result = fresh ? AddEntry(name, source, !ownSource) : CheckNewName(name);
      if (!fresh && result == 0) result = AddEntry(name, source, !ownSource);
    }
    if (result != 0) return result;
  }
  return 0;
}

std::string FsiDirectoryItem::SourcePathOf(const File& file) const {
  if (file.sourcePath) return *file.sourcePath;
  return (sourcePath_ == "/" ? sourcePath_ : sourcePath_ + "/") + file.name;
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

void FsiDirectoryItem::Freeze() {
  frozen_ = true;
  for (auto& folder : directories_) folder->Freeze();
}

}  // namespace ziduvo::mastering
