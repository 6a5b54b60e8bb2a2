#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/menu.h"
#include "ui/menu_observer.h"
#include "ui/popup_placement.h"
#include "ui/window_impl_base.h"

// A pop-up menu: a window of its own built from a menu description ("xml\" + the menu file),
// or, for a submenu, from the items below its parent item. Menus close themselves: a click on
// an item without sub-items raises "itemclick" (sender: the item) on the top-level menu window
// and closes every menu; Escape closes the focused menu; the focus going to a window that is
// not a menu closes them all. A menu window deletes itself when it is gone.
namespace ziduvo::ui {

class MenuWindow : public WindowImplBase, public MenuReceiver {
 public:
  MenuWindow();
  ~MenuWindow() override;

  std::string GetWindowClassName() const override { return "MenuWindow"; }
  unsigned GetClassStyle() const override { return kClassStylePopUp; }
  std::string GetSkinFile() override;
  std::unique_ptr<Control> CreateControl(std::string_view className) override;
  void Notify(TNotifyUI& msg) override;
  int OnNcHitTest(Point) override { return winsys::kHitClient; }
  void OnFinalMessage() override;

  // A top-level menu from `menuFile` (e.g. "Menu_Creater.xml"), owned by `owner`, opened on
  // `source` (may be null).
  void Init(WindowImplBase* owner, std::string menuFile, Control* source = nullptr);
  // Opens the top-level menu with its top-left corner at `screen`.
  void ShowAt(Point screen);
  // Reads the description from `source` instead of the executable's package (tests, tools).
  void UseSkinSource(const SkinSource* source) {
    baseSource_ = source;
    SetSkinSource(source);
  }
  // What the window's "itemclick" does (the menus' own actions come from their opener).
  void SetItemClickHandler(std::function<void(TNotifyUI&)> handler) { onItemClick_ = std::move(handler); }

  MenuUI* Menu() const;
  WindowImplBase* OwnerWindow() const { return owner_; }
  Point ScreenPoint() const { return point_; }
  MenuElement* ParentElement() const { return parentElement_; }
  MenuWindow* ParentMenu() const;
  Control* SourceControl() const { return source_; }
  MenuWindow* OpenSubmenu() const { return submenu_; }
  // The menu's size: its widest item, the sum of its items' heights, within `work`.
  Size MenuSize(const Rect& work) const;

  // MenuReceiver.
  std::vector<const WindowImplBase*> ParentChain() const override;
  void CloseMenu() override { Close(kCloseNotOk); }

  // From the items.
  void ItemHovered(MenuElement& item);
  void ItemActivated(MenuElement& item);

  static constexpr uint32_t kMsgCheckFocus = 0x7F10;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  void HostFocusChanged(bool focused) override;
  void OpenSubmenuFor(MenuElement& item);
  MenuWindow* Top();

  // In the order of the original: observer registration, owner, point, parent element, the
  // submenu's items, source control, skin file.
  bool registered_ = false;
  WindowImplBase* owner_ = nullptr;
  Point point_;
  MenuElement* parentElement_ = nullptr;
  std::unique_ptr<SkinSource> submenuSource_;
  Control* source_ = nullptr;
  std::string skinFile_;

  const SkinSource* baseSource_ = nullptr;
  MenuWindow* parentMenu_ = nullptr;
  MenuDirection direction_ = MenuDirection::kRight;
  MenuWindow* submenu_ = nullptr;
  bool hadFocus_ = false;
  std::function<void(TNotifyUI&)> onItemClick_;
};

using CMenuWindow = MenuWindow;

}  // namespace ziduvo::ui
