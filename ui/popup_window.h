#pragma once
#include <string>

#include "ui/window_impl_base.h"

// The base of the modal pop-ups (the progress windows): created over an owner and centred on
// it, prepared on "windowinit", closed with a code. Escape closes with 2 and Enter does nothing;
// a window that must not close by key installs a filter of its own in place of this one.
namespace ziduvo::ui {

class CPopUpWnd : public WindowImplBase {
 public:
  std::string GetWindowClassName() const override { return "UIPopUpWnd"; }
  unsigned GetClassStyle() const override { return kClassStylePopUp; }
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  void InitWindow() override {}
  // Default: closebtn and cancelbtn close with 2, okbtn with 1.
  void OnClick(TNotifyUI& msg) override;
  std::string GetSkinFolder() const override { return "Skins\\"; }
  std::string GetSkinFile() override { return skinFile_; }
  int OnNcHitTest(Point client) override;

  using WindowImplBase::Create;
  // Creates the window owned by `owner`, width x height, centred on the owner.
  void Create(WindowImplBase* owner, int width, int height);
  // Destroys the object; call after the modal loop has returned.
  void Delete() { delete this; }
  // Called on "windowinit"; derived windows start their work here.
  virtual void Prepare() {}
  void ApplySection(const std::map<std::string, std::string>& section) { ApplyLanguageSection(section); }

  // "windowinit" -> Prepare, "click" -> OnClick.
  void Notify(TNotifyUI& msg) override;
  intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;

  void SetSkinFile(std::string file) { skinFile_ = std::move(file); }
  WindowImplBase* Owner() const { return owner_; }

 private:
  WindowImplBase* owner_ = nullptr;
  std::string skinFile_;
};

}  // namespace ziduvo::ui
