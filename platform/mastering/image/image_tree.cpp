/*
 * Flattens the source folder tree into breadth-first arrays of folders and files, each folder
 * holding index ranges of its children. From these it derives a folder's entry names for each file
 * system and the order in which file bytes are laid out. Every name list comes back in one order,
 * sub-folders before files, so position k means the same entry in all of them. Files of VIDEO_TS
 * folders are placed first, sorted by DvdVideoOrderKey.
 */
#include "platform/mastering/image/image_tree.h"

#include <algorithm>
#include <cctype>

#include "platform/mastering/image/file_names.h"

namespace ziduvo::mastering {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps bytes above 127 valid input for std::toupper.
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string DvdVideoOrderKey(std::string_view name) {
  std::string upper = Upper(name);
  if (upper == "VIDEO_TS.IFO") return "0";
  if (upper == "VIDEO_TS.VOB") return "1";
  if (upper == "VIDEO_TS.BUP") return "2";
  // VTS_nn_k.EXT: by title set, then IFO, VOBs by k, BUP.
  if (upper.size() == 12 && upper.compare(0, 4, "VTS_") == 0 && upper[6] == '_' && upper[8] == '.') {
    std::string title = upper.substr(4, 2);
    std::string extension = upper.substr(9);
    char part = upper[7];
    if (extension == "IFO") return "3" + title + "0";
    // Keys compare as strings: "VTS_01_0.IFO" gives "3010", VOB parts 0 and 1 give "30110" and
    // "30111", the BUP "3012", so a title set reads IFO, VOBs by part, then BUP.
    if (extension == "VOB") return "3" + title + "1" + part;
    if (extension == "BUP") return "3" + title + "2";
  }
  return "4" + upper;
}

ImageTree::ImageTree(const FsiDirectoryItem& root, timespec created) : created_(created) {
  // Sized once: growing by doubling would leave up to half of each list unused.
  directories_.reserve(root.DirectoryCount() + 1);
  files_.reserve(root.FileCount());
  directories_.push_back(TreeDirectory{&root, 0, 0, 0, 0, 0, false});
  // Breadth-first: the queue is the directory list itself.
  for (uint32_t index = 0; index < directories_.size(); ++index) {
    const FsiDirectoryItem* item = directories_[index].item;
    // This folder's children are appended just below, so their first indexes are the current list
    // sizes.
    directories_[index].firstDirectory = uint32_t(directories_.size());
    directories_[index].directoryCount = uint32_t(item->Directories().size());
    directories_[index].firstFile = uint32_t(files_.size());
    directories_[index].fileCount = uint32_t(item->Files().size());
    for (const auto& folder : item->Directories()) {
      directories_.push_back(TreeDirectory{folder.get(), index, 0, 0, 0, 0, Upper(folder->Name()) == "VIDEO_TS"});
    }
    for (const auto& file : item->Files()) files_.push_back(TreeFile{&file, index, 0});
  }
}

std::string ImageTree::SourcePath(const TreeFile& file) const {
  return directories_[file.directory].item->SourcePathOf(*file.item);
}

const timespec& ImageTree::Modified(uint32_t directory) const {
  const timespec& modified = directories_[directory].item->Modified();
  // An all-zero time means the folder has none; the image's creation time stands in.
  return modified.tv_sec == 0 && modified.tv_nsec == 0 ? created_ : modified;
}

std::vector<std::string_view> ImageTree::UserNames(uint32_t directory) const {
  const TreeDirectory& folder = directories_[directory];
  std::vector<std::string_view> out;
  out.reserve(folder.directoryCount + folder.fileCount);
  for (const auto& sub : folder.item->Directories()) out.push_back(sub->Name());
  for (const auto& file : folder.item->Files()) out.push_back(file.name);
  return out;
}

std::vector<std::string> ImageTree::IsoNames(uint32_t directory) const {
  const uint32_t folders = directories_[directory].directoryCount;
  std::vector<std::string> out;
  // UserNames lists folders first, so out.size() < folders tells IsoName whether the entry being
  // converted is a folder.
  for (std::string_view name : UserNames(directory)) out.push_back(names::IsoName(name, out.size() < folders));
  names::MakeUnique(out, [](const std::string&) { return names::kIsoMaxLength; }, '_');
  return out;
}

std::vector<std::u16string> ImageTree::JolietNames(uint32_t directory) const {
  std::vector<std::u16string> out;
  for (std::string_view name : UserNames(directory)) out.push_back(names::JolietName(name));
  names::MakeUnique(out, [](const std::u16string&) { return names::kJolietMaxLength; }, '~');
  return out;
}

std::vector<std::u16string> ImageTree::UdfNames(uint32_t directory) const {
  std::vector<std::u16string> out;
  for (std::string_view name : UserNames(directory)) out.push_back(names::UdfName(name));
  // UDF's length limit is asked per name rather than being one constant.
  names::MakeUnique(out, [](const std::u16string& name) { return names::UdfMaxLength(name); }, '~');
  return out;
}

std::vector<uint32_t> ImageTree::DataOrder() const {
  std::vector<uint32_t> order;
  order.reserve(files_.size());
  for (const TreeDirectory& directory : directories_) {
    if (!directory.isVideoTs) continue;
    std::vector<std::pair<std::string, uint32_t>> keyed;
    for (uint32_t file = directory.firstFile; file < directory.firstFile + directory.fileCount; ++file) {
      keyed.emplace_back(DvdVideoOrderKey(files_[file].item->name), file);
    }
    // Sorting pairs breaks equal keys by file index, so the order is the same on every run.
    std::sort(keyed.begin(), keyed.end());
    for (const auto& entry : keyed) order.push_back(entry.second);
  }
  // Each file index lies in exactly one folder's range, so every file appears once across the two
  // passes.
  for (const TreeDirectory& directory : directories_) {
    if (directory.isVideoTs) continue;
    for (uint32_t file = directory.firstFile; file < directory.firstFile + directory.fileCount; ++file) {
      order.push_back(file);
    }
  }
  return order;
}

}  // namespace ziduvo::mastering
