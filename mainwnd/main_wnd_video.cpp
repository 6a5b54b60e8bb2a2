// The DVD Ziduvo page's "Burn", as the main window hands it its parts.
#include "base/paths.h"
#include "disc/make_video_disc_page.h"
#include "mainwnd/main_wnd.h"
#include "platform/winsys/file_dialogs.h"
#include "tools/work_folder.h"
#include "ui/option.h"

namespace ziduvo {

// Built like the data-disc request, plus dvdTarget_ as the output type, a folder picker, the work
// folder and the DVD tools.
void CMainWnd::OnMakeVideoDisc() {
  disc::VideoDiscRequest request;
  request.owner = this;
  request.messages = &Messages();
  request.burnWindowTexts = &catalogue_.section("BurnISOWnd");
  request.project = project_.get();
  request.recorder = SelectedRecorder();
  request.mediaCapacity = SelectedMediaCapacity();
  for (const disc::ProjectItem& item : project_->items) request.rows.push_back(item.path);
  request.outputType = dvdTarget_;
  request.isoType = isoTarget_;
  // A missing control, or one that is not an Option, counts as unselected.
  auto selected = [this](const char* name) {
    auto* option = dynamic_cast<ui::Option*>(FindControl(name));
    return option && option->IsSelected();
  };
  request.closeMedia = selected("OptCloseMedia");
  request.eject = selected("OptEject");
  if (ui::Control* label = FindControl("EdtVolumeLabel")) request.volumeLabel = label->Text();
  // The picker runs only when MakeVideoDisc calls it; a cancel yields an empty string, and of
  // several folders only the first is used.
  request.pickFolder = [this] {
    std::vector<std::string> folders = winsys::PickFolders(Host(), "Folders Only");
    return folders.empty() ? std::string() : folders.front();
  };
  // The work folder and the tools are looked up again at each click, from the data and program
  // folders.
  request.workFolder = tools::GetWorkFolder(paths::DataFolder());
  request.tools = tools::DvdToolsBeside(paths::ProgramFolder(), paths::DataFolder());
  request.reports = reports_;
  disc::MakeVideoDisc(request);
}

}  // namespace ziduvo
