// The main window's compilation handlers: adding by picker or drop, removing, the device and
// media-type lists.

#include "mainwnd/count_file_process_wnd.h"
#include "mainwnd/main_wnd.h"
#include "platform/winsys/file_dialogs.h"
#include "platform/winsys/picker_filters.h"
#include "ui/combo.h"
#include "ui/list.h"
#include "ui/message_box.h"

namespace ziduvo {

namespace {

// Fixed height of each row added to the device and media combos.
constexpr int kComboRowHeight = 22;
constexpr size_t kNotAddedShown = 8;  // paths named in the box; the rest are counted

template <typename T>
T* Find(const CMainWnd& window, const char* name) {
  return dynamic_cast<T*>(window.FindControl(name));
}

// Walks up the parent chain: true when control is the ancestor itself or lies inside it; a null
// control gives false.
bool IsWithin(const ui::Control* control, const ui::Control* ancestor) {
  for (; control; control = control->Parent())
    if (control == ancestor) return true;
  return false;
}

}  // namespace

void CMainWnd::OnAddFiles() {
  // Only the mode picks the filter: in the CD creator mode the third flag is set, otherwise the
  // second; the first is always false.
  bool cd = mode_ == MainMode::kCdCreator;
  winsys::FileFilter filter = winsys::PickerFilter(winsys::ChoosePickerFilter(false, !cd, cd));
  AddToCompilation(winsys::PickFiles(Host(), Catalogue::text(Messages(), "AddFile"), {filter}));
}

void CMainWnd::OnAddFolders() {
  ui::Control* button = FindControl("BtnAddFolder");
  AddToCompilation(winsys::PickFolders(Host(), button ? button->Text() : "Add Folder"));
}

void CMainWnd::OnFilesDropped(ui::Control* target, const std::vector<std::string>& paths) {
  // While the host refuses input, every drop is ignored.
  if (Host() && !Host()->InputEnabled()) return;  // a modal window (a count running) is open
  ui::List* list = Find<ui::List>(*this, "FileList");
  // Only drops on the file list or one of its children count, and only while the list is enabled.
  if (list && IsWithin(target, list) && list->IsEnabled()) AddToCompilation(paths);
}

// Every item of the batch gets one result: added (a row and its bytes), or not added (no row,
// no bytes, no project item). Paths already in the compilation, and those that vanished, are
// named once for the batch.
void CMainWnd::AddToCompilation(const std::vector<std::string>& paths) {
  ui::List* list = Find<ui::List>(*this, "FileList");
  // With no list the paths are neither added nor reported.
  if (paths.empty() || !list) return;
  std::vector<std::string> notAdded;
  // MakeBatch keeps the paths to count in the batch and appends the others to notAdded.
  std::vector<disc::ProjectItem> batch = Compilation::MakeBatch(paths, &notAdded);
  if (!batch.empty()) {
    CCountFileProcessWnd* window = NewCountWindow(std::move(batch));
    window->Create(this, 400, 200);
    // ShowModal returns when the count window ends; its Results then hold one entry per batch
    // item, in batch order.
    window->ShowModal();
    std::vector<bool> added;
    for (size_t i = 0; i < window->Results().size(); ++i) {
      auto result = window->Results()[i];
      // added[i] follows Results()[i]; of the items not added, only those already present are
      // named to the user.
      added.push_back(result == CCountFileProcessWnd::ItemResult::kAdded);
      if (result == CCountFileProcessWnd::ItemResult::kAlreadyThere) notAdded.push_back(window->Batch()[i].path);
    }
    // AppendRows returns the bytes of the rows it added; the window is deleted only after its
    // Batch has been read.
    totalBytes_ += compilation_.AppendRows(*list, window->Batch(), added);
    window->Delete();
    RefreshCapacityMeter();
  }
  TellNotAdded(notAdded);
}

CCountFileProcessWnd* CMainWnd::NewCountWindow(std::vector<disc::ProjectItem> batch) {
  return new CCountFileProcessWnd(std::move(batch), project_.get(), Messages(), catalogue_.section("CountFileWnd"));
}

void CMainWnd::TellNotAdded(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  std::string text = Catalogue::text(Messages(), "MSG0209");
  for (size_t i = 0; i < paths.size() && i < kNotAddedShown; ++i) text += "\n" + paths[i];
  if (paths.size() > kNotAddedShown) text += "\n(+" + std::to_string(paths.size() - kNotAddedShown) + ")";
  // One line per shown path plus one for the "(+n)" line; e.g. 12 paths show 8 and "(+4)", so
  // lines is 9 and the height 160 + 162 = 322.
  int lines = static_cast<int>(std::min(paths.size(), kNotAddedShown + 1));
  ui::CMessageBox box;
  ui::ShowMessageBox(ui::kBoxWarning, box, this, text, 400, 160 + 18 * lines,
                     Catalogue::text(Messages(), ui::LookOfKind(ui::kBoxWarning).titleKey));
}

void CMainWnd::OnRemoveSelected() {
  ui::List* list = Find<ui::List>(*this, "FileList");
  if (!list) return;
  uint64_t removed = compilation_.RemoveSelected(*list, *project_);
  // Clamped so the unsigned total stops at zero instead of wrapping when the removal reports more
  // bytes than were counted.
  totalBytes_ -= std::min(removed, totalBytes_);
  RefreshCapacityMeter();
}

void CMainWnd::OnRemoveAll() {
  ui::List* list = Find<ui::List>(*this, "FileList");
  if (!list) return;
  uint64_t removed = compilation_.RemoveAll(*list, *project_);
  totalBytes_ -= std::min(removed, totalBytes_);
  RefreshCapacityMeter();
}

// The first recorder that offers a capacity is chosen; selecting it fills the media types.
void CMainWnd::FillDeviceList() {
  disc::EnumerateRecorders(&recorders_);
  // Reset before the combo refills, so no old index points into the new recorder list.
  selectedRecorder_ = -1;
  if (auto* combo = Find<ui::Combo>(*this, "ComboDevice")) {
    combo->RemoveAllItems();
    int first = -1;
    for (size_t i = 0; i < recorders_.size(); ++i) {
      combo->AddItem(recorders_[i].displayName)->SetFixedHeight(kComboRowHeight);
      disc::MediaClasses classes;
      std::vector<disc::MediaCapacity> scratch;
      // Each recorder's media is queried only to find the first with any; the list itself is
      // thrown away.
      disc::QuerySupportedMedia(recorders_[i].uniqueId, &classes, &scratch);
      if (first < 0 && !scratch.empty()) first = static_cast<int>(i);
    }
    // With no recorder offering media, row 0 is selected; if that selection fails, as with no
    // recorders, OnDeviceSelected(-1) clears the media list directly.
    if (!combo->SelectItem(first < 0 ? 0 : first)) OnDeviceSelected(-1);
  }
  if (ui::Control* label = FindControl("EdtVolumeLabel")) label->SetText(disc::DefaultVolumeLabel());
}

void CMainWnd::OnDeviceSelected(int index) {
  bool known = index >= 0 && static_cast<size_t>(index) < recorders_.size();
  selectedRecorder_ = known ? index : -1;
  std::vector<disc::MediaCapacity> scratch;
  // This query takes the project, so the offered capacities can depend on it; an unknown index
  // leaves the list empty.
  if (known) disc::QuerySupportedMedia(recorders_[index].uniqueId, *project_, &scratch);
  // The capacities and the media combo are cleared together, so their rows stay aligned for
  // SelectedMediaCapacity.
  mediaCapacities_.clear();
  auto* media = Find<ui::Combo>(*this, "ComboMediaType");
  if (media) media->RemoveAllItems();
  // With no media or no combo, only the meter is refreshed and the media combo stays empty.
  if (scratch.empty() || !media) {
    RefreshCapacityMeter();
    return;
  }
  for (const disc::MediaCapacity& entry : scratch) {
    media->AddItem(entry.label)->SetFixedHeight(kComboRowHeight);
    mediaCapacities_.push_back(entry.capacityBytes);
  }
  // The first offered media type becomes the selection.
  media->SelectItem(0);
}

void CMainWnd::OnMediaTypeSelected(int) { RefreshCapacityMeter(); }

const disc::RecorderEntry* CMainWnd::SelectedRecorder() const {
  // An index of -1 or one past the list gives null.
  return selectedRecorder_ >= 0 && static_cast<size_t>(selectedRecorder_) < recorders_.size()
             ? &recorders_[selectedRecorder_]
             : nullptr;
}

}  // namespace ziduvo
