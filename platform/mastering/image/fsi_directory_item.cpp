/*
 * Builds the folder tree an image is made from, by single additions or by walking a source folder.
 * AddTree opens the folder for AddTreeContents, which lists it and lets AddEntries stat each entry
 * relative to the open folder. AddEntries recurses into subfolders while a stack of device and
 * inode pairs catches link loops. Names are checked against a lazily built index, and Freeze ends
 * all additions.
 */
#include "platform/mastering/image/fsi_directory_item.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/mastering/image/fsi_types.h"

namespace ziduvo::mastering {
namespace {

// Only the rules of a POSIX path component are checked; any other bytes are allowed.
bool IsValidName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// The names in an open folder, sorted so that images of the same tree come out the same.
HRESULT ListFolder(DIR* folder, std::vector<std::string>* names) {
  // readdir returns null both at the end and on an error, so only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  while (dirent* entry = ::readdir(folder)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names->emplace_back(name);
  }
  if (errno != 0) return HresultFromErrno(errno);
  std::sort(names->begin(), names->end());
  return 0;
}

// Why a link that cannot be followed is left out; null when `error` is a real failure.
const char* BrokenLinkReason(int folder, const char* name, int error) {
  struct stat link {};
  // Only ENOENT or ELOOP from the followed stat, on an entry that is itself a symbolic link,
  // counts as a broken link; any other case is a real failure.
  if ((error != ENOENT && error != ELOOP) || ::fstatat(folder, name, &link, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISLNK(link.st_mode)) {
    return nullptr;
  }
  return error == ENOENT ? "link to nothing" : "link that loops";
}

}  // namespace

FsiDirectoryItem::FsiDirectoryItem(std::string name, timespec modified)
    : name_(std::move(name)), modified_(modified) {}

HRESULT FsiDirectoryItem::CheckNewName(std::string_view name) {
  if (frozen_) return kFsiReadOnly;
  if (!IsValidName(name)) return kFsiInvalidName;
  // The index holds string_views into the stored names, which the deque of files and the owned
  // folders keep in place.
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
    // A folder already here is returned even after Freeze, with kFsiReadOnly. A file of that name
    // falls through to CheckNewName and is refused as a duplicate.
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

HRESULT FsiDirectoryItem::AddTree(const std::string& sourcePath, bool includeBaseDirectory,
                                  std::vector<SkippedSource>* skipped) {
  if (frozen_) return kFsiReadOnly;
  struct stat status {};
  if (::stat(sourcePath.c_str(), &status) != 0) return HresultFromErrno(errno);
  if (!S_ISDIR(status.st_mode)) return kFsiNotDirectory;
  int folderFd = ::open(sourcePath.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (folderFd < 0) return HresultFromErrno(errno);
  std::string trimmed = sourcePath;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  // The walk starts with the source folder's own identity, so a link back to it is caught too.
  Walk walk{{{status.st_dev, status.st_ino}}, skipped};
  if (!includeBaseDirectory) {
    // Only an unset (zero) time is replaced.
    if (modified_.tv_sec == 0 && modified_.tv_nsec == 0) modified_ = status.st_mtim;
    return AddTreeContents(folderFd, trimmed, walk);
  }
  std::string name = trimmed.substr(trimmed.find_last_of('/') + 1);
  FsiDirectoryItem* folder = nullptr;
  if (HRESULT result = AddDirectory(name, &folder, status.st_mtim); result != 0) {
    ::close(folderFd);
    return result;
  }
  return folder->AddTreeContents(folderFd, trimmed, walk);
}

// Entries are looked at relative to the open folder, so that a walk of many small files does
// not resolve every full path again.
HRESULT FsiDirectoryItem::AddTreeContents(int folderFd, const std::string& sourcePath, Walk& walk) {
  // On success the DIR owns the descriptor and closedir closes it; on failure it is closed here,
  // with errno saved first.
  DIR* listing = ::fdopendir(folderFd);
  if (listing == nullptr) {
    int error = errno;
    ::close(folderFd);
    return HresultFromErrno(error);
  }
  std::vector<std::string> names;
  HRESULT result = ListFolder(listing, &names);
  if (result == 0) result = AddEntries(::dirfd(listing), sourcePath, names, walk);
  ::closedir(listing);
  return result;
}

HRESULT FsiDirectoryItem::AddEntries(int folderFd, const std::string& sourcePath, const std::vector<std::string>& names,
                                     Walk& walk) {
  // Files of one folder read from one source folder keep only their names; a folder merged
  // from a second source keeps full paths for the second one's files.
  bool ownSource = sourcePath_.empty() || sourcePath_ == sourcePath;
  // Example: a folder filled from "/a" and then merged from "/b" keeps "/a" as its source, and
  // each file from "/b" stores its full path, such as "/b/x".
  if (ownSource) sourcePath_ = sourcePath;
  // Names read from one folder into an empty one need no duplicate check.
  bool fresh = files_.empty() && directories_.empty() && !frozen_;
  if (fresh) {
    // The index is dropped and rebuilt by the next CheckNewName, so the names added below need not
    // be inserted one by one.
    names_.clear();
    namesIndexed_ = false;
  }
  std::string prefix = sourcePath == "/" ? sourcePath : sourcePath + "/";
  auto skip = [&](const std::string& name, const char* reason) {
    if (walk.skipped != nullptr) walk.skipped->push_back({prefix + name, reason});
  };
  for (const std::string& name : names) {
    struct stat status {};
    // Flag 0 follows symbolic links, so a link is added as what it points to.
    if (::fstatat(folderFd, name.c_str(), &status, 0) != 0) {
      int error = errno;
      if (const char* reason = BrokenLinkReason(folderFd, name.c_str(), error)) {
        skip(name, reason);
        continue;
      }
      return HresultFromErrno(error);
    }
    HRESULT result = 0;
    if (S_ISDIR(status.st_mode)) {
      FolderId id{status.st_dev, status.st_ino};
      // A folder matching an ancestor's device and inode would make the walk endless.
      if (std::find(walk.ancestors.begin(), walk.ancestors.end(), id) != walk.ancestors.end()) {
        skip(name, "link to a folder that contains it");
        continue;
      }
      FsiDirectoryItem* folder = nullptr;
      if (fresh) {
        directories_.push_back(std::make_unique<FsiDirectoryItem>(name, status.st_mtim));
        folder = directories_.back().get();
      } else {
        result = AddDirectory(name, &folder, status.st_mtim);
      }
      if (result != 0) return result;
      int childFd = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
      if (childFd < 0) return HresultFromErrno(errno);
      walk.ancestors.push_back(id);
      result = folder->AddTreeContents(childFd, prefix + name, walk);
      // The stack holds only the current path, so one folder reached through two siblings is added
      // twice rather than skipped.
      walk.ancestors.pop_back();
    } else if (S_ISREG(status.st_mode)) {
      FileSource source{ownSource ? std::string() : prefix + name, static_cast<uint64_t>(status.st_size),
                        status.st_mtim};
      if (!fresh) result = CheckNewName(name);
      if (result == 0) result = AddEntry(name, source, !ownSource);
    } else {
      const char* kind = SpecialFileKind(status.st_mode);
      skip(name, kind != nullptr ? kind : "special file");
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
