/*
 * Chooses the description for each kind of skinned message box, shows the box modally and maps its
 * buttons and the Escape key to result codes. ShowMessageBox runs the steps in order: set the skin
 * file and owner, create the window, fill the title and message, centre the window, then run it
 * modally.
 */
#include "ui/message_box.h"

#include "platform/winsys/messages.h"

namespace ziduvo::ui {

MessageBoxLook LookOfKind(int kind) {
  switch (kind) {
    case kBoxConfirm: return {"xml\\MessageBox_Confirm.xml", "MSG0502"};
    case kBoxInformation: return {"xml\\MessageBox_Information.xml", "MSG0503"};
    case kBoxWarning: return {"xml\\MessageBox_Warning.xml", "MSG0505"};
    case kBoxQuestion: return {"xml\\MessageBox_Question.xml", "MSG0504"};
    // Any other kind, negative numbers included, gets the Error look.
    default: return {"xml\\MessageBox_Error.xml", "MSG0501"};
  }
}

void CMessageBox::Notify(TNotifyUI& msg) {
  if (msg.type != notify::kClick || !msg.sender) return;
  const std::string& name = msg.sender->Name();
  // Clicks from other senders, or any other notification, are ignored.
  if (name == "closebtn" || name == "cancelbtn") Close(kCloseNotOk);
  else if (name == "okbtn") Close(kCloseOk);
}

intptr_t CMessageBox::MessageHandler(uint32_t message, uintptr_t wParam, intptr_t, bool& handled) {
  if (message == winsys::kMsgKeyDown && wParam == winsys::kKeyEscape) {
    // handled is set only for Escape, so every other message continues to the window.
    Close(escapeAnswersNo_ ? kCloseNotOk : kCloseOk);
    handled = true;
  }
  return 0;
}

void PrepareMessageBox(int kind, CMessageBox& box, WindowImplBase* owner) {
  box.SetSkinFile(LookOfKind(kind).skinFile);
  box.SetOwner(owner);
}

void FillMessageBox(CMessageBox& box, const std::string& title, const std::string& text) {
  // A description without a title or message control keeps whatever it shows.
  if (Control* control = box.FindControl("title")) control->SetText(title);
  if (Control* control = box.FindControl("message")) control->SetText(text);
}

int ShowMessageBox(int kind, CMessageBox& box, WindowImplBase* owner, const std::string& text, int width, int height,
                   const std::string& title) {
  PrepareMessageBox(kind, box, owner);
  // The skin file and owner are set before Create, and the texts are filled after it, once the
  // "title" and "message" controls can be found.
  box.Create(owner, "", width, height);
  FillMessageBox(box, title, text);
  box.CenterWindow();
  return box.ShowModal();
}

}  // namespace ziduvo::ui
