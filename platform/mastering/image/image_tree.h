#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/mastering/image/file_source.h"
#include "platform/mastering/image/fsi_directory_item.h"

namespace ziduvo::mastering {

// A file of the laid-out image, with its name in each file system and its one data extent.
struct TreeFile {
  FileSource source;
  uint32_t directory = 0;
  std::string isoName;  // "STEM.EXT" or "STEM"
  std::u16string jolietName;
  std::u16string udfName;
  uint64_t dataBlock = 0;  // first block of the bytes, shared by every file system
};

struct TreeDirectory {
  timespec modified{};
  uint32_t parent = 0;  // the root is its own parent
  std::vector<uint32_t> directories;
  std::vector<uint32_t> files;
  std::string isoName;
  std::u16string jolietName;
  std::u16string udfName;
  bool isVideoTs = false;  // "VIDEO_TS": its files go first, in DVD-Video order
};

// The composed tree, flattened breadth-first (directory 0 is the root), with names settled
// for each file system: within a folder every file system's names are unique.
class ImageTree {
 public:
  ImageTree(const FsiDirectoryItem& root, timespec rootModified);

  const std::vector<TreeDirectory>& Directories() const { return directories_; }
  const std::vector<TreeFile>& Files() const { return files_; }
  std::vector<TreeFile>& MutableFiles() { return files_; }

  // Files in the order their bytes are written: VIDEO_TS folders first, then the rest
  // breadth-first, each folder's files in name order.
  std::vector<uint32_t> DataOrder() const;

 private:
  void Flatten(const FsiDirectoryItem& root, timespec rootModified);
  void SettleNames(TreeDirectory& directory);

  std::vector<TreeDirectory> directories_;
  std::vector<TreeFile> files_;
  std::vector<std::string> userNames_;  // of directories then files, freed after naming
};

// The place of a file name in the order DVD players read a VIDEO_TS folder: VIDEO_TS.IFO,
// .VOB, .BUP, then per title set VTS_nn_0.IFO, its VOBs, VTS_nn_0.BUP; other names last.
std::string DvdVideoOrderKey(std::string_view name);

}  // namespace ziduvo::mastering
