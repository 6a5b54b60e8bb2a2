#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "disc/disc_project.h"

namespace ziduvo::ui {
class List;
class ListElement;
}  // namespace ziduvo::ui

// The rows of the compilation list and the items they own. Each row mirrors one item of the
// disc project (matched by path) and shows the size that item added to the total, so the total
// always equals the sum of the rows' sizes.
namespace ziduvo {

class Compilation {
 public:
  // One item per chosen path, in order: a folder with size 0 (counted later), a file with its
  // size. Paths that do not exist are left out and listed in `missing`.
  static std::vector<disc::ProjectItem> MakeBatch(const std::vector<std::string>& paths,
                                                  std::vector<std::string>* missing);

  // Appends a row for every item of `batch` whose `added` flag is set, in batch order; returns
  // the bytes of those rows.
  uint64_t AppendRows(ui::List& list, const std::vector<disc::ProjectItem>& batch, const std::vector<bool>& added);
  // Removes the selected rows and their project items; returns the bytes they held.
  uint64_t RemoveSelected(ui::List& list, disc::DiscProject& project);
  // Removes every row and its project item; returns the bytes they held.
  uint64_t RemoveAll(ui::List& list, disc::DiscProject& project);

  // The item a row owns, or null for a row that is not one of ours.
  const disc::ProjectItem* ItemOf(const ui::ListElement& row) const;

 private:
  std::unordered_map<uintptr_t, std::unique_ptr<disc::ProjectItem>> items_;
};

// The row showing `item`: name (with the desktop's icon of its type), folder, size, type and
// last-write time; user data the full path.
std::unique_ptr<ui::ListElement> MakeCompilationRow(const disc::ProjectItem& item, int rowHeight);

}  // namespace ziduvo
