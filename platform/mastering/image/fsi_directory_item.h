#pragma once
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/status.h"
#include "platform/mastering/image/file_source.h"

namespace ziduvo::mastering {

// One folder of the image tree. Names are UTF-8 as the user sees them; each file system
// derives its own names from them when the image is laid out. Within a folder a name is
// unique: a second item of the same name is refused with kFsiDuplicateName. Once a result
// image has been made from the tree it is read-only: additions return kFsiReadOnly.
class FsiDirectoryItem {
 public:
  // Kept small: a tree may hold hundreds of thousands.
  struct File {
    std::string name;
    uint64_t size = 0;
    timespec modified{};
    std::unique_ptr<std::string> sourcePath;  // null: the folder's source path + "/" + name
  };

  explicit FsiDirectoryItem(std::string name, timespec modified = {});
  FsiDirectoryItem(const FsiDirectoryItem&) = delete;
  FsiDirectoryItem& operator=(const FsiDirectoryItem&) = delete;

  // Adds a file under `name`. 0; kFsiInvalidName; kFsiDuplicateName; kFsiReadOnly.
  HRESULT AddFile(std::string_view name, const FileSource& source);

  // Adds an empty folder, or returns the folder of that name already here (so trees merge).
  // `*folder` receives it. 0; kFsiInvalidName; kFsiDuplicateName when a file has the name.
  HRESULT AddDirectory(std::string_view name, FsiDirectoryItem** folder, timespec modified = {});

  // Adds everything below the folder `sourcePath`; with `includeBaseDirectory` the folder
  // itself becomes a folder here, otherwise its contents land directly in this folder.
  // Symbolic links are followed, except to a folder above (a loop); special files are skipped.
  // Stops at the first failure (unreadable folder or file, duplicate name) and returns it;
  // what was added stays.
  HRESULT AddTree(const std::string& sourcePath, bool includeBaseDirectory);

  const std::string& Name() const { return name_; }
  const timespec& Modified() const { return modified_; }
  const std::deque<File>& Files() const { return files_; }
  const std::vector<std::unique_ptr<FsiDirectoryItem>>& Directories() const { return directories_; }

  // Where a file's bytes are read from.
  std::string SourcePathOf(const File& file) const;

  // Files and folders at and below this folder (the folder itself not counted).
  uint64_t FileCount() const;
  uint64_t DirectoryCount() const;

  // Makes this folder and everything below it read-only.
  void Freeze();

 private:
  using FolderId = std::pair<uint64_t, uint64_t>;  // device, inode
  HRESULT AddTreeContents(const std::string& sourcePath, std::vector<FolderId>& ancestors);
  HRESULT CheckNewName(std::string_view name);
  HRESULT AddEntry(std::string_view name, const FileSource& source, bool hasSourcePath);

  std::string name_;
  timespec modified_{};
  bool frozen_ = false;
  std::string sourcePath_;  // the folder AddTree read this folder's files from
  std::deque<File> files_;  // a deque: names stay put for `names_`
  std::vector<std::unique_ptr<FsiDirectoryItem>> directories_;
  // Names of files and folders for the duplicate check, built when first needed: a folder
  // filled from one source folder has unique names already.
  std::unordered_set<std::string_view> names_;
  bool namesIndexed_ = true;
};

}  // namespace ziduvo::mastering
