// The creator page's "Burn CD" and the report page, as the main window hands them their parts.
#include "disc/burn_data_disc_page.h"
#include "mainwnd/main_wnd.h"
#include "ui/combo.h"
#include "ui/list.h"
#include "ui/option.h"

namespace ziduvo {

namespace {
// A missing control, or one that is not an Option, counts as unselected, so the request gets
// false.
bool IsSelectedOption(const ui::WindowImplBase& window, const char* name) {
  auto* option = dynamic_cast<ui::Option*>(window.FindControl(name));
  return option && option->IsSelected();
}
}  // namespace

// The combo's rows match mediaCapacities_ one for one, as OnDeviceSelected fills both together; no
// selection (-1), a missing combo or a row past the list gives no capacity, e.g. three entries and
// row 3 gives nullopt.
std::optional<uint64_t> CMainWnd::SelectedMediaCapacity() const {
  auto* combo = dynamic_cast<ui::Combo*>(FindControl("ComboMediaType"));
  const int row = combo ? combo->CurSel() : -1;
  if (row < 0 || static_cast<size_t>(row) >= mediaCapacities_.size()) return std::nullopt;
  return mediaCapacities_[row];
}

void CMainWnd::OnBurnDataDisc() {
  disc::DataDiscRequest request;
  request.owner = this;
  request.messages = &Messages();
  request.burnWindowTexts = &catalogue_.section("BurnISOWnd");
  request.project = project_.get();
  request.recorder = SelectedRecorder();
  request.mediaCapacity = SelectedMediaCapacity();
  // The rows are the project items' paths, in project order.
  for (const disc::ProjectItem& item : project_->items) request.rows.push_back(item.path);
  request.isoType = isoTarget_;
  request.closeMedia = IsSelectedOption(*this, "OptCloseMedia");
  request.eject = IsSelectedOption(*this, "OptEject");
  // Without the edit, the request keeps its default volume label.
  if (ui::Control* label = FindControl("EdtVolumeLabel")) request.volumeLabel = label->Text();
  request.reports = reports_;
  disc::BurnDataDisc(request);
}

// Built afresh at each use so the list, writer and messages section are the current ones.
ReportPage CMainWnd::ReportPageParts() {
  return {this, dynamic_cast<ui::List*>(FindControl("ReportList")), reports_, &Messages()};
}

void CMainWnd::FillReportList() { FillReportRows(ReportPageParts()); }

void CMainWnd::OnOpenReport(int row) { OpenReportRow(ReportPageParts(), row); }

void CMainWnd::OnEmptyReports() { EmptyReportList(ReportPageParts()); }

void CMainWnd::OnExportReport() {
  // The export button's own text from "MainWnd" becomes the folder picker's title.
  ExportSelectedReport(ReportPageParts(), Catalogue::text(catalogue_.section("MainWnd"), "BtnExportReport"));
}

}  // namespace ziduvo
