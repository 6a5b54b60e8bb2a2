#include "platform/mastering/image/image_tree.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "platform/mastering/image/file_names.h"

namespace ziduvo::mastering {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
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
    if (extension == "VOB") return "3" + title + "1" + part;
    if (extension == "BUP") return "3" + title + "2";
  }
  return "4" + upper;
}

ImageTree::ImageTree(const FsiDirectoryItem& root, timespec rootModified) {
  Flatten(root, rootModified);
  for (TreeDirectory& directory : directories_) SettleNames(directory);
  userNames_ = {};
}

void ImageTree::Flatten(const FsiDirectoryItem& root, timespec rootModified) {
  std::vector<std::string> fileNames;
  std::deque<std::pair<const FsiDirectoryItem*, uint32_t>> queue{{&root, 0}};
  directories_.push_back(TreeDirectory{rootModified, 0, {}, {}, {}, {}, {}, false});
  userNames_.push_back("");
  while (!queue.empty()) {
    auto [item, index] = queue.front();
    queue.pop_front();
    for (const auto& folder : item->Directories()) {
      auto child = static_cast<uint32_t>(directories_.size());
      TreeDirectory entry;
      entry.modified = folder->Modified();
      entry.parent = index;
      entry.isVideoTs = Upper(folder->Name()) == "VIDEO_TS";
      directories_.push_back(std::move(entry));
      directories_[index].directories.push_back(child);
      userNames_.push_back(folder->Name());
      queue.emplace_back(folder.get(), child);
    }
    for (const auto& file : item->Files()) {
      directories_[index].files.push_back(static_cast<uint32_t>(files_.size()));
      files_.push_back(TreeFile{file.source, index, {}, {}, {}, 0});
      fileNames.push_back(file.name);
    }
  }
  userNames_.insert(userNames_.end(), std::make_move_iterator(fileNames.begin()),
                    std::make_move_iterator(fileNames.end()));
}

// Names of one folder's entries in each file system, made unique among themselves.
void ImageTree::SettleNames(TreeDirectory& directory) {
  const size_t fileNameBase = directories_.size();
  std::vector<std::string> iso;
  std::vector<std::u16string> joliet;
  std::vector<std::u16string> udf;
  auto add = [&](const std::string& name, bool isDirectory) {
    iso.push_back(names::IsoName(name, isDirectory));
    joliet.push_back(names::JolietName(name));
    udf.push_back(names::UdfName(name));
  };
  for (uint32_t child : directory.directories) add(userNames_[child], true);
  for (uint32_t file : directory.files) add(userNames_[fileNameBase + file], false);

  names::MakeUnique(iso, [](const std::string&) { return names::kIsoMaxLength; }, '_');
  names::MakeUnique(joliet, [](const std::u16string&) { return names::kJolietMaxLength; }, '~');
  names::MakeUnique(udf, [](const std::u16string& name) { return names::UdfMaxLength(name); }, '~');

  size_t k = 0;
  for (uint32_t child : directory.directories) {
    TreeDirectory& entry = directories_[child];
    entry.isoName = std::move(iso[k]);
    entry.jolietName = std::move(joliet[k]);
    entry.udfName = std::move(udf[k]);
    ++k;
  }
  for (uint32_t file : directory.files) {
    TreeFile& entry = files_[file];
    entry.isoName = std::move(iso[k]);
    entry.jolietName = std::move(joliet[k]);
    entry.udfName = std::move(udf[k]);
    ++k;
  }
}

std::vector<uint32_t> ImageTree::DataOrder() const {
  std::vector<uint32_t> order;
  order.reserve(files_.size());
  for (const TreeDirectory& directory : directories_) {
    if (!directory.isVideoTs) continue;
    std::vector<std::pair<std::string, uint32_t>> keyed;
    for (uint32_t file : directory.files) keyed.emplace_back(DvdVideoOrderKey(names::EncodeUtf8(files_[file].udfName)), file);
    std::sort(keyed.begin(), keyed.end());
    for (const auto& entry : keyed) order.push_back(entry.second);
  }
  for (const TreeDirectory& directory : directories_) {
    if (directory.isVideoTs) continue;
    order.insert(order.end(), directory.files.begin(), directory.files.end());
  }
  return order;
}

}  // namespace ziduvo::mastering
