/*
 * Drives the converter page. Loading an ISO or DVD folder path makes that path the tree's single
 * root node. Selecting or expanding a node runs a listing job in a modal extraction window, and
 * the outcome fills the file list or adds sub-folder nodes. OnConvert asks for an output folder
 * and fills the report writer from the current selection. It then runs the conversion job the same
 * way and writes the report or shows an error. busy_ is set for each modal run, and every handler
 * returns early while it is set.
 */
#include "tools/converter_page.h"

#include "base/format.h"
#include "base/paths.h"
#include "platform/winsys/file_dialogs.h"
#include "platform/winsys/picker_filters.h"
#include "tools/extract_iso_process_wnd.h"
#include "ui/combo.h"
#include "ui/file_tree.h"
#include "ui/list.h"
#include "ui/message_box.h"
#include "ui/system_icons.h"
#include "ui/window_impl_base.h"

namespace ziduvo::tools {

namespace {

// Names the report template under ReportTheme/ and is also the kind passed to WriteReport.
constexpr const char* kReportKind = "iso-extractor.html";

// The extension of a name with its dot, "" when it has none.
std::string Extension(const std::string& name) {
  size_t dot = name.rfind('.');
  // A dot at the start does not start an extension. ".hidden" gives "", and "a.b.VOB" gives ".VOB"
  // from the last dot.
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// A folder node shows its folder button so it can be expanded and hides its check box. The caller
// owns the node until a tree takes it.
std::unique_ptr<ui::TreeNode> FolderNode(const ui::FileTree& tree, const std::string& text) {
  auto node = std::make_unique<ui::TreeNode>();
  tree.ApplyStyle(*node, "foldernode");
  node->SetText(text);
  node->FolderButton()->SetVisible(true);
  node->CheckBox()->SetVisible(false);
  return node;
}

}  // namespace

ConverterPage::ConverterPage(ui::WindowImplBase& window, ConverterControls controls, Catalogue& catalogue,
                             CReportWriter* reports, ToolPaths tools, std::string dataFolder)
    : window_(window),
      controls_(controls),
      catalogue_(catalogue),
      reports_(reports),
      tools_(std::move(tools)),
      dataFolder_(std::move(dataFolder)),
      listing_(dataFolder_) {}

std::string ConverterPage::Message(const std::string& key) {
  return Catalogue::text(catalogue_.section("Messages"), key);
}

void ConverterPage::ShowBox(int kind, const std::string& key, int width, int height) {
  ui::CMessageBox box;
  // The box's title comes from the title key of the look for kind, which is also looked up in
  // Messages.
  ui::ShowMessageBox(kind, box, &window_, Message(key), width, height, Message(ui::LookOfKind(kind).titleKey));
}

void ConverterPage::OnLoadIso() {
  if (busy_) return;
  std::vector<std::string> chosen =
      winsys::PickFiles(window_.Host(), Message("LoadISO"), {winsys::PickerFilter(winsys::PickerFilterKind::kIso)});
  // Only the first chosen path is used. An empty result leaves the page as it was.
  if (!chosen.empty()) Load(chosen.front());
}

void ConverterPage::OnLoadDvdFolder() {
  if (busy_) return;
  std::vector<std::string> chosen = winsys::PickFolders(window_.Host(), Message("LoadDVD"));
  if (!chosen.empty()) Load(chosen.front());
}

// The old source's rows go with it, so they can never pass for the new source's.
void ConverterPage::Load(const std::string& path) {
  if (busy_) return;
  // The listing and the file list are cleared even when there is no tree. An empty path leaves the
  // page blank.
  listing_.Reset();
  if (controls_.files) controls_.files->RemoveAllRows();
  ui::FileTree* tree = controls_.tree;
  if (!tree) return;
  tree->RemoveAllRows();
  if (path.empty()) return;
  std::unique_ptr<ui::TreeNode> root = FolderNode(*tree, paths::FileTitle(path));
  // The root's user data holds the full source path, which every job reads back through
  // RootNode()->UserData().
  root->SetUserData(path);
  root->SetAttribute("inset", "2,0,0,0");
  ui::TreeNode* added = tree->AddNode(std::move(root));
  // Collapsed until its folder button lists its sub-folders.
  tree->SetNodeExpanded(added, false);
  tree->SelectRow(tree->RowIndex(added));
}

ui::TreeNode* ConverterPage::RootNode() const {
  // Row 0 holds the root, because Load adds it to an emptied tree before anything else.
  return controls_.tree && controls_.tree->RowCount() > 0 ? controls_.tree->NodeAt(0) : nullptr;
}

ui::TreeNode* ConverterPage::SelectedNode() const {
  return controls_.tree ? controls_.tree->NodeAt(controls_.tree->CurSel()) : nullptr;
}

std::string ConverterPage::InnerPath(const ui::TreeNode& node) {
  std::string path;
  // Walks up to the root but leaves it out, putting each node's text and a slash in front. B under
  // A under the root gives "A/B/". The root's own title is never part of the path.
  for (const ui::TreeNode* at = &node; at->ParentNode(); at = at->ParentNode()) path = at->Text() + "/" + path;
  return path.empty() ? "/" : path;
}

ExtractJob ConverterPage::ListingJob(const ui::TreeNode& node) {
  ExtractJob job;
  job.listingMode = true;
  // With no root the job gets an empty source path.
  job.sourcePath = RootNode() ? RootNode()->UserData() : std::string();
  job.innerPath = InnerPath(node);
  // The job reaches listing_ through a pointer. busy_ keeps Load from resetting it while the job
  // runs.
  job.listing = &listing_;
  job.tools = tools_;
  job.dataFolder = dataFolder_;
  return job;
}

int ConverterPage::RunExtraction(ExtractJob job, ExtractOutcome* outcome) {
  // busy_ stays set for the whole modal run, so page handlers that run while the window is up
  // return at once.
  busy_ = true;
  auto* extraction = new CExtractISOProcessWnd(catalogue_, std::move(job));
  extraction->Create(&window_, CExtractISOProcessWnd::kWidth, CExtractISOProcessWnd::kHeight);
  int code = extraction->ShowModal();
  *outcome = extraction->TakeOutcome();
  extraction->Delete();
  busy_ = false;
  return code;
}

void ConverterPage::OnNodeSelected() {
  ui::TreeNode* node = SelectedNode();
  if (!node || busy_) return;
  ExtractOutcome outcome;
  int code = RunExtraction(ListingJob(*node), &outcome);
  // A listing that did not complete leaves no rows: they would belong to another folder.
  if (code == CExtractISOProcessWnd::kDone) FillFileList(outcome.entries);
  else if (controls_.files) controls_.files->RemoveAllRows();
}

void ConverterPage::OnNodeExpanded(ui::Control& sender) {
  ui::TreeNode* node = ui::TreeNode::FromSender(&sender);
  // Ignores nodes of other trees.
  if (!node || busy_ || !controls_.tree || node->Tree() != controls_.tree) return;
  // Acts only on a selected folder button of a node that has no children yet, so sub-folders are
  // added once. A collapse, or a click on anything else, does nothing.
  if (&sender != node->FolderButton() || !node->FolderButton()->IsSelected() || node->ChildCount() > 0) return;
  ExtractOutcome outcome;
  if (RunExtraction(ListingJob(*node), &outcome) != CExtractISOProcessWnd::kDone) return;
  // Only directory entries become tree nodes; files appear only in the list.
  for (const ImageEntry& entry : outcome.entries)
    if (entry.isDirectory) controls_.tree->AddNode(FolderNode(*controls_.tree, entry.name), node);
}

void ConverterPage::FillFileList(const ImageEntries& entries) {
  ui::List* list = controls_.files;
  if (!list) return;
  list->RemoveAllRows();
  list->SetAttribute("itemshowhtml", "false");  // names from an image show as they are, never as markup
  for (const ImageEntry& entry : entries) {
    auto row = std::make_unique<ui::ListElement>();
    row->SetColumnText(0, entry.name);
    // By the name alone: the entry may lie inside an image.
    row->SetColumnImage(0, ui::SystemIconImage(entry.name, entry.isDirectory != 0, list->DefaultRowHeight()));
    row->SetColumnText(1, FormatSize(entry.size));
    // The type column is "Folder" for directories and otherwise the extension, which is empty for
    // a name such as "README".
    row->SetColumnText(2, entry.isDirectory ? "Folder" : Extension(entry.name));
    row->SetColumnText(3, entry.dateTime);
    list->AddRow(std::move(row));
  }
}

std::string ConverterPage::SelectedVideoType() const {
  ui::Combo* combo = controls_.videoTypes;
  // Gives empty text when there is no combo, nothing is selected, or the index is out of range.
  // The job then gets an empty video format.
  if (!combo || combo->CurSel() < 0 || combo->CurSel() >= combo->ItemCount()) return {};
  return combo->Item(combo->CurSel())->Text();
}

// From the tree's menu the selected folder is the one item; otherwise the selected rows are,
// or the selected folder when no row is. The whole DVD is the top folder with no row or every
// row selected.
std::vector<std::string> ConverterPage::ReportItems(bool fromTree, bool* whole) const {
  *whole = false;
  std::vector<std::string> items;
  ui::TreeNode* node = SelectedNode();
  if (!node) return items;
  const bool top = node->ParentNode() == nullptr;
  // inner is "" at the root and, for example, "VIDEO_TS/" below it. folderItem drops the slash to
  // give "VIDEO_TS". At the root folderItem stays empty, so the tree route adds no item there.
  const std::string inner = top ? std::string() : InnerPath(*node);
  const std::string folderItem = inner.size() > 1 ? inner.substr(0, inner.size() - 1) : std::string();
  std::vector<int> rows = controls_.files ? controls_.files->SelectedIndexes() : std::vector<int>();
  if (!fromTree && !rows.empty()) {
    // Each item joins the folder path and the row's name. "VTS_01_1.VOB" under "VIDEO_TS/" gives
    // "VIDEO_TS/VTS_01_1.VOB"; at the root it is just the name.
    for (int row : rows) items.push_back(inner + controls_.files->RowAt(row)->ColumnText(0));
  } else if (!folderItem.empty()) {
    items.push_back(folderItem);
  }
  *whole = top && (rows.empty() || static_cast<int>(rows.size()) == controls_.files->RowCount());
  return items;
}

void ConverterPage::PrepareReport(bool fromTree, const std::string& source, const std::string& outputFolder) {
  if (!reports_) return;
  reports_->LoadTemplate(std::string("ReportTheme/") + kReportKind);
  reports_->SetAction(Message("ConvertDVDVideo"));
  reports_->SetBackupType("");
  bool whole = false;
  std::vector<std::string> items = ReportItems(fromTree, &whole);
  reports_->SetBackupType(Message(whole ? "All" : "Partial"));
  reports_->ClearObjects();
  // The count is fixed before the fallback is added, so an empty item list reports 1 object, the
  // source path itself.
  reports_->itemCount = items.empty() ? 1 : static_cast<int>(items.size());
  if (items.empty()) items.push_back(source);
  for (const std::string& item : items) reports_->AddObject(item);
  reports_->SetFileLocation(outputFolder);
}

void ConverterPage::OnConvert(bool fromTree) {
  if (busy_) return;
  // Conversion needs a listed folder. An empty or missing list shows MSG0206 and starts nothing.
  if (!controls_.files || controls_.files->RowCount() == 0) {
    ShowBox(ui::kBoxInformation, "MSG0206", 300, 170);
    return;
  }
  ui::TreeNode* root = RootNode();
  if (!root) return;
  const std::string source = root->UserData();
  std::vector<std::string> chosen = winsys::PickFolders(window_.Host(), Message("SaveVideo"));
  if (chosen.empty()) return;
  const std::string& outputFolder = chosen.front();

  // Report items come from the tree and list selection as it stands before the modal run.
  PrepareReport(fromTree, source, outputFolder);
  ExtractJob job;
  job.sourcePath = source;
  job.outputFolder = outputFolder;
  job.videoFormat = SelectedVideoType();
  job.tools = tools_;
  job.dataFolder = dataFolder_;
  // MarkStarted and MarkFinished bracket only the modal run, not the folder picker.
  if (reports_) reports_->MarkStarted();
  ExtractOutcome outcome;
  int code = RunExtraction(std::move(job), &outcome);
  if (reports_) reports_->MarkFinished();

  // Any close code other than kDone counts as not completed. The report gets NotCompleted and
  // Error but is not written, and MSG0614 is shown.
  const bool done = code == CExtractISOProcessWnd::kDone;
  if (reports_) {
    reports_->SetState(Message(done ? "Completed" : "NotCompleted"));
    reports_->SetErrors(Message(done ? "None" : "Error"));
    if (done) reports_->WriteReport(kReportKind);
  }
  if (!done) ShowBox(ui::kBoxError, "MSG0614", 380, 170);
}

}  // namespace ziduvo::tools
