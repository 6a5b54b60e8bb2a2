#pragma once
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "reports/report_writer.h"
#include "tools/extract_job.h"
#include "tools/image_listing.h"
#include "tools/tool_paths.h"

namespace ziduvo::ui {
class Combo;
class Control;
class FileTree;
class List;
class TreeNode;
class WindowImplBase;
}  // namespace ziduvo::ui

// The converter page ("DVD to Video"): an ISO image or a DVD folder is loaded as the root of
// the tree, its folders are browsed in the tree with the selected folder's entries in the list,
// and the DVD is converted to one video file of the chosen type. Every listing and the
// conversion run behind the extraction window. User-interface thread only.
namespace ziduvo::tools {

struct ConverterControls {
  ui::FileTree* tree = nullptr;       // "FileTree"
  ui::List* files = nullptr;          // "ExtractFileList"
  ui::Combo* videoTypes = nullptr;    // "ExComboDevice"
};

class ConverterPage {
 public:
  // `window` owns the page's controls and the windows it opens; `reports` may be null (no
  // report is written then). `dataFolder` is absolute and ends with '/'.
  ConverterPage(ui::WindowImplBase& window, ConverterControls controls, Catalogue& catalogue,
                CReportWriter* reports, ToolPaths tools, std::string dataFolder);

  // "Load ISO" and "Load DVD Folder": the picker, then Load with the first path chosen.
  void OnLoadIso();
  void OnLoadDvdFolder();
  // Makes `path` the browse source: the tree and the list are emptied and the listing is
  // forgotten; a non-empty path becomes the root node, selected at once.
  void Load(const std::string& path);
  // "itemselect" of the tree: lists the selected folder's entries into the list.
  void OnNodeSelected();
  // "itemexpand" from a node's folder button: adds the node's sub-folders once.
  void OnNodeExpanded(ui::Control& sender);
  // "DVD to Video" (fromTree: the tree's context menu): converts the loaded DVD, writes the
  // report of a completed conversion, or says it failed.
  void OnConvert(bool fromTree);

  // The level of `node` inside the source: "/" for the root, "VIDEO_TS/" or "A/B/" below it.
  static std::string InnerPath(const ui::TreeNode& node);

 private:
  // Opens the extraction window over the page's window; its close code.
  int RunExtraction(ExtractJob job, ExtractOutcome* outcome);
  ExtractJob ListingJob(const ui::TreeNode& node);
  void FillFileList(const ImageEntries& entries);
  ui::TreeNode* SelectedNode() const;
  ui::TreeNode* RootNode() const;
  std::string SelectedVideoType() const;
  // The report's items, and whether they are the whole DVD.
  std::vector<std::string> ReportItems(bool fromTree, bool* whole) const;
  void PrepareReport(bool fromTree, const std::string& source, const std::string& outputFolder);
  void ShowBox(int kind, const std::string& key, int width, int height);
  std::string Message(const std::string& key);

  ui::WindowImplBase& window_;
  ConverterControls controls_;
  Catalogue& catalogue_;
  CReportWriter* reports_;
  ToolPaths tools_;
  std::string dataFolder_;
  ImageListing listing_;
  // An extraction window is open: its worker owns the listing and the tree stays as it is,
  // so the page's handlers do nothing until it has closed.
  bool busy_ = false;
};

}  // namespace ziduvo::tools
