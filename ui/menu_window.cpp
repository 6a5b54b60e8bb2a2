/*
 * Builds menu windows and chains them into submenus. A top-level menu loads its description file
 * from the package. Each submenu gets a generated description holding its parent's fonts, corners
 * and Menu attributes, and it is then filled with copies of the hovered item's sub-items. Windows
 * are linked through parentMenu_ and submenu_ and register with MenuObserver; broadcasts on that
 * observer close them. OnFinalMessage unlinks each window and deletes it.
 */
#include "ui/menu_window.h"

#include <algorithm>

#include "ui/skin_source.h"

namespace ziduvo::ui {

namespace {

constexpr std::string_view kSubmenuFile = "submenu.xml";

// Only the four characters listed are escaped. That covers the double-quoted attribute values
// written by SubmenuDescription.
std::string EscapeXml(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// A submenu's description over the package its parent was built from, so that its images load.
class SubmenuSource : public SkinSource {
 public:
  SubmenuSource(const SkinSource* base, std::string description)
      : base_(base), description_(std::move(description)) {}
  std::optional<std::string> Read(std::string_view path) const override {
    // Only the generated submenu file is served from memory. Every other path, such as images,
    // goes to the base source, and a null base reads nothing.
    if (NormalizeSkinPath(path) == kSubmenuFile) return description_;
    return base_ ? base_->Read(path) : std::nullopt;
  }

 private:
  const SkinSource* base_;
  std::string description_;
};

// Fonts, corners and the Menu attributes of `parent`, with an empty Menu to fill.
std::string SubmenuDescription(const MenuWindow& parent) {
  const SkinResources& r = parent.Resources();
  // The result has the form <Window roundcorner="cx,cy"><Font .../>...<Menu attr="value"
  // .../></Window>, with one Font element per entry in the parent's font table.
  std::string xml = "<Window roundcorner=\"" + std::to_string(r.window.roundCorner.cx) + "," +
                    std::to_string(r.window.roundCorner.cy) + "\">";
  for (int i = 0; i < r.fonts.Count(); ++i) {
    const FontSpec& f = r.fonts.Get(i);
    xml += "<Font name=\"" + EscapeXml(f.family) + "\" size=\"" + std::to_string(f.size) + "\" bold=\"" +
           (f.bold ? "true" : "false") + "\"/>";
  }
  xml += "<Menu";
  if (MenuUI* menu = parent.Menu())
    for (const auto& [name, value] : menu->Attributes())
      if (name != "name") xml += " " + name + "=\"" + EscapeXml(value) + "\"";
  return xml + "/></Window>";
}

}  // namespace

MenuWindow::MenuWindow() = default;

MenuWindow::~MenuWindow() {
  // This only removes a window that is still registered, because OnFinalMessage clears registered_
  // when it unregisters.
  if (registered_) MenuObserver::Instance().Remove(this);
}

std::string MenuWindow::GetSkinFile() {
  // A submenu reads the in-memory submenu.xml from its SubmenuSource.
  return parentElement_ ? std::string(kSubmenuFile) : "xml\\" + skinFile_;
}

std::unique_ptr<Control> MenuWindow::CreateControl(std::string_view className) {
  if (className == "Menu") return std::make_unique<MenuUI>();
  if (className == "MenuElement") return std::make_unique<MenuElement>();
  return nullptr;
}

MenuUI* MenuWindow::Menu() const {
  if (auto* menu = dynamic_cast<MenuUI*>(Root())) return menu;
  // Falls back to searching the tree when the root is not the Menu itself.
  return Root() ? dynamic_cast<MenuUI*>(Root()->Find([](Control& c) { return dynamic_cast<MenuUI*>(&c) != nullptr; }))
                : nullptr;
}

MenuWindow* MenuWindow::ParentMenu() const { return parentMenu_; }

MenuWindow* MenuWindow::Top() {
  MenuWindow* top = this;
  while (MenuWindow* up = top->ParentMenu()) top = up;
  return top;
}

std::vector<const WindowImplBase*> MenuWindow::ParentChain() const {
  std::vector<const WindowImplBase*> chain;
  // Nearest parent first; the window itself is not included.
  for (MenuWindow* up = ParentMenu(); up; up = up->ParentMenu()) chain.push_back(up);
  return chain;
}

void MenuWindow::Init(WindowImplBase* owner, std::string menuFile, Control* source) {
  owner_ = owner;
  skinFile_ = std::move(menuFile);
  source_ = source;
}

Size MenuWindow::MenuSize(const Rect& work) const {
  MenuUI* menu = Menu();
  // Without a Menu the size is 100 x 24. Either way it is clamped to the work area.
  Size size = menu ? menu->MeasureItems() : Size{100, 24};
  return {std::min(size.cx, work.Width()), std::min(size.cy, work.Height())};
}

void MenuWindow::ShowAt(Point screen) {
  point_ = screen;
  MenuObserver::Instance().Add(this);
  registered_ = true;
  // The initial 200 x 100 size is replaced once the items can be measured.
  Create(owner_, "", 200, 100);  // resized to its items below
  Host()->SetPopUp();
  Size size = MenuSize(WorkAreaAt(screen));
  Host()->Resize(size.cx, size.cy);
  Host()->Move(screen.x, screen.y);
  ShowWindow(true, true);
}

void MenuWindow::OpenSubmenuFor(MenuElement& item) {
  // Freed by the delete this in OnFinalMessage.
  auto* sub = new MenuWindow;  // deletes itself when it closes
  sub->owner_ = owner_;
  sub->parentElement_ = &item;
  sub->parentMenu_ = this;
  sub->source_ = source_;
  sub->direction_ = direction_;
  // A submenu keeps no handler of its own because item clicks are sent to Top().
  sub->onItemClick_ = nullptr;
  sub->baseSource_ = baseSource_ ? baseSource_ : ZipSkinSource::Package();
  // The generated source is owned by the submenu, so it stays valid for as long as the window can
  // load images through it.
  sub->submenuSource_ = std::make_unique<SubmenuSource>(sub->baseSource_, SubmenuDescription(*this));
  sub->SetSkinSource(sub->submenuSource_.get());
  MenuObserver::Instance().Add(sub);
  sub->registered_ = true;
  sub->Create(this, "", 200, 100);
  if (MenuUI* menu = sub->Menu())
    for (MenuElement* child : item.SubItems()) menu->Add(MenuElement::CopyOf(*child));
  sub->Host()->SetPopUp();
  Point origin = ScreenPointOf(*this, {0, 0});
  Size own = ClientSize();
  // The parent window and the item are both converted to screen coordinates so PlaceSubmenu can
  // compare them with the work area.
  Rect parentRect{origin.x, origin.y, origin.x + own.cx, origin.y + own.cy};
  Rect itemRect = item.Pos().Offset(origin.x, origin.y);
  Rect work = WorkAreaAt({itemRect.left, itemRect.top});
  Size size = sub->MenuSize(work);
  Rect placed = PlaceSubmenu(parentRect, itemRect, size, work, sub->direction_);
  sub->point_ = {placed.left, placed.top};
  sub->Host()->Resize(size.cx, size.cy);
  sub->Host()->Move(placed.left, placed.top);
  sub->ShowWindow(true, true);
  submenu_ = sub;
}

void MenuWindow::ItemHovered(MenuElement& item) {
  bool subOpenForItem = submenu_ && submenu_->parentElement_ == &item;
  // Hovering the item whose submenu is already open keeps that submenu.
  if (subOpenForItem) return;
  // Closes every menu below this one, however deep, before a different submenu is opened.
  MenuObserver::Instance().Broadcast({ContextMenuParam::kCloseBelow, this});
  // Cleared at once because the closed window may reach OnFinalMessage only later.
  submenu_ = nullptr;
  if (item.HasSubItems()) OpenSubmenuFor(item);
}

void MenuWindow::ItemActivated(MenuElement& item) {
  if (item.HasSubItems()) {
    // An item with sub-items never closes the menus; clicking it only opens its submenu if that
    // submenu is not already open.
    if (!(submenu_ && submenu_->parentElement_ == &item)) ItemHovered(item);
    return;
  }
  MenuWindow* top = Top();
  // The notification goes to the top-level window with the original item, not a copy, as sender.
  top->SendNotify(item.Source(), notify::kItemClick);
  MenuObserver::Instance().Broadcast({ContextMenuParam::kCloseAll, nullptr});
}

void MenuWindow::Notify(TNotifyUI& msg) {
  if (msg.type == notify::kItemClick && onItemClick_) onItemClick_(msg);
}

void MenuWindow::HostFocusChanged(bool focused) {
  if (focused) hadFocus_ = true;
  else if (hadFocus_) PostMessage(kMsgCheckFocus);  // after the focus has settled on its new window
}

intptr_t MenuWindow::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message != kMsgCheckFocus) return WindowImplBase::HandleMessage(message, wParam, lParam);
  for (WindowImplBase* window : OpenWindows())
    if (dynamic_cast<MenuWindow*>(window) && window->Host() && window->Host()->HasFocus()) return 0;
  MenuObserver::Instance().Broadcast({ContextMenuParam::kCloseAll, nullptr});
  return 0;
}

void MenuWindow::OnFinalMessage() {
  if (registered_) MenuObserver::Instance().Remove(this);
  registered_ = false;
  // The parent forgets this window so it never points at deleted memory.
  if (MenuWindow* parent = ParentMenu(); parent && parent->submenu_ == this) parent->submenu_ = nullptr;
  // The child's links are cleared before it closes, so its own OnFinalMessage never reaches this
  // deleted window.
  if (submenu_) {  // its items and chain point into this window: cut them off first
    submenu_->parentMenu_ = nullptr;
    submenu_->parentElement_ = nullptr;
    submenu_->CloseMenu();
  }
  delete this;
}

}  // namespace ziduvo::ui
