/*
 * A pop-up list for a combo. The constructor registers an in-memory skin, and InitWindow copies
 * every combo item into a row of the "rows" list. Open sizes the window to the visible rows,
 * places it against the combo on screen and shows it. A row click or Return goes through Choose,
 * which closes and then selects in the combo. OnFinalMessage tells the combo the pop-up is gone
 * and deletes the object.
 */
#include "ui/combo_drop_down.h"

#include <algorithm>

#include "platform/winsys/messages.h"
#include "ui/combo.h"
#include "ui/list.h"
#include "ui/popup_placement.h"

namespace ziduvo::ui {

namespace {

// The drop-down's description carries the fonts of the combo's window, so rows read the same.
std::string Description(const FontTable& fonts) {
  std::string xml = "<Window>";
  // Fonts are written in table order, so the font index passed as itemfont in InitWindow names the
  // same font here as in the combo's window.
  for (int i = 0; i < fonts.Count(); ++i) {
    const FontSpec& f = fonts.Get(i);
    xml += "<Font name=\"" + f.family + "\" size=\"" + std::to_string(f.size) + "\" bold=\"" +
           (f.bold ? "true" : "false") + "\"/>";
  }
  return xml +
         "<List name=\"rows\" bkcolor=\"#FFFFFFFF\" bordercolor=\"#FF9AA8BC\" bordersize=\"1\" inset=\"1,1,1,1\""
         " itemhotbkcolor=\"#FFE3ECF8\" itemselectedbkcolor=\"#FF3C7BD8\" itemselectedtextcolor=\"#FFFFFFFF\"/>"
         "</Window>";
}

}  // namespace

ComboDropDown::ComboDropDown(Combo& combo) : combo_(&combo) {
  // The description is stored under the name GetSkinFile returns, so loading that skin file reads
  // this text.
  source_.Add(GetSkinFile(), Description(combo.Manager()->Fonts()));
  SetSkinSource(&source_);
}

void ComboDropDown::InitWindow() {
  rows_ = dynamic_cast<List*>(FindControl("rows"));
  // rows_ stays null when the description yields no "rows" list; Open and MessageHandler check it
  // before use.
  if (!rows_ || !combo_) return;
  rows_->SetAttribute("itemfont", std::to_string(combo_->Font()));
  for (int i = 0; i < combo_->ItemCount(); ++i) {
    auto row = std::make_unique<ListElement>();
    row->SetColumnText(0, combo_->Item(i)->ColumnText(0));
    int height = combo_->Item(i)->FixedHeight();
    row->SetFixedHeight(height > 0 ? height : combo_->ItemHeight());
    // Hidden items still get a row, only invisible, so row i always stands for combo item i and a
    // clicked row index can go straight back to the combo.
    if (!combo_->Item(i)->IsVisible()) row->SetVisible(false);
    rows_->AddRow(std::move(row));
  }
  rows_->SelectRow(combo_->CurSel(), false);
}

void ComboDropDown::Open() {
  WindowImplBase* owner = combo_->Manager();
  // The 2 covers the list's one-pixel inset at top and bottom. Example: visible items of 0, 0 and
  // 30 with ItemHeight 20 give 2 + 20 + 20 + 30 = 72, cut to 60 by a box height of 60.
  int height = 2;
  for (int i = 0; i < combo_->ItemCount(); ++i) {
    int h = combo_->Item(i)->FixedHeight();
    if (combo_->Item(i)->IsVisible()) height += h > 0 ? h : combo_->ItemHeight();
  }
  Size box = combo_->DropBoxSize();
  if (box.cy > 0) height = std::min(height, box.cy);
  // The lower bound of one row plus edges keeps an empty combo's pop-up from collapsing to
  // nothing.
  Size size{box.cx > 0 ? box.cx : combo_->Pos().Width(), std::max(height, combo_->ItemHeight() + 2)};
  Create(owner, "", size.cx, size.cy);
  Host()->SetPopUp();
  const Rect& at = combo_->Pos();
  Point topLeft = ScreenPointOf(*owner, {at.left, at.top});
  Rect anchor{topLeft.x, topLeft.y, topLeft.x + at.Width(), topLeft.y + at.Height()};
  Rect placed = PlaceDropDown(anchor, size, WorkAreaAt(topLeft));
  Host()->Move(placed.left, placed.top);
  ShowWindow(true, true);
  if (rows_) {
    // A CurSel of -1 (no selection) scrolls to the first row.
    rows_->EnsureVisible(std::max(0, combo_->CurSel()));
    SetFocus(rows_);
  }
}

void ComboDropDown::Choose(int index) {
  // The combo pointer is copied before Close so nothing of this object is read afterwards, as
  // closing can end in OnFinalMessage deleting it.
  Combo* combo = combo_;
  Close(kCloseOk);
  if (combo) combo->SelectItem(index);
}

void ComboDropDown::Notify(TNotifyUI& msg) {
  if (msg.sender == rows_ && msg.type == notify::kItemClick) Choose(static_cast<int>(msg.wParam));
}

intptr_t ComboDropDown::MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) {
  if (message == winsys::kMsgKeyDown && wParam == winsys::kKeyReturn && rows_) {
    handled = true;
    Choose(rows_->CurSel());
    return 0;
  }
  return WindowImplBase::MessageHandler(message, wParam, lParam, handled);
}

void ComboDropDown::HostFocusChanged(bool focused) {
  // Clicking outside, or any other focus loss, closes without touching the combo's selection.
  if (!focused) Close(kCloseNotOk);
}

void ComboDropDown::OnFinalMessage() {
  // Runs before the delete so the combo drops its pointer to this pop-up; nothing may touch
  // members after delete this.
  if (combo_) combo_->DropDownGone();
  delete this;
}

}  // namespace ziduvo::ui
