/*
 * Runs the program's main window: it binds the skin's controls by name, wires their notifications
 * to handlers and switches between the creator, byte-backup, converter and report pages.
 * InitWindow must run first; it binds the controls, creates the converter and byte-backup pages
 * and attaches the delegates. The window-init notification then applies texts, enters CD creator
 * mode and fills the lists. Menu choices arrive as private messages and are replayed as clicks on
 * the matching buttons, so a menu item and its button share one path. Device arrivals and removals
 * are posted by the device monitor and debounced by timers on the disk list before the backup page
 * refills it.
 */
#include "mainwnd/main_wnd.h"

#include <cstdio>

#include "base/format.h"
#include "base/paths.h"
#include "disc/recorders.h"
#include "imaging/disk_list_ui.h"
#include "mainwnd/ad_panel.h"
#include "mainwnd/main_menus.h"
#include "platform/shell/shell_open.h"
#include "platform/winsys/device_monitor.h"
#include "platform/winsys/ui_thread.h"
#include "tools/converter_page.h"
#include "tools/tool_paths.h"
#include "ui/combo.h"
#include "ui/container.h"
#include "ui/file_tree.h"
#include "ui/list.h"
#include "ui/option.h"
#include "ui/progress.h"
#include "ui/tree_list.h"

namespace ziduvo {

namespace {

// The one registered main window. Instance returns it, and the destructor clears it only while it
// still points to that window.
CMainWnd* g_instance = nullptr;

// Controls whose text is a "Messages" entry, re-applied on every language change.
struct ComposedText {
  const char* control;
  const char* key;
};
// Pairs of control name and "Messages" key; a control missing from the skin is skipped.
constexpr ComposedText kComposedTexts[] = {
    {"OptCreator", "CDBurn"},         {"OptZiduvo", "DVDBurn"},
    {"OptConvert", "DVD2Video"},      {"LblCreateISOTitle", "CreateCD"},
    {"LblBurnISOTitle", "CreateDVD"}, {"OptDVDT1", "OptDVDT1"},
    {"OptDVDT2", "OptDVDT2"},         {"OptDVDT3", "OptDVDT3"},
    {"LblVolumLabel", "LblVolumLabel"}, {"OptCloseMedia", "OptCloseMedia"},
    {"OptEject", "OptEject"},         {"LblDevice", "LblDevice"},
    {"LblMediaType", "LblMediaType"}, {"BtnAddFile", "AddFile"},
    {"BtnRemoveFile", "RemoveFile"},  {"BtnRemoveAll", "RemoveAll"},
    {"BtnCreateFileISO", "BurnCDBtn"}, {"BtnBurnISO", "BurnDVDBtn"},
    {"BtnLoadISO", "LoadISO"},        {"BtnLoadFolder", "LoadDVD"},
    {"TgtDevice", "SaveVideo"},       {"BtnExtractISO", "ConvertBtn"},
    {"LblConvertTitle", "ConvertDes"},
};

// What each of the two creator modes shows: {control, in CdCreator, in DvdZiduvo}.
struct ModeVisibility {
  const char* control;
  bool cdCreator;
  bool dvdZiduvo;
};
// Controls not listed keep their visibility in both creator modes; the byte-backup and converter
// pages do not consult this table.
constexpr ModeVisibility kModeVisibility[] = {
    {"LblCreateISOTitle", true, false}, {"LblBurnISOTitle", false, true}, {"ToolBar1", false, true},
    {"ToolBar2", false, true},          {"ToolBar3", true, true},         {"BtnCreateFileISO", true, false},
    {"BtnBurnISO", false, true},
};

// Addresses of the product's pages on the social sites.
std::map<std::string, std::vector<std::string>> DefaultSocialLinks() {
  // The keys match the site names AttachDelegates gives the social buttons; OpenSocialPage opens
  // only the first address of a key.
  return {
      {"facebook", {"https://www.facebook.com/tarnwell.software"}},
      {"twitter", {"https://twitter.com/tarnwell_soft"}},
      {"google", {"https://www.google.com/search?q=Tarnwell+MP3+CD+Ziduvo"}},
      {"youtube", {"https://www.youtube.com/@tarnwellsoftware"}},
  };
}

constexpr int kVideoTypeRowHeight = 22;

}  // namespace

// Non-owning references to the controls the window works with; any may be null.
struct CMainWnd::Controls {
  ui::TabLayout* tabPage = nullptr;
  ui::List* fileList = nullptr;
  // Made by CreateSystemControl for the skin's "DiskList" class, which is why the dynamic_cast in
  // BindControls can find it.
  imaging::CDiskListUI* diskList = nullptr;
  ui::FileTree* fileTree = nullptr;
  ui::List* extractFileList = nullptr;
  ui::List* reportList = nullptr;
  ui::Control* btnAddFile = nullptr;
  ui::Control* btnAddFolder = nullptr;
  ui::Control* btnCreateFileIso = nullptr;
  ui::Control* btnBurnIso = nullptr;
  ui::Control* btnCreateDiskImg = nullptr;
  ui::Control* btnLoadIso = nullptr;
  ui::Control* btnLoadFolder = nullptr;
  ui::Control* btnRemoveFile = nullptr;
  ui::Control* btnRemoveAll = nullptr;
  ui::Control* btnExtractIso = nullptr;
  ui::Option* optReport = nullptr;
  ui::Control* btnEmptyReport = nullptr;
  ui::Control* btnExportReport = nullptr;
  ui::Control* btnHelp = nullptr;
  ui::Control* logo = nullptr;
  ui::Combo* comboDevice = nullptr;
  ui::Combo* comboMediaType = nullptr;
  ui::Combo* exComboDevice = nullptr;
  ui::Progress* isoCapacity = nullptr;
  ui::Container* pageAd = nullptr;
  ui::Control* btnAdUrl = nullptr;
};

// Controls stay null until InitWindow binds them; only the project, the control table and the
// social links exist after construction.
CMainWnd::CMainWnd(Catalogue& catalogue, CReportWriter* reports)
    : catalogue_(catalogue),
      reports_(reports),
      controls_(std::make_unique<Controls>()),
      project_(std::make_unique<disc::DiscProject>()),
      socialLinks_(DefaultSocialLinks()) {
  g_instance = this;
}

CMainWnd::~CMainWnd() {
  if (g_instance == this) g_instance = nullptr;
}

// The converter page's handlers; the page does the work.
void CMainWnd::OnLoadIso() { converter_->OnLoadIso(); }
// These forward without a null check: converter_ exists only after InitWindow, so none of them may
// run before it.
void CMainWnd::OnLoadDvdFolder() { converter_->OnLoadDvdFolder(); }
void CMainWnd::OnTreeNodeSelected(int) { converter_->OnNodeSelected(); }
void CMainWnd::OnTreeNodeExpanded(ui::Control& sender) { converter_->OnNodeExpanded(sender); }
// lParam 1: from the tree's context menu.
void CMainWnd::OnExtract(uintptr_t, intptr_t lParam) { converter_->OnConvert(lParam == 1); }

CMainWnd* CMainWnd::Instance() { return g_instance; }

std::unique_ptr<ui::Control> CMainWnd::CreateControl(std::string_view className) {
  // Every custom class goes through CreateSystemControl, which returns null for any class name it
  // does not know.
  return CreateSystemControl(className);
}

std::unique_ptr<ui::Control> CMainWnd::CreateSystemControl(std::string_view className) {
  // Example: a skin element of class "FileTree" becomes a ui::FileTree, which BindControls then
  // casts back by name.
  if (className == "FileTree") return std::make_unique<ui::FileTree>();
  if (className == "DiskList") return std::make_unique<imaging::CDiskListUI>();
  return nullptr;
}

void CMainWnd::InitWindow() {
  // Binding comes first: the converter page is handed the bound tree, list and combo, and
  // AttachDelegates needs every pointer.
  BindControls();
  Controls& c = *controls_;
  converter_ = std::make_unique<tools::ConverterPage>(
      *this, tools::ConverterControls{c.fileTree, c.extractFileList, c.exComboDevice}, catalogue_, reports_,
      tools::ToolsBeside(paths::ProgramFolder(), paths::DataFolder()), paths::DataFolder());
  AttachDelegates();
  // backupSetup_ is copied, so the stored setup is left as it was. The owner and catalogue are
  // always this window's; the reports writer is set only when the setup brought none.
  imaging::ByteBackupSetup setup = backupSetup_;
  setup.owner = this;
  setup.catalogue = &catalogue_;
  if (!setup.reports) setup.reports = reports_;
  backupPage_ = std::make_unique<imaging::CByteBackupPage>(std::move(setup), controls_->diskList);
}

void CMainWnd::BindControls() {
  // A generic lambda with a defaulted template parameter: T is deduced from the pointer passed,
  // and a control of another type leaves that pointer null.
  auto find = [this]<typename T = ui::Control>(const char* name, T*& into) {
    into = dynamic_cast<T*>(FindControl(name));
  };
  Controls& c = *controls_;
  find("TabPage", c.tabPage);
  find("FileList", c.fileList);
  find("DiskList", c.diskList);
  find("FileTree", c.fileTree);
  find("ExtractFileList", c.extractFileList);
  find("ReportList", c.reportList);
  find("BtnAddFile", c.btnAddFile);
  find("BtnAddFolder", c.btnAddFolder);
  find("BtnCreateFileISO", c.btnCreateFileIso);
  find("BtnBurnISO", c.btnBurnIso);
  find("BtnCreateDiskImg", c.btnCreateDiskImg);
  find("BtnLoadISO", c.btnLoadIso);
  find("BtnLoadFolder", c.btnLoadFolder);
  find("BtnRemoveFile", c.btnRemoveFile);
  find("BtnRemoveAll", c.btnRemoveAll);
  find("BtnExtractISO", c.btnExtractIso);
  find("OptReport", c.optReport);
  find("BtnEmptyReport", c.btnEmptyReport);
  find("BtnExportReport", c.btnExportReport);
  find("BtnHelp", c.btnHelp);
  find("LblLogo", c.logo);
  find("ComboDevice", c.comboDevice);
  find("ComboMediaType", c.comboMediaType);
  find("ExComboDevice", c.exComboDevice);
  find("ISOCapacity", c.isoCapacity);
  find("PageAD", c.pageAd);
  find("BtnADUrl", c.btnAdUrl);
}

void CMainWnd::AttachDelegates() {
  // Each handler acts on its one notification type and ignores the rest.
  auto on = [](ui::Control* control, std::string_view type, std::function<void(ui::TNotifyUI&)> action) {
    if (!control) return;
    control->OnNotify([type, action = std::move(action)](ui::TNotifyUI& msg) {
      if (msg.type == type) action(msg);
    });
  };
  // Wraps a no-argument member handler, so a button's click needs only the member pointer.
  auto click = [&](ui::Control* control, void (CMainWnd::*handler)()) {
    on(control, ui::notify::kClick, [this, handler](ui::TNotifyUI&) { (this->*handler)(); });
  };
  Controls& c = *controls_;
  click(c.btnAddFile, &CMainWnd::OnAddFiles);
  click(c.btnAddFolder, &CMainWnd::OnAddFolders);
  click(c.btnCreateFileIso, &CMainWnd::OnBurnDataDisc);
  click(c.btnCreateDiskImg, &CMainWnd::OnCreateDiskImage);
  click(c.btnBurnIso, &CMainWnd::OnMakeVideoDisc);
  click(c.btnLoadIso, &CMainWnd::OnLoadIso);
  click(c.btnLoadFolder, &CMainWnd::OnLoadDvdFolder);
  click(c.btnRemoveFile, &CMainWnd::OnRemoveSelected);
  click(c.btnRemoveAll, &CMainWnd::OnRemoveAll);
  click(c.btnEmptyReport, &CMainWnd::OnEmptyReports);
  click(c.btnExportReport, &CMainWnd::OnExportReport);
  click(c.btnHelp, &CMainWnd::OnHelpButton);
  click(c.btnAdUrl, &CMainWnd::OnAdvertisementClick);
  // The extract button keeps wParam and lParam, which ClickControl fills from kMsgMenuExtract, so
  // the tree flag reaches OnExtract.
  on(c.btnExtractIso, ui::notify::kClick, [this](ui::TNotifyUI& msg) { OnExtract(msg.wParam, msg.lParam); });
  // The wParam of an item-select notification is taken as the selected index.
  on(c.comboDevice, ui::notify::kItemSelect, [this](ui::TNotifyUI& msg) { OnDeviceSelected(static_cast<int>(msg.wParam)); });
  on(c.comboMediaType, ui::notify::kItemSelect,
     [this](ui::TNotifyUI& msg) { OnMediaTypeSelected(static_cast<int>(msg.wParam)); });
  on(c.fileTree, ui::notify::kItemSelect, [this](ui::TNotifyUI& msg) { OnTreeNodeSelected(static_cast<int>(msg.wParam)); });
  // The disk list's timers 0 and 1 are the device-change debouncers that OnDeviceChange arms.
  on(c.diskList, ui::notify::kTimer, [this](ui::TNotifyUI& msg) { OnDiskListTimer(msg); });
  on(c.optReport, ui::notify::kSelectChanged, [this](ui::TNotifyUI&) { OnShowReports(); });
  // These buttons are looked up directly instead of through Controls; a button missing from the
  // skin gets no handler.
  const std::pair<const char*, const char*> socialButtons[] = {
      {"BtnGoogle", "google"}, {"BtnYoutube", "youtube"}, {"BtnTwitter", "twitter"}, {"BtnFacebook", "facebook"}};
  for (const auto& [button, site] : socialButtons)
    on(FindControl(button), ui::notify::kClick, [this, site = std::string(site)](ui::TNotifyUI&) { OpenSocialPage(site); });
}

// Routes by notification type; each branch that dereferences the sender checks it first, and
// anything unhandled goes to the base class.
void CMainWnd::Notify(ui::TNotifyUI& msg) {
  const std::string& type = msg.type;
  if (type == ui::notify::kWindowInit) {
    OnWindowInit();
  } else if (type == ui::notify::kSelectChanged && msg.sender) {
    OnSelectChanged(*msg.sender);
  } else if (type == ui::notify::kItemExpand && msg.sender) {
    OnTreeNodeExpanded(*msg.sender);
  } else if (type == ui::notify::kMenu) {
    OnContextMenu(msg);
  } else if (type == ui::notify::kListItemDbClick && msg.sender && msg.sender == controls_->reportList) {
    OnOpenReport(static_cast<int>(msg.wParam));
  } else if (type == ui::notify::kListItemDbClick && msg.sender && msg.sender == controls_->diskList) {
    if (backupPage_) backupPage_->OnDoubleClick(static_cast<int>(msg.wParam));
  } else {
    WindowImplBase::Notify(msg);
  }
}

// Texts are applied first so that RefreshCapacityMeter, called by EnterMode, can word its labels.
// The window stays hidden while the logo, the advertisement and the mode are set up, and it is
// shown again before the lists are filled.
void CMainWnd::OnWindowInit() {
  ApplyTexts();
  ShowWindow(false);
  SetUpLogo();
  ShowAdvertisement();
  // Reset before EnterMode, which sets mode_ again, so the meter reads the CD creator's maximum.
  mode_ = MainMode::kNone;
  EnterMode(MainMode::kCdCreator);
  ShowWindow(true, true);
  // These match the first option of each group under OnSelectChanged's arithmetic: OptISOT1 gives
  // 0 and OptDVDT1 gives 1.
  isoTarget_ = 0;
  dvdTarget_ = 1;
  ApplyComposedTexts();
  FillDiskList(DiskFill::kFromScratch);
  FillDeviceList();
  FillVideoTypes();
  FillReportList();
  AcceptFileDrops();
  // Started only once. A failure leaves drives unwatched and is reported only on stderr; the
  // window still works.
  if (!deviceMonitor_) {
    std::string why;
    if (!WatchDevices(why)) std::fprintf(stderr, "ziduvo: drives will not be watched: %s\n", why.c_str());
  }
}

// Steps 1 and 2 of the initialisation, and all a language change repeats with the composed texts.
void CMainWnd::ApplyTexts() {
  // Setting the flag before the texts are applied lets RefreshCapacityMeter word its labels from
  // here on.
  textsApplied_ = true;
  ApplyMainSection("MainWnd");
}

void CMainWnd::ApplyComposedTexts() {
  for (const ComposedText& entry : kComposedTexts)
    if (ui::Control* control = FindControl(entry.control)) control->SetText(Catalogue::text(Messages(), entry.key));
}

void CMainWnd::SetUpLogo() {
  ui::Control* logo = controls_->logo;
  if (!logo) return;
  logo->SetBkImage("file='logo-head.png' dest='0,4,72,76'");
  logo->SetText(Catalogue::text(Messages(), "MSG0002"));
}

void CMainWnd::FillVideoTypes() {
  ui::Combo* combo = controls_->exComboDevice;
  if (!combo) return;
  // Cleared first, so refilling the combo from videoTypes_ never doubles its entries.
  combo->RemoveAllItems();
  for (const std::string& type : videoTypes_) combo->AddItem(type)->SetFixedHeight(kVideoTypeRowHeight);
  combo->SelectItem(0, false);
}

// Only options switch pages and targets; a selectchanged from anything else is ignored, and an
// option that was just cleared changes nothing (its group's new choice reports itself).
void CMainWnd::OnSelectChanged(ui::Control& sender) {
  auto* option = dynamic_cast<ui::Option*>(&sender);
  if (!option || !option->IsSelected()) return;
  const std::string& name = option->Name();
  if (name == "OptByteBackup") {
    mode_ = MainMode::kByteBackup;
    ShowPage(kPageByteBackup);
  } else if (name == "OptConvert") {
    mode_ = MainMode::kConvert;
    ShowPage(kPageExtractor);
  } else if (name == "OptCreator") {
    EnterMode(MainMode::kCdCreator);
  } else if (name == "OptZiduvo") {
    EnterMode(MainMode::kDvdZiduvo);
  } else if (name == "OptISOT1" || name == "OptISOT2" || name == "OptISOT3") {
    // Example: "OptISOT2" gives '2' - '1' = 1, so these targets run from 0 to 2.
    isoTarget_ = name.back() - '1';
  } else if (name == "OptDVDT1" || name == "OptDVDT2" || name == "OptDVDT3") {
    // Example: "OptDVDT2" gives '2' - '0' = 2, so these targets run from 1 to 3.
    dvdTarget_ = name.back() - '0';
  }
}

void CMainWnd::EnterMode(MainMode mode) {
  mode_ = mode;
  // Any mode other than kCdCreator takes the dvdZiduvo column. In kDvdZiduvo, for example,
  // LblCreateISOTitle and BtnCreateFileISO are hidden while ToolBar1, ToolBar2 and BtnBurnISO are
  // shown.
  for (const ModeVisibility& entry : kModeVisibility)
    if (ui::Control* control = FindControl(entry.control))
      control->SetVisible(mode == MainMode::kCdCreator ? entry.cdCreator : entry.dvdZiduvo);
  // The maximum depends on mode_, so the meter is refreshed only after mode_ is set.
  RefreshCapacityMeter();
  ShowPage(kPageCreator);
}

// The CD creator measures against a 700 MiB CD; the DVD burner against the chosen media type.
uint64_t CMainWnd::CapacityMaximum() const {
  if (mode_ == MainMode::kCdCreator) return disc::kCdCapacityBytes;
  if (mode_ != MainMode::kDvdZiduvo || !controls_->comboMediaType) return 0;
  // A selection outside mediaCapacities_, or none at all (-1), gives 0.
  int selected = controls_->comboMediaType->CurSel();
  return selected >= 0 && static_cast<size_t>(selected) < mediaCapacities_.size() ? mediaCapacities_[selected] : 0;
}

void CMainWnd::RefreshCapacityMeter() {
  if (!textsApplied_) return;  // before the first texts are fetched there is nothing to word it with
  const uint64_t maximum = CapacityMaximum();
  // Both values are made signed for FormatSize and the division. Example: a total of 350 MiB
  // against a maximum of 700 MiB gives 0.5 * 100, truncated to 50.
  const auto total = static_cast<int64_t>(totalBytes_);
  const auto max = static_cast<int64_t>(maximum);
  // A zero maximum (backup or converter mode, or no usable media type) shows 0 percent instead of
  // dividing by zero.
  const int percent = max == 0 ? 0 : static_cast<int>(static_cast<double>(total) / static_cast<double>(max) * 100.0);
  if (ui::Control* label = FindControl("LblCurCapacity"))
    label->SetText(Catalogue::text(Messages(), "TotalSize") + " " + FormatSize(total));
  if (ui::Control* label = FindControl("LblMaxCapacity"))
    label->SetText(Catalogue::text(Messages(), "MaxSize") + " " + FormatSize(max));
  if (controls_->isoCapacity) controls_->isoCapacity->SetValue(percent);
}

void CMainWnd::ShowPage(int page) {
  if (controls_->tabPage) controls_->tabPage->SelectItem(page);
}

// Returns -1 when the skin has no tab layout.
int CMainWnd::CurrentPage() const { return controls_->tabPage ? controls_->tabPage->CurrentSel() : -1; }

void CMainWnd::OnShowReports() {
  // Acts only when the option has just been selected; clearing it leaves the current page as it
  // is.
  if (!controls_->optReport || !controls_->optReport->IsSelected()) return;
  FillReportList();
  ShowPage(kPageReport);
}

// The file list has the compilation's menu; the converter's tree and list share theirs. The
// point is where the mouse was, in client coordinates.
void CMainWnd::OnContextMenu(ui::TNotifyUI& msg) {
  Controls& c = *controls_;
  if (!msg.sender) return;
  const char* menuFile = nullptr;
  if (msg.sender == c.fileList) menuFile = "Menu_Creater.xml";
  else if (msg.sender == c.extractFileList || msg.sender == c.fileTree) menuFile = "Menu_Extractor.xml";
  if (!menuFile) return;
  // PointParamX and PointParamY unpack the mouse position from lParam; OpenMainMenu converts it to
  // a screen point.
  OpenMainMenu(*this, menuFile, msg.sender, {winsys::PointParamX(msg.lParam), winsys::PointParamY(msg.lParam)});
}

void CMainWnd::OnHelpButton() {
  // The help menu opens with its corner at the button's bottom-left.
  if (ui::Control* button = controls_->btnHelp)
    OpenMainMenu(*this, "Menu_Help.xml", button, {button->Pos().left, button->Pos().bottom});
}

intptr_t CMainWnd::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Controls& c = *controls_;
  switch (message) {
    case winsys::kMsgDeviceChange:
      OnDeviceChange(wParam);
      return 1;
    case winsys::kMsgNcLButtonDblClk:
      return 0;  // a caption double click does not maximise
    case winsys::kMsgSysCommand:
      if (wParam == winsys::kScClose) {
        // A system close is turned into Close with kCloseOk instead of the default handling.
        Close(ui::kCloseOk);
        return 0;
      }
      break;
    case kMsgLanguageChanged:
      // The catalogue has already switched language in RunMenuItem; here every text is re-applied.
      ApplyTexts();
      ApplyComposedTexts();
      RefreshCapacityMeter();  // its words are in the language too
      return 0;
    // Menu commands are replayed as clicks on their buttons, so each action lives only in that
    // button's delegate.
    case kMsgMenuAddFile:
      ClickControl(c.btnAddFile);
      return 0;
    case kMsgMenuAddFolder:
      ClickControl(c.btnAddFolder);
      return 0;
    case kMsgMenuRemove:
      ClickControl(c.btnRemoveFile);
      return 0;
    case kMsgMenuLoadIso:
      ClickControl(c.btnLoadIso);
      return 0;
    case kMsgMenuExtract:
      // wParam and lParam travel with the notification; lParam 1 marks a request from the tree's
      // menu.
      ClickControl(c.btnExtractIso, wParam, lParam);
      return 0;
    case kMsgMenuRemoveAll:
      ClickControl(c.btnRemoveAll);
      return 0;
    default:
      break;
  }
  return WindowImplBase::HandleMessage(message, wParam, lParam);
}

// A click sent this way is a button press in all but the mouse: delegates and listeners see it.
void CMainWnd::ClickControl(ui::Control* control, uintptr_t wParam, intptr_t lParam) {
  // Nothing happens for a control that the skin lacks.
  if (control) SendNotify(control, ui::notify::kClick, wParam, lParam);
}

// Arrival and removal each arm their own timer; one already running is left alone, so a burst
// of events refreshes once, a delay after its first event.
void CMainWnd::OnDeviceChange(uintptr_t event) {
  if (!controls_->diskList) return;
  // Timer 0 stands for arrival and timer 1 for removal; OnDiskListTimer maps them back to
  // kAddArrived and kDropRemoved.
  if (event == winsys::kDeviceArrival) SetTimer(controls_->diskList, 0, deviceRefreshDelayMs_);
  else if (event == winsys::kDeviceRemoveComplete) SetTimer(controls_->diskList, 1, deviceRefreshDelayMs_);
}

// Only the timer that fired stops: a removal pending behind an arrival is still refreshed.
void CMainWnd::OnDiskListTimer(ui::TNotifyUI& msg) {
  if (msg.wParam != 0 && msg.wParam != 1) return;  // the list's own timers (smooth scrolling)
  KillTimer(controls_->diskList, msg.wParam);
  // Example: timer 1 firing refills the list with kDropRemoved, so only vanished disks are
  // dropped.
  FillDiskList(msg.wParam == 0 ? DiskFill::kAddArrived : DiskFill::kDropRemoved);
}

void CMainWnd::FillDiskList(DiskFill mode) {
  // The page receives the mode as its int value, 0, 1 or 2, as DiskFill defines them.
  if (backupPage_) backupPage_->FillDiskList(static_cast<int>(mode));
}

void CMainWnd::OnCreateDiskImage() {
  if (backupPage_) backupPage_->OnCreateDiskImage();
}

bool CMainWnd::WatchDevices(std::string& error) {
  // The callback captures the window's id rather than this, so all it does is post to that id.
  winsys::WindowId id = Id();
  deviceMonitor_ = winsys::DeviceMonitor::Start(
      [id](uintptr_t event) { winsys::PostMessage(id, winsys::kMsgDeviceChange, event); }, error);
  return deviceMonitor_ != nullptr;
}

void CMainWnd::OpenSocialPage(const std::string& site) {
  auto it = socialLinks_.find(site);
  // An unknown site, or a site with no addresses, opens nothing.
  if (it != socialLinks_.end() && !it->second.empty()) shell::ShellOpen(it->second.front());
}

// Shows the advertisement of the data folder when there is a sound one; otherwise the panel
// stays hidden.
void CMainWnd::ShowAdvertisement() {
  Controls& c = *controls_;
  if (!c.pageAd) return;
  std::string why;
  // The reason for a missing advertisement is collected in why but not shown anywhere.
  std::optional<Advertisement> ad = ReadAdvertisement(paths::DataFolder() + "AdData/", &why);
  if (!ad) {
    c.pageAd->SetVisible(false);
    return;
  }
  // Kept for OnAdvertisementClick; an empty link makes that click do nothing.
  adLink_ = ad->link;
  if (c.btnAdUrl) c.btnAdUrl->SetText(ad->text);
  auto picture = std::make_unique<PictureControl>(ad->image);
  picture->SetAttribute("width", "240");
  picture->SetAttribute("mouse", "false");
  c.pageAd->Add(std::move(picture));
  c.pageAd->SetVisible(true);
  // The panel gets a new child, so it is marked for an update after it is made visible.
  c.pageAd->NeedUpdate();
}

void CMainWnd::OnAdvertisementClick() {
  if (!adLink_.empty()) shell::ShellOpen(adLink_);
}

intptr_t CMainWnd::MessageHandler(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }

int CMainWnd::OnNcHitTest(ui::Point client) {
  // Points over the listed control classes are excluded from the caption test, so those controls
  // keep their clicks.
  return CaptionHitTest(client, {"ButtonUI", "OptionUI", "TextUI", "EditUI", "CheckBoxUI"}, winsys::kHitCaption);
}

void CMainWnd::OnFinalMessage() {
  // The device monitor is released first, then the main loop is asked to end. After delete this,
  // no member may be touched.
  deviceMonitor_.reset();
  winsys::QuitMainLoop(0);
  delete this;
}

void CMainWnd::Present() {
  if (Host()) Host()->Present();
}

void CMainWnd::ApplyMainSection(const std::string& sectionName) {
  // A disabled control is enabled only around SetText and then disabled again, so it ends in the
  // state it had. Each control found is marked for update and reported as used.
  catalogue_.applySection(sectionName, [this](const std::string& name, const std::string& text) {
    ui::Control* control = FindControl(name);
    if (!control) return false;
    bool disabled = !control->IsEnabled();
    if (disabled) control->SetEnabled(true);
    control->SetText(text);
    if (disabled) control->SetEnabled(false);
    control->NeedUpdate();
    return true;
  });
}

}  // namespace ziduvo
