/*
 * Implements Combo's item list, selection and drop-down. Items live in items_, not among the
 * children; ListElement children from markup are moved there on Attach. SelectItem keeps curSel_,
 * the items' selected flags and the combo's text in step and sends the notification. Activate
 * creates the ComboDropDown pop-up; CloseDropDown and DropDownGone clear dropDown_ when it goes.
 * Painting shows the selected item's text and a state image or a drawn arrow.
 */
#include "ui/combo.h"

#include "platform/winsys/messages.h"
#include "ui/combo_drop_down.h"
#include "ui/fonts.h"
#include "ui/text_painter.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

Combo::Combo() {
  // Defaults go through SetAttribute, so attributes applied later replace them.
  SetAttribute("bkcolor", "#FFFFFFFF");
  SetAttribute("bordercolor", "#FFB8C2D0");
  SetAttribute("focusbordercolor", "#FF3C7BD8");
  SetAttribute("bordersize", "1");
}

// Any open drop-down is closed first because it refers back to this combo.
Combo::~Combo() { CloseDropDown(); }

ListElement* Combo::Item(int index) const {
  // Out-of-range indexes, -1 included, give null, which SelectItem relies on when nothing was
  // selected before.
  return index >= 0 && index < ItemCount() ? items_[index].get() : nullptr;
}

ListElement* Combo::AddItem(std::unique_ptr<ListElement> item) {
  if (!item) return nullptr;
  ListElement* added = item.get();
  items_.push_back(std::move(item));
  // The item is attached only after it is stored; if it arrives selected it becomes the selection
  // without a notification, so of several selected items the last added wins.
  added->Attach(manager_, this);
  if (added->IsSelected()) SelectItem(ItemCount() - 1, false);
  return added;
}

ListElement* Combo::AddItem(std::string text) {
  auto item = std::make_unique<ListElement>();
  item->SetColumnText(0, std::move(text));
  return AddItem(std::move(item));
}

void Combo::RemoveAllItems() {
  // The drop-down shows these items, so it is closed first; each item is unregistered from the
  // manager before it is destroyed.
  CloseDropDown();
  for (auto& item : items_)
    if (manager_) manager_->ForgetControl(*item);
  items_.clear();
  curSel_ = -1;
  Control::SetText("");
}

bool Combo::SelectItem(int index, bool notify) {
  // -1 is valid and clears; choosing the current index again succeeds without a notification.
  if (index < -1 || index >= ItemCount()) return false;
  if (index == curSel_) return true;
  int old = curSel_;
  if (ListElement* previous = Item(old)) previous->SetSelectedState(false);
  curSel_ = index;
  if (ListElement* item = Item(index)) item->SetSelectedState(true);
  // The combo's text mirrors column 0 of the selected item, empty after clearing.
  Control::SetText(index >= 0 ? items_[index]->ColumnText(0) : std::string());
  // The new index is passed as uintptr_t, so -1 arrives as its all-ones value; the old index goes
  // as is.
  if (notify) SendNotify(notify::kItemSelect, static_cast<uintptr_t>(index), old);
  return true;
}

bool Combo::Activate() {
  // Refused while disabled, unattached, without a host, or with a drop-down already open.
  if (!IsEnabled() || !manager_ || !manager_->Host() || dropDown_) return false;
  dropDown_ = new ComboDropDown(*this);  // deletes itself when it closes
  dropDown_->Open();
  Invalidate();
  return true;
}

void Combo::CloseDropDown() {
  if (!dropDown_) return;
  // dropDown_ is cleared and the drop-down told to forget the combo before Close, so a nested
  // CloseDropDown returns at once.
  ComboDropDown* drop = dropDown_;
  dropDown_ = nullptr;
  drop->ForgetCombo();
  drop->Close(kCloseNotOk);
}

void Combo::AdoptItems() {
  for (auto it = children_.begin(); it != children_.end();) {
    // ListElement children are released from children_ and added as items; other children stay.
    // erase returns the next iterator, so none is skipped.
    if (dynamic_cast<ListElement*>(it->get())) {
      std::unique_ptr<ListElement> item(static_cast<ListElement*>(it->release()));
      it = children_.erase(it);
      AddItem(std::move(item));
    } else {
      ++it;
    }
  }
}

void Combo::Attach(WindowImplBase* manager, Control* parent) {
  Container::Attach(manager, parent);
  AdoptItems();
  // Every item, including those just adopted, gets this combo's manager and the combo as its
  // parent on each Attach.
  for (auto& item : items_) item->Attach(manager, this);
}

AttributeResult Combo::SetAttribute(std::string_view name, std::string_view value) {
  std::string* image = name == "normalimage"     ? &normalImage_
                       : name == "hotimage"      ? &hotImage_
                       : name == "pushedimage"   ? &pushedImage_
                       : name == "disabledimage" ? &disabledImage_
                                                 : nullptr;
  if (image) {
    *image = value;
    return AttributeResult::kApplied;
  }
  if (name == "font" || name == "itemheight" || name == "itemfont") {
    auto v = ParseInt(value);
    // font and itemfont both set font_; itemheight must be positive, while a font may be any
    // integer, such as the default -1.
    if (!v || (name == "itemheight" && *v <= 0)) return AttributeResult::kBadValue;
    (name == "itemheight" ? itemHeight_ : font_) = *v;
  } else if (name == "textcolor" || name == "itemtextcolor") {
    auto v = ParseColor(value);
    if (!v) return AttributeResult::kBadValue;
    // Both names set the one colour that painting uses for the combo's text.
    textColor_ = *v;
  } else if (name == "textpadding") {
    auto v = ParseRect(value);
    if (!v) return AttributeResult::kBadValue;
    textPadding_ = *v;
  } else if (name == "dropboxsize") {
    auto v = ParseSize(value);
    if (!v) return AttributeResult::kBadValue;
    dropBoxSize_ = *v;
  } else if (name == "dropbox" || name == "itemshowhtml" || name == "itemtextpadding" || name == "itemalign") {
    // The drop-down draws its rows in the combo's own style.
  } else {
    return Container::SetAttribute(name, value);
  }
  return AttributeResult::kApplied;
}

void Combo::Step(int delta) {
  if (ItemCount() == 0) return;
  // With no selection the first item is chosen whatever the direction; otherwise the step is
  // clamped, e.g. with five items at index 4, +1 stays at 4 and SelectItem returns early without
  // notifying.
  int next = std::clamp(curSel_ < 0 ? 0 : curSel_ + delta, 0, ItemCount() - 1);
  SelectItem(next);
}

void Combo::Event(UiEvent& event) {
  using Type = UiEvent::Type;
  // A disabled combo passes every event to Container and never opens or steps.
  if (!IsEnabled()) return Container::Event(event);
  switch (event.type) {
    case Type::kMouseEnter:
    case Type::kMouseLeave:
      hot_ = event.type == Type::kMouseEnter;
      Invalidate();
      return;
    case Type::kButtonDown:
      // A press toggles: it closes an open drop-down, or else opens one.
      if (dropDown_) CloseDropDown();
      else Activate();
      return;
    case Type::kWheel:
      // Wheel up, a positive delta, steps back one item and wheel down forward one, whatever the
      // delta's size.
      if (event.wheelDelta != 0) Step(event.wheelDelta > 0 ? -1 : 1);
      return;
    case Type::kKeyDown:
      if (event.key == winsys::kKeyUp || event.key == winsys::kKeyDown) {
        Step(event.key == winsys::kKeyUp ? -1 : 1);
        return;
      }
      if (event.key == winsys::kKeyReturn || event.key == winsys::kKeySpace) {
        Activate();
        return;
      }
      break;
    default:
      break;
  }
  Container::Event(event);
}

void Combo::PaintStatusImage(cairo_t* cr) {
  // Image order: disabled, then open drop-down, then hot, then normal; each step falls through
  // when its image is empty.
  const std::string& state = !IsEnabled() && !disabledImage_.empty()   ? disabledImage_
                             : dropDown_ && !pushedImage_.empty()       ? pushedImage_
                             : hot_ && !hotImage_.empty()               ? hotImage_
                                                                        : normalImage_;
  if (DrawImageAttribute(cr, state)) return;
  // Without skin images: a small arrow at the right.
  double cx = pos_.right - 11.5, cy = pos_.top + pos_.Height() / 2.0;
  SetSourceColor(cr, IsEnabled() ? (hot_ || dropDown_ ? 0xFF3C7BD8 : 0xFF5A6B82) : 0xFFB0B8C4);
  cairo_move_to(cr, cx - 4, cy - 2);
  cairo_line_to(cr, cx + 4, cy - 2);
  cairo_line_to(cr, cx, cy + 3);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void Combo::PaintText(cairo_t* cr) {
  if (!manager_) return;
  std::string text = Text();
  // Empty text draws nothing.
  if (text.empty()) return;
  const FontTable& fonts = manager_->Fonts();
  // Disabled text uses a fixed colour in place of textColor_; text is single-line, vertically
  // centred and ends in an ellipsis inside the padded rectangle.
  DrawText(cr, fonts.Description(font_), fonts.Get(font_).underline, text, pos_.Deflated(textPadding_),
           IsEnabled() ? textColor_ : 0xFFA0A0A0, kTextVCenter | kTextSingleLine | kTextEndEllipsis);
}

}  // namespace ziduvo::ui
