#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "disc/disc_project.h"
#include "disc/recorders.h"
#include "imaging/byte_backup_page.h"
#include "mainwnd/compilation.h"
#include "mainwnd/main_messages.h"
#include "mainwnd/report_page.h"
#include "reports/report_writer.h"
#include "ui/window_impl_base.h"

namespace ziduvo::winsys {
class DeviceMonitor;
}

namespace ziduvo::tools {
class ConverterPage;
}

namespace ziduvo::ui {
class Combo;
class Option;
class Progress;
class TabLayout;
}  // namespace ziduvo::ui

// The program's one top-level window: the skin's frame with its title bar, navigation column,
// five pages and footer. It binds the pages' controls by name, routes their notifications to
// the page handlers, switches pages by mode, keeps every text in the current language and turns
// the context menus' messages into button clicks. Closing it ends the main loop with 0.
namespace ziduvo {

class CCountFileProcessWnd;

class CMainWnd : public ui::WindowImplBase {
 public:
  static constexpr const char* kTitle = "Tarnwell MP3 CD Ziduvo";
  // Pages of "TabPage", in the order the skin includes them.
  static constexpr int kPageWelcome = 0, kPageByteBackup = 1, kPageExtractor = 2, kPageCreator = 3, kPageReport = 4;
  static constexpr unsigned kDeviceRefreshDelayMs = 5000;

  // Texts come from `catalogue` (tests hand in one over a private config.ini); reports, once
  // pages write them, go to `reports` (may be null when no page writes one).
  explicit CMainWnd(Catalogue& catalogue = Catalogue::Instance(), CReportWriter* reports = nullptr);
  ~CMainWnd() override;

  // The window of this process, or null before it is created and after it is gone.
  static CMainWnd* Instance();

  std::string GetWindowClassName() const override { return "CreateISOWnd"; }
  unsigned GetClassStyle() const override { return ui::kClassStyleDoubleClicks; }
  std::string GetSkinFolder() const override { return "Skins\\"; }
  std::string GetSkinFile() override { return "xml\\skin.xml"; }
  // "FileTree" is the browse-source tree; "DiskList" the disk list.
  std::unique_ptr<ui::Control> CreateControl(std::string_view className) override;
  // The system's own controls of the main description ("FileTree", "DiskList"); null for any
  // other name. Shared with previews of the description so they show what the window shows.
  static std::unique_ptr<ui::Control> CreateSystemControl(std::string_view className);
  // Binds the controls by name and attaches the page handlers to those that exist.
  void InitWindow() override;
  void Notify(ui::TNotifyUI& msg) override;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  void OnFinalMessage() override;
  // Enter and Escape do nothing here (the toolkit would close on Escape); nothing is marked
  // handled.
  intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;
  // The header band drags the window; its buttons, options, texts and edits stay clickable.
  // There are no resize borders.
  int OnNcHitTest(ui::Point client) override;

  // Restores the window from minimised or maximised and brings it to the front.
  void Present();

  // Sets every control named in the catalogue section; a disabled control is enabled for the
  // moment of setting and its parent lays out again.
  void ApplyMainSection(const std::string& sectionName);

  // --- State the page handlers and the menus read. ---
  MainMode Mode() const { return mode_; }
  int32_t IsoTarget() const { return isoTarget_; }
  int32_t DvdTarget() const { return dvdTarget_; }
  int CurrentPage() const;
  Catalogue& Texts() { return catalogue_; }
  CReportWriter* Reports() { return reports_; }
  disc::DiscProject& Project() { return *project_; }
  uint64_t TotalBytes() const { return totalBytes_; }
  // The recorders of "ComboDevice", in its order, and the one selected (null when none).
  const std::vector<disc::RecorderEntry>& Recorders() const { return recorders_; }
  const disc::RecorderEntry* SelectedRecorder() const;
  // Files dropped on "FileList" from the desktop's file manager join the compilation.
  void OnFilesDropped(ui::Control* target, const std::vector<std::string>& paths) override;
  const std::map<std::string, std::vector<std::string>>& SocialLinks() const { return socialLinks_; }

  // The wait between a device event and the disk-list refresh; tests shorten it.
  void SetDeviceRefreshDelay(unsigned ms) { deviceRefreshDelayMs_ = ms; }
  // Watches block devices and feeds their arrivals and removals to this window (the program
  // does this once its window exists). False when udev cannot be reached.
  bool WatchDevices(std::string& error);

  // What the byte-backup page works with besides this window, its texts and reports: tests
  // point the storage roots at a fake tree and hand in pickers and copiers before Create.
  imaging::ByteBackupSetup& BackupSetup() { return backupSetup_; }
  imaging::CByteBackupPage* BackupPage() { return backupPage_.get(); }

 protected:
  // Refills the disk list after a device change or at start-up.
  virtual void FillDiskList(DiskFill mode);
  // The count window for one batch of the compilation (tests slow it down).
  virtual CCountFileProcessWnd* NewCountWindow(std::vector<disc::ProjectItem> batch);

 private:
  struct Controls;

  void BindControls();
  void AttachDelegates();
  void OnWindowInit();
  void ApplyTexts();
  void ApplyComposedTexts();
  void SetUpLogo();
  void FillVideoTypes();
  void OnSelectChanged(ui::Control& sender);
  void EnterMode(MainMode mode);
  void ShowPage(int page);
  void OnDeviceChange(uintptr_t event);
  void OnDiskListTimer(ui::TNotifyUI& msg);
  void ClickControl(ui::Control* control, uintptr_t wParam = 0, intptr_t lParam = 0);
  void OpenSocialPage(const std::string& site);
  void ShowAdvertisement();
  void OnAdvertisementClick();

  // Page handlers. Those without a body yet belong to the pages that come with later work.
  void OnAddFiles();
  void OnAddFolders();
  // The common add of chosen or dropped paths: the count window, then the rows.
  void AddToCompilation(const std::vector<std::string>& paths);
  void TellNotAdded(const std::vector<std::string>& paths);
  void OnBurnDataDisc();
  void OnMakeVideoDisc();
  void OnCreateDiskImage();
  void OnLoadIso();
  void OnLoadDvdFolder();
  void OnRemoveSelected();
  void OnRemoveAll();
  void OnDeviceSelected(int index);
  void OnMediaTypeSelected(int);
  void OnTreeNodeSelected(int row);
  void OnTreeNodeExpanded(ui::Control& sender);
  void OnExtract(uintptr_t wParam, intptr_t lParam);
  void OnEmptyReports();
  void OnExportReport();
  void OnOpenReport(int row);
  void FillDeviceList();
  void FillReportList();
  // The parts of the report page and the media capacity of the creator page's selection.
  ReportPage ReportPageParts();
  std::optional<uint64_t> SelectedMediaCapacity() const;
  void RefreshCapacityMeter();
  uint64_t CapacityMaximum() const;
  void OnShowReports();
  void OnContextMenu(ui::TNotifyUI& msg);
  void OnHelpButton();

  // The "Messages" section, fetched at each use: a language switch rebuilds the sections.
  Catalogue::Section& Messages() { return catalogue_.section("Messages"); }

  Catalogue& catalogue_;
  CReportWriter* reports_ = nullptr;
  bool textsApplied_ = false;
  const std::vector<std::string> videoTypes_{"MP4", "MKV", "AVI", "MOV"};
  std::unique_ptr<Controls> controls_;
  MainMode mode_ = MainMode::kNone;
  int32_t isoTarget_ = 0;
  int32_t dvdTarget_ = 1;
  std::unique_ptr<disc::DiscProject> project_;
  uint64_t totalBytes_ = 0;
  Compilation compilation_;
  std::vector<disc::RecorderEntry> recorders_;
  int selectedRecorder_ = -1;
  std::vector<uint64_t> mediaCapacities_;
  std::map<std::string, std::vector<std::string>> socialLinks_;
  std::string adLink_;
  unsigned deviceRefreshDelayMs_ = kDeviceRefreshDelayMs;
  std::unique_ptr<winsys::DeviceMonitor> deviceMonitor_;
  std::unique_ptr<tools::ConverterPage> converter_;
  imaging::ByteBackupSetup backupSetup_;
  std::unique_ptr<imaging::CByteBackupPage> backupPage_;
};

}  // namespace ziduvo
