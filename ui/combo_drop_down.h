#pragma once
#include "ui/skin_source.h"
#include "ui/window_impl_base.h"

// The pop-up list of a Combo: a borderless window under the combo with one row per item. A
// click on a row selects it in the combo and closes; Escape, or the focus going elsewhere,
// closes without a change.
namespace ziduvo::ui {

class Combo;
class List;

class ComboDropDown : public WindowImplBase {
 public:
  explicit ComboDropDown(Combo& combo);
  std::string GetWindowClassName() const override { return "ComboWnd"; }
  std::string GetSkinFile() override { return "combo.xml"; }
  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;
  void OnFinalMessage() override;
  // Opens it at the combo's place; deletes itself when it closes.
  void Open();
  void ForgetCombo() { combo_ = nullptr; }
  List* Rows() const { return rows_; }

 private:
  void HostFocusChanged(bool focused) override;
  void Choose(int index);

  Combo* combo_;
  MemorySkinSource source_;
  List* rows_ = nullptr;
};

}  // namespace ziduvo::ui
