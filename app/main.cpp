// The program's entry: refuses damaged report templates, keeps to one instance, opens the
// display, builds what the windows share (settings, texts, recorders, reports), shows the main
// window and runs the one main loop until that window is gone.
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/render_skin.h"
#include "app/single_instance.h"
#include "base/catalogue.h"
#include "base/message_presenter.h"
#include "base/paths.h"
#include "base/settings.h"
#include "mainwnd/main_wnd.h"
#include "platform/mastering/recorder/libburn_service.h"
#include "platform/shell/shell_open.h"
#include "platform/winsys/ui_thread.h"
#include "reports/report_writer.h"
#include "tools/deploy_transcoder.h"
#include "ui/automation.h"
#include "ui/fonts.h"
#include "ui/message_box.h"

namespace {

constexpr const char* kInstanceMutex = "Global\\Tarnwell_MP3_CD_ZIDUVO_2019_For_Windows";

// Opens the display and the services every window needs. On failure says why on stderr.
bool StartUserInterface() {
  std::string error;
  if (!ziduvo::winsys::OpenDisplay(error)) {
    std::fprintf(stderr, "ziduvo: %s\n", error.c_str());
    return false;
  }
  ziduvo::ui::RegisterBundledFonts();
  ziduvo::ui::StartAutomationFromEnvironment();
  ziduvo::SetMessagePresenter([](int kind, const std::string& text, int width, int height) {
    ziduvo::Catalogue::Section& messages = ziduvo::Catalogue::Instance().section("Messages");
    const std::string title = ziduvo::Catalogue::text(messages, ziduvo::ui::LookOfKind(kind).titleKey);
    ziduvo::ui::CMessageBox box;
    return ziduvo::ui::ShowMessageBox(kind, box, nullptr, text, width, height, title);
  });
  return true;
}

// A start-up Information box with no owner; the process then ends with 0.
int ShowStartupInformation(const char* text, int width, int height) {
  if (!StartUserInterface()) return 0;
  ziduvo::PresentMessage(ziduvo::kMsgInformation, text, width, height);
  ziduvo::ui::StopAutomation();
  return 0;
}

ziduvo::CReportWriter MakeReportWriter(ziduvo::Catalogue& catalogue) {
  ziduvo::ReportActions actions{
      [](const std::string& text) { ziduvo::PresentMessage(ziduvo::kMsgInformation, text, 350, 160); },
      [](const std::string& path) { return ziduvo::shell::ShellOpen(path); }};
  ziduvo::CReportWriter writer(ziduvo::paths::DataFolder() + "Report/", ziduvo::paths::ProgramFolder(),
                               std::move(actions));
  writer.programVersion = ziduvo::Catalogue::text(catalogue.section("MainWnd"), "Version");
  return writer;
}

// Runs on the single-instance thread: presents the main window on the user-interface thread and
// says whether there was one. A user-interface thread busy for longer counts as no window; the
// window is still presented once it gets there.
bool PresentMainWindowFromAnotherThread() {
  auto presented = std::make_shared<std::promise<bool>>();
  std::future<bool> answer = presented->get_future();
  ziduvo::winsys::RunOnUiThread([presented] {
    ziduvo::CMainWnd* window = ziduvo::CMainWnd::Instance();
    if (window) window->Present();
    presented->set_value(window != nullptr);
  });
  return answer.wait_for(std::chrono::seconds(1)) == std::future_status::ready && answer.get();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--render-skin")
    return ziduvo::RenderSkin(std::vector<std::string>(argv + 2, argv + argc));

  ziduvo::Catalogue& catalogue = ziduvo::Catalogue::Instance();
  ziduvo::CReportWriter reports = MakeReportWriter(catalogue);
  if (reports.CheckTheme() != 0) return ShowStartupInformation("Invalid Report Theme.", 350, 160);

  ziduvo::SingleInstance instance(kInstanceMutex);
  switch (instance.ClaimOrNotify()) {
    case ziduvo::SingleInstance::Claim::kOtherPresented:
      return 0;
    case ziduvo::SingleInstance::Claim::kOtherWithoutWindow:
      return ShowStartupInformation("Tarnwell MP3 CD Ziduvo is running.", 350, 150);
    case ziduvo::SingleInstance::Claim::kFirst:
      break;
  }

  if (!StartUserInterface()) return 0;
  instance.AnswerRequests(PresentMainWindowFromAnotherThread);

  // The recorders: the drives and the image recorders of the user's settings, re-read at each
  // listing. The transcoder is put in place once, before any page needs it.
  ziduvo::mastering::LibburnRecorderService recorders(catalogue.settings(), ziduvo::paths::DataFolder());
  ziduvo::mastering::InstallRecorderService(&recorders);
  ziduvo::tools::DeployTranscoder();

  // Deletes itself when its window is gone; that also ends the main loop.
  auto* window = new ziduvo::CMainWnd(catalogue, &reports);
  window->Create(nullptr, ziduvo::CMainWnd::kTitle, 800, 600);
  window->CenterWindow();
  window->ShowWindow(true, true);
  ziduvo::winsys::RunMainLoop();
  ziduvo::ui::StopAutomation();
  ziduvo::mastering::InstallRecorderService(nullptr);
  return 0;
}
