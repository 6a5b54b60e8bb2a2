/*
 * Builds the byte-backup page's tree of disks and their regions. AddDisk records each disk row's
 * node in diskNodes_ under the disk's stable id, and AddVolume finds its parent through that map,
 * so a disk's row must be added before its volume rows. Each volume row keeps its own copy of the
 * VolumeInfo it shows, and its tag points at that copy. RemoveDisk and RemoveAllRows update the
 * map together with the list, so DiskNode never returns a removed node.
 */
#include "imaging/disk_list_ui.h"

#include "base/format.h"

namespace ziduvo::imaging {
namespace {

std::string Wrapped(const std::string& text) { return "{f 5}" + text + "{/f}"; }

}  // namespace

std::string CDiskListUI::DiskText(const std::string& diskWord, int32_t diskNumber, bool removable) {
  const char* icon = removable ? "removable_drive.png" : "physical_drive.png";
  // The number shown is one higher than the disk number: disk 0 with the word "Disk" reads "Disk
  // 1".
  return std::string("{f 5}{x 5}{i ") + icon + " 1 0}{x 2}" + diskWord + " " + std::to_string(diskNumber + 1) + "{/f}";
}

// Rows carry no drive letter here: each is named by its running number and label.
std::string CDiskListUI::VolumeNameText(const VolumeInfo& row) {
  return "{f 5}{x 2}" + std::to_string(row.number) + ":\\ " + row.label + "{/f}";
}

ui::TreeListNode* CDiskListUI::AddDisk(const VolumeInfo& row, const std::string& diskWord, bool removable) {
  auto element = std::make_unique<DiskListRow>();
  element->isDisk = true;
  element->diskId = row.diskId;
  element->diskNumber = row.diskNumber;
  // A disk row's tag is its disk number, not a pointer, unlike the tag of a volume row.
  element->SetTag(static_cast<uintptr_t>(row.diskNumber));
  element->SetFixedHeight(kRowHeight);
  element->SetColumnText(0, DiskText(diskWord, row.diskNumber, removable));
  element->SetColumnText(1, "");
  element->SetColumnText(2, "");
  ui::TreeListNode* node = AddNode(std::move(element));
  // Adding a disk whose id is already listed replaces the node that the map holds for it.
  diskNodes_[row.diskId] = node;
  return node;
}

DiskListRow* CDiskListUI::AddVolume(const VolumeInfo& row, bool removable) {
  ui::TreeListNode* disk = DiskNode(row.diskId);
  // With no disk row for this id, nothing is added and null is returned.
  if (!disk) return nullptr;
  auto element = std::make_unique<DiskListRow>();
  DiskListRow* added = element.get();
  element->diskId = row.diskId;
  element->diskNumber = row.diskNumber;
  element->volume = row;
  // The address is taken through `added` because `element` is moved into AddNode below.
  element->SetTag(reinterpret_cast<uintptr_t>(&added->volume));
  element->SetFixedHeight(kRowHeight);
  const std::string image = removable ? "file='drive_usb.png' dest='28,0,50,24'" : "file='drive.png' dest='28,0,50,24'";
  element->SetColumnImage(0, image, image);
  element->SetColumnText(0, VolumeNameText(row));
  element->SetColumnText(1, Wrapped(row.fileSystem));
  // A used size of zero shows as a plain "0" instead of going through FormatSize.
  element->SetColumnText(2, Wrapped(row.usedBytes == 0 ? "0" : FormatSize(static_cast<int64_t>(row.usedBytes))));
  element->SetColumnText(3, Wrapped(FormatSize(static_cast<int64_t>(row.freeBytes))));
  element->SetColumnText(4, Wrapped(FormatSize(static_cast<int64_t>(row.totalBytes))));
  AddNode(std::move(element), disk);
  return added;
}

ui::TreeListNode* CDiskListUI::DiskNode(const std::string& diskId) const {
  auto it = diskNodes_.find(diskId);
  return it == diskNodes_.end() ? nullptr : it->second;
}

void CDiskListUI::RemoveDisk(const std::string& diskId) {
  auto it = diskNodes_.find(diskId);
  if (it == diskNodes_.end()) return;
  ui::ListImageTextNode* row = it->second->element;
  // The map entry is erased before the row is removed, so the map never holds a node whose row is
  // gone.
  diskNodes_.erase(it);
  RemoveRow(row);
}

void CDiskListUI::RemoveAllRows() {
  // The map is cleared first because every node it points at goes away with the rows.
  diskNodes_.clear();
  TreeList::RemoveAllRows();
}

DiskListRow* CDiskListUI::DiskRowAt(int index) const { return dynamic_cast<DiskListRow*>(RowAt(index)); }

void CDiskListUI::ToggleExpanded(int index) {
  DiskListRow* row = DiskRowAt(index);
  // Only rows with child nodes fold or unfold; volume rows, disks without regions and other rows
  // are ignored.
  if (!row || !row->Node() || row->Node()->children.empty()) return;
  SetExpanded(row->Node(), !row->Node()->expanded);
}

}  // namespace ziduvo::imaging
