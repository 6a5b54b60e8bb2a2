/*
 * Drives a byte-copy backup page. FillDiskList keeps a tree list of disks and their volumes in
 * step with a CDiskEnumerator, by rebuilding it, adding arrivals or dropping removed disks, and
 * keeps the latest enumeration in snapshot_. OnCreateDiskImage takes the selected row, asks for an
 * .img path, and re-enumerates to confirm the source and accept the destination. RunBackup then
 * runs the copy window, retries once through a permission-granted descriptor when opening the
 * source was refused, and writes the report on success.
 */
#include "imaging/byte_backup_page.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "base/format.h"
#include "base/status.h"
#include "imaging/descriptor_copier.h"
#include "platform/winsys/file_dialogs.h"
#include "platform/winsys/host_window.h"
#include "platform/winsys/modal_loop.h"
#include "ui/message_box.h"
#include "ui/window_impl_base.h"

namespace ziduvo::imaging {
namespace {

constexpr const char* kReportKind = "byte-backup.html";
constexpr int kProgressWidth = 450, kProgressHeight = 250;

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }
std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A name typed without an extension gets ".img", as the filter promises.
std::string WithImageExtension(const std::string& path) {
  // For example, "/home/u/disk" becomes "/home/u/disk.img", while "backup.bin" is kept as typed.
  return std::filesystem::path(path).has_extension() ? path : path + ".img";
}

std::string StartFolder() {
  const char* home = std::getenv("HOME");
  // Without HOME, the picker is given an empty starting folder.
  return home ? home : "";
}

}  // namespace

CByteBackupPage::CByteBackupPage(ByteBackupSetup setup, CDiskListUI* list) : setup_(std::move(setup)), list_(list) {}

std::string CByteBackupPage::Message(const std::string& key) {
  return Catalogue::text(setup_.catalogue->section("Messages"), key);
}

int CByteBackupPage::Box(int kind, const std::string& text, int width, int height, bool escapeAnswersNo) {
  ui::CMessageBox box;
  // With escapeAnswersNo set, Escape gives the No answer, so it declines the permission question
  // in RunBackup.
  box.SetEscapeAnswersNo(escapeAnswersNo);
  return ui::ShowMessageBox(kind, box, setup_.owner, text, width, height, Message(ui::LookOfKind(kind).titleKey));
}

// --- The list. ---

void CByteBackupPage::FillDiskList(int mode) {
  if (!list_) return;
  CDiskEnumerator enumerator(setup_.roots);
  enumerator.bytesPerSector = 512;
  // Removal works from the enumerator as given, without the Refresh call the other modes make;
  // only kFromScratch clears the rows.
  if (mode == kDropRemoved) {
    DropRemovedDisks(enumerator);
  } else {
    enumerator.Refresh();
    if (mode == kFromScratch) list_->RemoveAllRows();
    AddRows(mode, enumerator);
  }
  list_->NeedUpdate();
}

void CByteBackupPage::AddRows(int mode, CDiskEnumerator& enumerator) {
  // Disks are told apart by their stable id: a disk that took a vanished one's number is new.
  std::set<std::string> listedBefore;
  for (const auto& node : list_->Root()->children)
    if (auto* row = dynamic_cast<DiskListRow*>(node->element)) listedBefore.insert(row->diskId);
  // snapshot_ is replaced with every volume seen, including those skipped below.
  snapshot_.clear();
  DiskListRow* toSelect = nullptr;
  VolumeInfo row;
  while (enumerator.NextVolume(&row)) {
    snapshot_.push_back(row);
    // In kAddArrived mode, volumes of disks that were already listed are skipped, so only new
    // disks gain rows.
    if (mode == kAddArrived && listedBefore.count(row.diskId)) continue;
    const bool removable = enumerator.IsRemovableDisk(row.diskNumber);
    // The disk row is added once, before its first volume, and its title depends on whether the
    // disk is removable.
    if (!list_->DiskNode(row.diskId)) list_->AddDisk(row, Message(removable ? "MSG0104" : "MSG0103"), removable);
    DiskListRow* added = list_->AddVolume(row, removable);
    // The last removable volume an arrival added is selected afterwards; fixed disks never change
    // the selection.
    if (mode == kAddArrived && removable && added) toSelect = added;
  }
  if (toSelect) list_->SelectRow(list_->RowIndex(toSelect));
}

// A disk that lost any row goes whole; what remains of it comes back with the next arrival.
// The rows are compared with what the list shows rather than with the last listing, which an
// arrival in the same burst has already replaced.
void CByteBackupPage::DropRemovedDisks(CDiskEnumerator& enumerator) {
  std::vector<VolumeInfo> shown;
  for (int index = 0; index < list_->RowCount(); ++index)
    if (DiskListRow* row = list_->DiskRowAt(index); row && !row->isDisk) shown.push_back(row->volume);
  std::vector<VolumeInfo> removed;
  CDiskEnumerator::FindRemovedVolumes(enumerator, shown, &removed);
  // RemoveDisk is called once per removed volume, so the same disk id may be passed more than
  // once.
  for (const VolumeInfo& row : removed) list_->RemoveDisk(row.diskId);
  snapshot_.clear();
  // snapshot_ then holds the enumerator's current volumes.
  VolumeInfo row;
  while (enumerator.NextVolume(&row)) snapshot_.push_back(row);
}

void CByteBackupPage::OnDoubleClick(int index) {
  if (list_) list_->ToggleExpanded(index);
}

// --- The backup. ---

std::optional<CByteBackupPage::Choice> CByteBackupPage::ChosenRow() const {
  // If DiskRowAt returns null, the page has no usable selection.
  DiskListRow* row = list_ ? list_->DiskRowAt(list_->CurSel()) : nullptr;
  if (!row) return std::nullopt;
  Choice choice;
  if (row->isDisk) {
    choice.wholeDisk = true;
    choice.row.diskId = row->diskId;
    choice.row.diskNumber = row->diskNumber;
    // Disk numbers count from 0, so disk 0 is shown as "Physical Disk 1".
    choice.displayName = "Physical Disk " + std::to_string(row->diskNumber + 1);
    choice.objectText = choice.displayName;
  } else {
    choice.row = row->volume;
    choice.displayName = std::to_string(row->volume.number) + " (" + row->volume.fileSystem + ", " +
                         FormatSize(static_cast<int64_t>(row->volume.totalBytes)) + ")";
    // A volume numbered 3 is reported as "3:\".
    choice.objectText = std::to_string(row->volume.number) + ":\\";
  }
  return choice;
}

std::optional<ImageSource> CByteBackupPage::Recheck(const CDiskEnumerator& fresh, const Choice& choice,
                                                    uint64_t* bytes) const {
  if (!choice.wholeDisk) {
    // The volume is looked up in the fresh enumeration; if it is missing, the backup stops.
    std::optional<VolumeInfo> row = fresh.FindRow(choice.row);
    if (!row) return std::nullopt;
    // What is copied, not what the file system reports as its size.
    *bytes = static_cast<uint64_t>(row->length) * row->bytesPerSector;
    return ImageSource{*row, false};
  }
  // Disks are scanned by number until DiskPath comes back empty, and matched by the first row's
  // disk id, because the number may have changed.
  for (int32_t number = 0; !fresh.DiskPath(number).empty(); ++number) {
    std::vector<VolumeInfo> rows = fresh.DiskRows(number);
    if (rows.empty() || rows.front().diskId != choice.row.diskId) continue;
    // When the exact length cannot be read, the enumerator's size is used instead.
    if (fresh.GetDiskLength(number, bytes) != 0) *bytes = fresh.DiskSizeBytes(number);
    return ImageSource{rows.front(), true};
  }
  return std::nullopt;
}

std::vector<std::string> CByteBackupPage::PickSavePath(const std::string& folder, const std::string& name) {
  if (setup_.pickSavePath) return setup_.pickSavePath(folder, name);
  const std::vector<winsys::FileFilter> filters = {{"Image Files (*.img)", {"*.img"}}};
  return winsys::PickSaveFile(setup_.owner ? setup_.owner->Host() : nullptr, Message("CreateImageFile"), folder,
                              name, filters);
}

void CByteBackupPage::OnCreateDiskImage() {
  std::optional<Choice> choice = ChosenRow();
  if (!choice) {
    Box(ui::kBoxInformation, Message("MSG0205"), 400, 160);
    return;
  }
  // The first suggestion is the home folder and the display name plus ".img", for example
  // "Physical Disk 1.img".
  std::string folder = StartFolder(), name = choice->displayName + ".img";
  for (;;) {
    std::vector<std::string> picked = PickSavePath(folder, name);
    // An empty result ends the command with no message.
    if (picked.empty()) return;
    const std::string path = WithImageExtension(picked.front());
    // Any later round reopens the dialog at the folder and name just chosen.
    folder = FolderOf(path);
    name = NameOf(path);
    // When ".img" was added and that file already exists, the dialog is shown again instead of
    // overwriting the file without asking.
    std::error_code error;
    // The picker asked about replacing the name it returned, not the one with ".img" added.
    if (path != picked.front() && std::filesystem::exists(path, error)) continue;

    // The list may have been refreshed, or the disk swapped, while the dialog was open.
    CDiskEnumerator fresh(setup_.roots);
    fresh.Refresh();
    uint64_t bytes = 0;
    std::optional<ImageSource> source = Recheck(fresh, *choice, &bytes);
    if (!source) {
      Box(ui::kBoxError, Message("MSG0607"), 380, 170);
      return;
    }
    const std::string refusal = CheckImageDestination(fresh, *source, bytes, path);
    if (!refusal.empty()) {
      // The refusal is a message key; after the box, the user picks a path again.
      Box(ui::kBoxInformation, Message(refusal), 300, 170);
      continue;
    }
    RunBackup(*choice, fresh, *source, path);
    return;
  }
}

void CByteBackupPage::RunBackup(const Choice& choice, const CDiskEnumerator& fresh, const ImageSource& source,
                                const std::string& imagePath) {
  // A volume is copied from its start for its length in sectors. A whole disk uses the disk's own
  // path with start and length 0.
  CopyRegion region{source.row.diskPath, source.row.bytesPerSector, static_cast<uint64_t>(source.row.start),
                    static_cast<uint64_t>(source.row.length)};
  if (source.wholeDisk) region = {fresh.DiskPath(source.row.diskNumber), source.row.bytesPerSector, 0, 0};

  CReportWriter* reports = setup_.reports;
  if (reports) {
    reports->LoadTemplate(std::string("ReportTheme/") + kReportKind);
    reports->itemCount = 1;
    reports->SetFileLocation(imagePath);
    reports->SetAction(Message("CreateImageFile"));
    reports->SetBackupType(Message("ByteCopy"));
  }
  CopyFailure failure;
  int code = RunCopyWindow(region, imagePath, setup_.makeCopier, &failure);
  // A disk the user may not read: say so, and offer to ask the system for permission.
  const bool denied = failure.step == CopyFailure::Step::kOpenSource && (failure.error == EACCES || failure.error == EPERM);
  // The retry is offered only when the copy failed because opening the source was refused for lack
  // of rights, and the user answers OK.
  if (code == kCloseFailed && denied && Box(ui::kBoxQuestion, Message("MSG0311"), 400, 170, true) == ui::kCloseOk) {
    const int fd = OpenWithPermission(region.devicePath);
    if (fd < 0) {
      Box(ui::kBoxError, Message("MSG0312"), 380, 170);
      return;
    }
    // The second window copies through the granted descriptor instead of the page's factory, and
    // the descriptor is closed once that window returns.
    code = RunCopyWindow(region, imagePath, [fd] { return std::make_unique<CDescriptorCopier>(fd); }, &failure);
    close(fd);
  }
  // Any code other than kCloseDone, including a declined retry, ends in the error box.
  if (code == kCloseDone) WriteReport(choice);
  else Box(ui::kBoxError, Message("MSG0607"), 380, 170);
}

int CByteBackupPage::RunCopyWindow(const CopyRegion& region, const std::string& imagePath,
                                   const CopierFactory& makeCopier, CopyFailure* failure) {
  CReportWriter* reports = setup_.reports;
  CCreateImageProcessWnd window(*setup_.catalogue, region, imagePath, makeCopier);
  window.Create(setup_.owner, kProgressWidth, kProgressHeight);
  if (reports) reports->MarkStarted();
  // ShowModal returns when the copy window closes, and its failure is read before the window
  // leaves scope.
  const int code = window.ShowModal();
  if (reports) {
    reports->MarkFinished();
    reports->ClearObjects();
  }
  *failure = window.Failure();
  return code;
}

int CByteBackupPage::OpenWithPermission(const std::string& devicePath) {
  winsys::ModalLoop loop;
  int opened = -1;
  // The callback stores the descriptor and ends the nested loop; opened stays -1 until the
  // callback runs.
  auto done = [&loop, &opened](int fd, const std::string&) {
    opened = fd;
    loop.End(0);
  };
  // The page takes no clicks while the system asks the user; its window still repaints.
  winsys::HostWindow* host = setup_.owner ? setup_.owner->Host() : nullptr;
  // Input is re-enabled afterwards only if it was enabled before.
  const bool wasEnabled = host && host->InputEnabled();
  if (wasEnabled) host->SetInputEnabled(false);
  if (setup_.openForBackup) setup_.openForBackup(devicePath, done);
  else storage::OpenForBackupAsync(devicePath, done);
  // This blocks in a nested loop until the open callback calls End.
  loop.Run();
  if (wasEnabled) host->SetInputEnabled(true);
  return opened;
}

void CByteBackupPage::WriteReport(const Choice& choice) {
  CReportWriter* reports = setup_.reports;
  if (!reports) return;
  reports->SetState(Message("Completed"));
  reports->SetErrors(Message("None"));
  reports->SetInfoTitle(Message("ImageFile"));
  reports->SetObjectTitle(Message("Object"));
  reports->AddObject(choice.objectText);
  reports->WriteReport(kReportKind);
}

}  // namespace ziduvo::imaging
