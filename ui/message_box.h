#pragma once
#include <string>

#include "ui/window_impl_base.h"

// The skinned message boxes: five kinds, each with its own description, title and icon.
namespace ziduvo::ui {

enum MessageBoxKind : int { kBoxError = 0, kBoxConfirm = 1, kBoxInformation = 2, kBoxWarning = 3, kBoxQuestion = 4 };

// Results: 1 = OK (okbtn or Escape), 2 = not OK (cancelbtn or closebtn).
class CMessageBox : public WindowImplBase {
 public:
  std::string GetWindowClassName() const override { return "UIMessageBox"; }
  unsigned GetClassStyle() const override { return kClassStylePopUp; }
  std::string GetSkinFile() override { return skinFile_; }
  void Notify(TNotifyUI& msg) override;
  intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;

  void SetSkinFile(std::string file) { skinFile_ = std::move(file); }
  WindowImplBase* Owner() const { return owner_; }
  void SetOwner(WindowImplBase* owner) { owner_ = owner; }
  // For a question whose yes discards something: Escape then answers not OK.
  void SetEscapeAnswersNo(bool no) { escapeAnswersNo_ = no; }

 private:
  std::string skinFile_;
  bool escapeAnswersNo_ = false;
  WindowImplBase* owner_ = nullptr;
};

// The skin file and the "Messages" key of the title for `kind` (kinds above 4 are Error).
struct MessageBoxLook {
  const char* skinFile;
  const char* titleKey;
};
MessageBoxLook LookOfKind(int kind);

// Shows `box` (a new object for this one message) modally over `owner` (may be null) with the
// already looked-up `text` and `title` (the caller's text for LookOfKind(kind).titleKey), sized
// width x height; returns the result code.
int ShowMessageBox(int kind, CMessageBox& box, WindowImplBase* owner, const std::string& text, int width, int height,
                   const std::string& title = {});

// Prepares `box` as ShowMessageBox does, without showing it (tests, headless rendering).
void PrepareMessageBox(int kind, CMessageBox& box, WindowImplBase* owner);
void FillMessageBox(CMessageBox& box, const std::string& title, const std::string& text);

}  // namespace ziduvo::ui
