/*
 * Base for modal pop-ups. Create stores the owner, creates the window and centres it.
 * Notifications send window init to Prepare and clicks to OnClick, and the key filter closes on
 * Escape and swallows Enter. Every other message falls through to WindowImplBase.
 */
#include "ui/popup_window.h"

#include "platform/winsys/messages.h"

namespace ziduvo::ui {

void CPopUpWnd::Create(WindowImplBase* owner, int width, int height) {
  owner_ = owner;
  WindowImplBase::Create(owner, "", width, height);
  CenterWindow();
}

intptr_t CPopUpWnd::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return WindowImplBase::HandleMessage(message, wParam, lParam);
}

void CPopUpWnd::Notify(TNotifyUI& msg) {
  if (msg.type == notify::kWindowInit) Prepare();
  else if (msg.type == notify::kClick) OnClick(msg);
  else WindowImplBase::Notify(msg);
}

void CPopUpWnd::OnClick(TNotifyUI& msg) {
  if (!msg.sender) return;
  const std::string& name = msg.sender->Name();
  // Buttons are matched by their control names from the skin, so a renamed button no longer closes
  // the window.
  if (name == "closebtn" || name == "cancelbtn") Close(kCloseNotOk);
  else if (name == "okbtn") Close(kCloseOk);
}

intptr_t CPopUpWnd::MessageHandler(uint32_t message, uintptr_t wParam, intptr_t, bool& handled) {
  if (message != winsys::kMsgKeyDown) return 0;
  if (wParam == winsys::kKeyEscape) {
    Close(kCloseNotOk);
    handled = true;
  } else if (wParam == winsys::kKeyReturn) {
    // Enter is marked handled without closing, so it goes no further than this filter.
    handled = true;
  }
  return 0;
}

// Only the caption band moves a pop-up; it has no resize borders.
int CPopUpWnd::OnNcHitTest(Point client) {
  return CaptionHitTest(client, {"ButtonUI", "OptionUI", "TextUI", "FadeButtonUI"}, winsys::kHitClient);
}

}  // namespace ziduvo::ui
