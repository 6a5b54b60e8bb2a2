/*
 * Turns chosen paths into project items and keeps the list rows showing them. MakeBatch stats each
 * path into an item. AppendRows adds a row for every item flagged in `added` and keeps an owned
 * copy in items_, keyed by the copy's address, which is also the row's tag. ItemOf and both
 * removal methods find items through that tag. The removal methods return the bytes to subtract
 * and drop the matching project items by path.
 */
#include "mainwnd/compilation.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <unordered_set>

#include "base/format.h"
#include "ui/list.h"
#include "ui/system_icons.h"

namespace ziduvo {

namespace {

std::string LastComponent(const std::string& path) {
  // Both '/' and '\' count as separators. For example, "/home/a/b.txt" gives "b.txt" here and
  // "/home/a/" from FolderPart.
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TypeText(const disc::ProjectItem& item) {
  if (item.isFolder) return "Folder";
  std::string name = LastComponent(item.path);
  size_t dot = name.find_last_of('.');
  // The type is the extension with its dot, such as ".txt". A name without a dot has no type text.
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string TimeText(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  std::tm local{};
  // If stat or the time conversion fails, the column stays empty.
  if (!localtime_r(&status.st_mtime, &local)) return {};
  char text[64];
  // The year, month and day are not zero-padded; the time fields always have two digits.
  std::snprintf(text, sizeof text, "%d-%d-%d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace

std::vector<disc::ProjectItem> Compilation::MakeBatch(const std::vector<std::string>& paths,
                                                      std::vector<std::string>* missing) {
  std::vector<disc::ProjectItem> batch;
  for (const std::string& path : paths) {
    struct stat status {};
    // Empty or unreadable paths go to `missing`, when it is given, and are skipped. So the batch
    // can be shorter than `paths`, and its indexes need not match.
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
      if (missing) missing->push_back(path);
      continue;
    }
    bool folder = S_ISDIR(status.st_mode);
    // Folders count as 0 bytes; only files carry their size.
    batch.push_back({folder ? 1 : 0, folder ? 0 : static_cast<uint64_t>(status.st_size), path});
  }
  return batch;
}

std::unique_ptr<ui::ListElement> MakeCompilationRow(const disc::ProjectItem& item, int rowHeight) {
  auto row = std::make_unique<ui::ListElement>();
  row->SetColumnText(0, LastComponent(item.path));
  row->SetColumnImage(0, ui::SystemIconImage(item.path, item.isFolder != 0, rowHeight));
  row->SetColumnText(1, FolderPart(item.path));
  row->SetColumnText(2, FormatSize(static_cast<int64_t>(item.sizeBytes)));
  row->SetColumnText(3, TypeText(item));
  row->SetColumnText(4, TimeText(item.path));
  row->SetUserData(item.path);
  return row;
}

uint64_t Compilation::AppendRows(ui::List& list, const std::vector<disc::ProjectItem>& batch,
                                 const std::vector<bool>& added) {
  list.SetAttribute("itemshowhtml", "false");  // file names show as they are, never as markup
  uint64_t bytes = 0;
  // added[i] decides batch[i], and the walk stops at the shorter of the two vectors.
  for (size_t i = 0; i < batch.size() && i < added.size(); ++i) {
    if (!added[i]) continue;
    auto item = std::make_unique<disc::ProjectItem>(batch[i]);
    std::unique_ptr<ui::ListElement> row = MakeCompilationRow(*item, list.DefaultRowHeight());
    // The tag is the heap address of the owned copy, so it stays unique while items_ holds that
    // copy.
    auto tag = reinterpret_cast<uintptr_t>(item.get());
    row->SetTag(tag);
    bytes += item->sizeBytes;
    items_[tag] = std::move(item);
    list.AddRow(std::move(row));
  }
  return bytes;
}

const disc::ProjectItem* Compilation::ItemOf(const ui::ListElement& row) const {
  auto found = items_.find(row.Tag());
  return found == items_.end() ? nullptr : found->second.get();
}

// Each removed row takes its own project item (by path) and the size it added.
uint64_t Compilation::RemoveSelected(ui::List& list, disc::DiscProject& project) {
  uint64_t bytes = 0;
  std::unordered_set<std::string> paths;
  // The index advances only past unselected rows, because removing a row shifts the next one into
  // its place.
  for (int i = 0; i < list.RowCount();) {
    ui::ListElement* row = list.RowAt(i);
    if (!row->IsSelected()) {
      ++i;
      continue;
    }
    auto found = items_.find(row->Tag());
    if (found != items_.end()) {
      bytes += found->second->sizeBytes;
      paths.insert(found->second->path);
      items_.erase(found);
    }
    // The tag is cleared before removal, so the row no longer refers to the freed item.
    row->SetTag(0);
    list.RemoveRow(row);  // the walk stays at the same index
  }
  // Each path is erased from the set at its first match, so one removed path removes exactly one
  // project item with that path.
  std::erase_if(project.items, [&](const disc::ProjectItem& item) { return paths.erase(item.path) > 0; });
  return bytes;
}

uint64_t Compilation::RemoveAll(ui::List& list, disc::DiscProject& project) {
  uint64_t bytes = 0;
  std::unordered_set<std::string> paths;
  for (int i = 0; i < list.RowCount(); ++i) {
    // Rows whose tag is not in items_ add no bytes and no path.
    auto found = items_.find(list.RowAt(i)->Tag());
    if (found == items_.end()) continue;
    bytes += found->second->sizeBytes;
    paths.insert(found->second->path);
    items_.erase(found);
  }
  // All rows go only after their sizes and paths have been collected.
  list.RemoveAllRows();
  std::erase_if(project.items, [&](const disc::ProjectItem& item) { return paths.erase(item.path) > 0; });
  return bytes;
}

}  // namespace ziduvo
