#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "imaging/create_image_process_wnd.h"
#include "imaging/destination_check.h"
#include "imaging/disk_enumerator.h"
#include "imaging/disk_list_ui.h"
#include "platform/storage/storage_roots.h"
#include "platform/storage/udisks_backup.h"
#include "reports/report_writer.h"

namespace ziduvo::ui {
class WindowImplBase;
}

// The byte-backup page's actions: keeping the disk list current, and copying the chosen disk,
// partition or unallocated stretch into an image file behind the progress window, ending with a
// report. The main window owns the page and hands it what it needs.
namespace ziduvo::imaging {

// Asks where to save an image: starts in `folder` with `name`; empty when the user cancels.
using SavePathPicker = std::function<std::vector<std::string>(const std::string& folder, const std::string& name)>;

struct ByteBackupSetup {
  ui::WindowImplBase* owner = nullptr;  // the main window: owns the boxes, dialogs and the progress window
  Catalogue* catalogue = nullptr;
  CReportWriter* reports = nullptr;     // null: no report is written
  storage::StorageRoots roots;
  SavePathPicker pickSavePath;          // empty: the desktop's save picker with the ".img" filter
  CopierFactory makeCopier;             // empty: the real copier
  // Opens a device the user may not read, with the system's permission; empty: udisks.
  std::function<void(const std::string& devicePath, storage::OpenedForBackup done)> openForBackup;
};

class CByteBackupPage {
 public:
  enum Fill : int { kFromScratch = 0, kAddArrived = 1, kDropRemoved = 2 };

  CByteBackupPage(ByteBackupSetup setup, CDiskListUI* list);

  // Mode 0 rebuilds the list; 1 adds the disks that are not listed yet (and selects the last
  // volume of a new removable disk); 2 drops every disk that lost a row.
  void FillDiskList(int mode);
  // "Create Image": the selection, the save dialog, the destination checks, the copy, the report.
  void OnCreateDiskImage();
  // A double click on a disk row folds it.
  void OnDoubleClick(int index);

  const std::vector<VolumeInfo>& Snapshot() const { return snapshot_; }
  CDiskListUI* List() const { return list_; }

 private:
  // What the user chose, copied out of the list when the button was clicked.
  struct Choice {
    bool wholeDisk = false;
    VolumeInfo row;           // the volume row, or any row of the chosen disk
    std::string displayName;  // the suggested file name without extension
    std::string objectText;   // the report's object line
  };

  std::optional<Choice> ChosenRow() const;
  // The chosen row as a fresh listing has it, with the bytes it copies; nothing when it is gone.
  std::optional<ImageSource> Recheck(const CDiskEnumerator& fresh, const Choice& choice, uint64_t* bytes) const;
  std::vector<std::string> PickSavePath(const std::string& folder, const std::string& name);
  void RunBackup(const Choice& choice, const CDiskEnumerator& fresh, const ImageSource& source,
                 const std::string& imagePath);
  // Shows the progress window over one copy; its close code, and what failed.
  int RunCopyWindow(const CopyRegion& region, const std::string& imagePath, const CopierFactory& makeCopier,
                    CopyFailure* failure);
  // Asks for the system's permission to read `devicePath`, keeping the window alive meanwhile;
  // a descriptor, or -1.
  int OpenWithPermission(const std::string& devicePath);
  void WriteReport(const Choice& choice);
  void AddRows(int mode, CDiskEnumerator& enumerator);
  void DropRemovedDisks(CDiskEnumerator& enumerator);
  int Box(int kind, const std::string& text, int width, int height, bool escapeAnswersNo = false);
  std::string Message(const std::string& key);

  ByteBackupSetup setup_;
  CDiskListUI* list_;
  std::vector<VolumeInfo> snapshot_;
};

}  // namespace ziduvo::imaging
