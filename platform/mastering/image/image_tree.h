#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mastering/image/fsi_directory_item.h"

namespace ziduvo::mastering {

// A file of the laid-out image: where it sits in the composed tree and its one data extent.
struct TreeFile {
  const FsiDirectoryItem::File* item = nullptr;
  uint32_t directory = 0;
  uint64_t dataBlock = 0;  // first block of the bytes, shared by every file system
};

struct TreeDirectory {
  const FsiDirectoryItem* item = nullptr;
  uint32_t parent = 0;  // the root is its own parent
  uint32_t firstDirectory = 0;  // sub-folders: [firstDirectory, firstDirectory + directoryCount)
  uint32_t directoryCount = 0;
  uint32_t firstFile = 0;  // files: [firstFile, firstFile + fileCount)
  uint32_t fileCount = 0;
  bool isVideoTs = false;  // "VIDEO_TS": its files go first, in DVD-Video order
};

// The composed tree numbered breadth-first (directory 0 is the root), so that each folder's
// sub-folders and files are consecutive. It points into the FsiDirectoryItem tree, which
// must stay unchanged while the image is read. File-system names are not stored: a folder's
// names are worked out, unique within it, whenever its records are made.
class ImageTree {
 public:
  // Folders made without a time (the root of an image of single files, folders added by
  // name) are dated `created`, the time the image is made.
  ImageTree(const FsiDirectoryItem& root, timespec created);

  const std::vector<TreeDirectory>& Directories() const { return directories_; }
  const std::vector<TreeFile>& Files() const { return files_; }
  std::vector<TreeFile>& MutableFiles() { return files_; }

  std::string SourcePath(const TreeFile& file) const;
  const timespec& Modified(uint32_t directory) const;

  // The names of a folder's entries (its sub-folders, then its files) in each file system:
  // ISO 9660 ("STEM.EXT"), Joliet and UDF (UCS-2).
  std::vector<std::string> IsoNames(uint32_t directory) const;
  std::vector<std::u16string> JolietNames(uint32_t directory) const;
  std::vector<std::u16string> UdfNames(uint32_t directory) const;

  // Files in the order their bytes are written: VIDEO_TS folders first, then the rest
  // breadth-first, each folder's files in the order they were added.
  std::vector<uint32_t> DataOrder() const;

 private:
  std::vector<std::string_view> UserNames(uint32_t directory) const;

  std::vector<TreeDirectory> directories_;
  std::vector<TreeFile> files_;
  timespec created_{};
};

// The place of a file name in the order DVD players read a VIDEO_TS folder: VIDEO_TS.IFO,
// .VOB, .BUP, then per title set VTS_nn_0.IFO, its VOBs, VTS_nn_0.BUP; other names last.
std::string DvdVideoOrderKey(std::string_view name);

}  // namespace ziduvo::mastering
