#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "imaging/volume_info.h"
#include "ui/tree_list.h"

// The byte-backup page's list: one row per disk, with its partitions, unallocated stretches or
// raw-disk row beneath it. Each volume row keeps its own copy of the row it shows, so a refresh
// that removes rows never leaves the page holding a freed one.
namespace ziduvo::imaging {

// One row of the disk list. A disk row's tag is its disk number; a volume row's tag points at
// the copy it holds.
class DiskListRow : public ui::ListImageTextNode {
 public:
  bool isDisk = false;
  std::string diskId;  // stable across refreshes, unlike the disk number
  int32_t diskNumber = -1;
  VolumeInfo volume;   // volume rows only
};

class CDiskListUI : public ui::TreeList {
 public:
  static constexpr int kRowHeight = 30;

  std::string_view ClassName() const override { return "DiskListUI"; }

  // Adds the disk row of `row`'s disk, titled with `diskWord` ("Disk", "Removable Disk") and
  // the disk number + 1; returns its node.
  ui::TreeListNode* AddDisk(const VolumeInfo& row, const std::string& diskWord, bool removable);
  // Adds `row` under its disk's row (which must exist); returns the row control.
  DiskListRow* AddVolume(const VolumeInfo& row, bool removable);
  // The disk row's node of a disk, by its stable id; null when it is not listed.
  ui::TreeListNode* DiskNode(const std::string& diskId) const;
  // Removes a disk row with all its volume rows.
  void RemoveDisk(const std::string& diskId);
  void RemoveAllRows() override;
  // The row at `index` as the list's own type; null for another kind of row.
  DiskListRow* DiskRowAt(int index) const;
  // A double click on a disk row folds or unfolds it.
  void ToggleExpanded(int index);

  // The texts a row shows, column by column, with their markup.
  static std::string DiskText(const std::string& diskWord, int32_t diskNumber, bool removable);
  static std::string VolumeNameText(const VolumeInfo& row);

 private:
  std::map<std::string, ui::TreeListNode*> diskNodes_;
};

}  // namespace ziduvo::imaging
