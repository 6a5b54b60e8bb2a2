#include "mainwnd/main_wnd.h"

#include "app/catalogue.h"
#include "platform/winsys/ui_thread.h"
#include "ui/option.h"

namespace ziduvo {

namespace {
CMainWnd* g_instance = nullptr;
}  // namespace

CMainWnd::CMainWnd() { g_instance = this; }

CMainWnd::~CMainWnd() {
  if (g_instance == this) g_instance = nullptr;
}

CMainWnd* CMainWnd::Instance() { return g_instance; }

std::unique_ptr<ui::Control> CMainWnd::CreateControl(std::string_view) { return nullptr; }

void CMainWnd::InitWindow() {
  logo_ = FindControl("LblLogo");
  tabPage_ = FindControl("TabPage");
}

void CMainWnd::Notify(ui::TNotifyUI& msg) {
  if (msg.type == ui::notify::kWindowInit) {
    OnWindowInit();
  } else if (msg.type == ui::notify::kSelectChanged && msg.sender) {
    OnNavigation(*msg.sender);
  } else {
    WindowImplBase::Notify(msg);
  }
}

void CMainWnd::OnWindowInit() {
  ApplyMainSection("MainWnd");
  if (logo_) {
    logo_->SetBkImage("file='logo-head.png' dest='0,4,72,76'");
    const std::string& title = Catalogue::text(Catalogue::Instance().section("Messages"), "MSG0002");
    if (!title.empty()) logo_->SetText(title);
  }
}

// The pages behind the navigation options arrive with their own descriptions; until then the
// tab layout keeps its first page.
void CMainWnd::OnNavigation(ui::Control& option) {
  auto* nav = dynamic_cast<ui::Option*>(&option);
  if (!nav || !nav->IsSelected() || !tabPage_) return;
}

intptr_t CMainWnd::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == winsys::kMsgNcLButtonDblClk) return 0;  // a caption double click does not maximise
  if (message == winsys::kMsgSysCommand && wParam == winsys::kScClose) {
    Close(ui::kCloseOk);
    return 0;
  }
  return WindowImplBase::HandleMessage(message, wParam, lParam);
}

intptr_t CMainWnd::MessageHandler(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }

int CMainWnd::OnNcHitTest(ui::Point client) {
  return CaptionHitTest(client, {"ButtonUI", "OptionUI", "TextUI", "EditUI", "CheckBoxUI"}, winsys::kHitCaption);
}

void CMainWnd::OnFinalMessage() {
  winsys::QuitMainLoop(0);
  delete this;
}

void CMainWnd::Present() {
  if (Host()) Host()->Present();
}

void CMainWnd::ApplyMainSection(const std::string& sectionName) {
  Catalogue::Instance().applySection(sectionName, [this](const std::string& name, const std::string& text) {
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
