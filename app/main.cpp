// The program's entry: refuses damaged report templates, keeps to one instance, opens the
// display, shows the main window and runs the one main loop until that window is gone.
#include <cstdio>
#include <string>

#include "app/message_box.h"
#include "app/single_instance.h"
#include "mainwnd/main_wnd.h"
#include "platform/winsys/ui_thread.h"
#include "reports/report_writer.h"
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
    ziduvo::ui::CMessageBox box;
    return ziduvo::ui::ShowMessageBox(kind, box, nullptr, text, width, height);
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

}  // namespace

int main() {
  if (ziduvo::CReportWriter::Instance().CheckTheme() != 0)
    return ShowStartupInformation("Invalid Report Theme.", 350, 160);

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
  ziduvo::winsys::WatchFd(instance.ListenFd(), [&instance] {
    instance.AnswerRequest([] {
      ziduvo::CMainWnd* window = ziduvo::CMainWnd::Instance();
      if (!window) return false;
      window->Present();
      return true;
    });
    return true;
  });

  // Deletes itself when its window is gone; that also ends the main loop.
  auto* window = new ziduvo::CMainWnd;
  window->Create(nullptr, ziduvo::CMainWnd::kTitle, 800, 600);
  window->CenterWindow();
  window->ShowWindow(true, true);
  ziduvo::winsys::RunMainLoop();
  ziduvo::ui::StopAutomation();
  return 0;
}
