/*
 * Implements the one-line Edit and the multi-line RichEdit on top of EditModel, which holds the
 * text, caret and anchor as byte offsets. The Control's text stays the shared copy: SyncModel
 * pulls it into the model before each use, and Changed writes edits back and notifies. Keys,
 * characters and mouse events change the model, then Moved scrolls the caret into view and
 * repaints. Each measurement builds a fresh Pango layout of the shown text, which is bullets in
 * password mode, so offsets are converted between model bytes and display bytes.
 */
#include "ui/edit.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/winsys/clipboard.h"
#include "platform/winsys/messages.h"
#include "platform/winsys/modifier_keys.h"
#include "ui/fonts.h"
#include "ui/text_painter.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

namespace {

// DisplayOffset and ModelOffset multiply and divide by this size to convert offsets in password
// mode.
constexpr std::string_view kBullet = "\xE2\x97\x8F";  // U+25CF, three bytes
// Fill painted behind selected runs in PaintText.
constexpr Color kSelectionColor = 0xFFB7D2F5;
// Number of text lines one wheel notch scrolls a RichEdit.
constexpr int kWheelLines = 3;

// g_unichar_to_utf8 writes at most six bytes and no terminator, so the returned length builds the
// string.
std::string Utf8Of(uint32_t character) {
  char buffer[6];
  int length = g_unichar_to_utf8(character, buffer);
  return std::string(buffer, length);
}

}  // namespace

// The defaults go through SetAttribute, so skin attributes applied later replace them, and
// RichEdit's constructor overrides the padding.
Edit::Edit() {
  SetAttribute("bkcolor", "#FFFFFFFF");
  SetAttribute("bordercolor", "#FFB8C2D0");
  SetAttribute("focusbordercolor", "#FF3C7BD8");
  SetAttribute("bordersize", "1");
  SetAttribute("textpadding", "5,0,5,0");
  SetAttribute("cursor", "ibeam");
}

// maxchar accepts 0 and up. Lowering it trims the model, and the next SyncModel writes the
// shortened text back to the control.
AttributeResult Edit::SetAttribute(std::string_view name, std::string_view value) {
  if (name == "maxchar") {
    auto v = ParseInt(value);
    if (!v || *v < 0) return AttributeResult::kBadValue;
    model_.SetMaxChars(static_cast<size_t>(*v));
    return AttributeResult::kApplied;
  }
  if (name == "readonly" || name == "password") {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    (name == "readonly" ? readOnly_ : password_) = *v;
    return AttributeResult::kApplied;
  }
  // nativebkcolor sets bkcolor directly on Control and skips Label's handling.
  if (name == "nativebkcolor") return Control::SetAttribute("bkcolor", value);
  return Label::SetAttribute(name, value);
}

// The Control text may change outside the model. When the two differ, the model is reset with its
// caret at the end and the selection dropped. If filtering changed the text, the result is written
// back: with maxchar 5, "abcdefg" becomes "abcde" in both.
void Edit::SyncModel() {
  std::string text = Text();
  if (text == model_.Text()) return;
  model_.SetText(text);
  if (model_.Text() != text) Control::SetText(model_.Text());  // cut to the limit
}

const EditModel& Edit::Model() {
  SyncModel();
  return model_;
}

// The anchor is placed without extending and the caret with extending, so the selection spans from
// anchor to caret, both moved to character starts by the model.
void Edit::SetSelection(size_t anchor, size_t caret) {
  SyncModel();
  model_.SetCaret(anchor, false);
  model_.SetCaret(caret, true);
  Moved();
}

// Runs after each model edit: it copies the text back so the next SyncModel finds no difference,
// then scrolls, repaints and sends textchanged.
void Edit::Changed() {
  Control::SetText(model_.Text());
  Moved();
  SendNotify(notify::kTextChanged);
}

void Edit::Moved() {
  ScrollCaretIntoView();
  Invalidate();
}

// Refused when read-only or disabled. It also returns false with no notification when the model
// rejects the text (invalid UTF-8, or nothing fits the limit).
bool Edit::InsertText(std::string_view text) {
  if (readOnly_ || !IsEnabled()) return false;
  SyncModel();
  if (!model_.Insert(text)) return false;
  Changed();
  return true;
}

bool Edit::TypeText(std::string_view text) { return InsertText(text); }

bool Edit::HandleChar(uint32_t character) {
  // Control characters, DEL and values that are not valid code points are refused; Enter and
  // Backspace reach the edit as keys through HandleKey.
  if (character < 0x20 || character == 0x7F || !g_unichar_validate(character)) return false;
  return InsertText(Utf8Of(character));
}

// Returns true when the key was used; false lets Event pass the key to Label. Ctrl+A and Ctrl+C
// work even when read-only. Ctrl with any other key falls through to the plain keys, so Ctrl+Left
// moves one character.
bool Edit::HandleKey(uint32_t key, bool shift, bool control) {
  SyncModel();
  bool editable = !readOnly_ && IsEnabled();
  if (control) {
    switch (key) {
      case 'A': model_.SelectAll(); Moved(); return true;
      case 'C':
        // Password text never goes to the clipboard.
        if (!password_ && model_.HasSelection()) winsys::SetClipboardText(model_.SelectedText());
        return true;
      // Without a selection, or in password mode, Ctrl+X is consumed and does nothing. When the
      // edit is read-only it copies but keeps the text.
      case 'X':
        if (password_ || !model_.HasSelection()) return true;
        winsys::SetClipboardText(model_.SelectedText());
        if (editable && model_.DeleteSelection()) Changed();
        return true;
      case 'V':
        if (editable) InsertText(winsys::ClipboardText());
        return true;
      default: break;
    }
  }
  switch (key) {
    case winsys::kKeyLeft: model_.MoveLeft(shift); Moved(); return true;
    case winsys::kKeyRight: model_.MoveRight(shift); Moved(); return true;
    case winsys::kKeyHome: model_.MoveHome(shift); Moved(); return true;
    case winsys::kKeyEnd: model_.MoveEnd(shift); Moved(); return true;
    // A one-line edit leaves Up and Down unused, so they reach Label.
    case winsys::kKeyUp:
    case winsys::kKeyDown:
      if (!multiLine_) return false;
      MoveLine(key == winsys::kKeyUp ? -1 : 1, shift);
      return true;
    case winsys::kKeyBack:
      if (editable && model_.Backspace()) Changed();
      return true;
    case winsys::kKeyDelete:
      if (editable && model_.Delete()) Changed();
      return true;
    case winsys::kKeyReturn:
      // Enter counts as used even when the line break is refused by read-only mode or the limit.
      if (multiLine_) return InsertText("\n") || true;
      SendNotify(notify::kReturn);
      return true;
    default:
      return false;
  }
}

void Edit::Event(UiEvent& event) {
  using Type = UiEvent::Type;
  switch (event.type) {
    case Type::kKeyDown: {
      // A modifier counts when either the event or the current keyboard state reports it.
      winsys::ModifierKeys held = winsys::CurrentModifierKeys();
      if (HandleKey(event.key, event.shift || held.shift, event.control || held.control)) return;
      break;
    }
    // A character is always consumed, even when refused, so Label never sees it.
    case Type::kChar:
      HandleChar(event.key);
      return;
    // A disabled edit ignores the click and does not pass it to Label. Shift extends from the
    // anchor, and selecting_ keeps a drag extending until the button is released.
    case Type::kButtonDown:
      if (!IsEnabled()) return;
      SyncModel();
      model_.SetCaret(OffsetAt(event.point), event.shift || winsys::CurrentModifierKeys().shift);
      selecting_ = true;
      Moved();
      return;
    // Relies on the button press having synced the model before the drag.
    case Type::kMouseMove:
      if (selecting_) {
        model_.SetCaret(OffsetAt(event.point), true);
        Moved();
      }
      return;
    case Type::kButtonUp:
      selecting_ = false;
      return;
    // A double click selects the whole text.
    case Type::kDoubleClick:
      SyncModel();
      model_.SelectAll();
      Moved();
      return;
    case Type::kSetFocus:
    case Type::kKillFocus:
      // Typing goes through the input method only while an editable text has the focus.
      if (manager_ && manager_->Host()) manager_->Host()->SetTextInput(event.type == Type::kSetFocus && !readOnly_);
      break;
    default:
      break;
  }
  Label::Event(event);
}

// --- Layout of the shown text ---

Rect Edit::TextBounds() const { return pos_.Deflated(TextPadding()); }

// One bullet per UTF-8 character: "héllo" (6 bytes, 5 characters) shows as 15 bytes.
std::string Edit::DisplayText() const {
  if (!password_) return model_.Text();
  std::string bullets;
  size_t count = g_utf8_strlen(model_.Text().data(), static_cast<gssize>(model_.Text().size()));
  for (size_t i = 0; i < count; ++i) bullets += kBullet;
  return bullets;
}

// A null cr gives a layout used only for measuring. Multi-line wraps at the text width, at least 1
// pixel; one line passes 0 with the single-line flag.
PangoLayout* Edit::MakeLayout(cairo_t* cr) const {
  const PangoFontDescription* font = manager_ ? manager_->Fonts().Description(Font()) : nullptr;
  std::string text = DisplayText();
  unsigned flags = multiLine_ ? 0u : unsigned{kTextSingleLine};
  return MakeTextLayout(cr, font, false, text, multiLine_ ? std::max(1, TextBounds().Width()) : 0, flags);
}

// Converts a model byte offset to a display byte offset. In password mode with "héllo", byte 3
// (after "é") is character 2, which becomes display byte 6.
int Edit::DisplayOffset(size_t modelOffset) const {
  if (!password_) return static_cast<int>(modelOffset);
  long chars = g_utf8_pointer_to_offset(model_.Text().data(), model_.Text().data() + modelOffset);
  return static_cast<int>(chars * kBullet.size());
}

// The reverse conversion: display byte 6 becomes character 2, which is byte 3. An offset inside a
// bullet rounds down to that bullet's start.
size_t Edit::ModelOffset(int displayOffset) const {
  if (!password_) return static_cast<size_t>(displayOffset);
  const char* at = g_utf8_offset_to_pointer(model_.Text().data(), displayOffset / static_cast<int>(kBullet.size()));
  return static_cast<size_t>(at - model_.Text().data());
}

// The text's origin in window coordinates, after scrolling and vertical centring.
static Point Origin(const Rect& bounds, PangoLayout* layout, bool multiLine, int scrollX, int scrollY) {
  // One line is centred vertically: bounds 20 high and text 14 high puts it 3 pixels down.
  // Multi-line text starts at the top, raised by scrollY.
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  int y = multiLine ? bounds.top - scrollY : bounds.top + (bounds.Height() - height) / 2;
  return {bounds.left - scrollX, y};
}

// Turns the point into layout coordinates in Pango units. trailing counts characters past index
// when the point is in a character's right half, so clicking there puts the caret after the
// character.
size_t Edit::OffsetAt(Point point) const {
  PangoLayout* layout = MakeLayout(nullptr);
  Point origin = Origin(TextBounds(), layout, multiLine_, scrollX_, scrollY_);
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(layout, (point.x - origin.x) * PANGO_SCALE, (point.y - origin.y) * PANGO_SCALE, &index,
                           &trailing);
  const char* text = pango_layout_get_text(layout);
  const char* at = text + index;
  for (int i = 0; i < trailing && *at; ++i) at = g_utf8_next_char(at);
  int display = static_cast<int>(at - text);
  g_object_unref(layout);
  return ModelOffset(display);
}

// Skipped without a manager or before layout gives the edit a position. Multi-line moves scrollY_
// just enough to show the caret's line. One line keeps the caret inside the width, then clamps
// scrollX_ to [0, text width − box width + 1]. With a box 100 wide, text 300 wide and the caret at
// 250, scrollX_ becomes 151.
void Edit::ScrollCaretIntoView() {
  if (!manager_ || pos_.IsEmpty()) return;
  PangoLayout* layout = MakeLayout(nullptr);
  PangoRectangle caret;
  pango_layout_get_cursor_pos(layout, DisplayOffset(model_.Caret()), &caret, nullptr);
  Rect bounds = TextBounds();
  int x = PANGO_PIXELS(caret.x), top = PANGO_PIXELS(caret.y), bottom = PANGO_PIXELS(caret.y + caret.height);
  if (multiLine_) {
    if (top < scrollY_) scrollY_ = top;
    else if (bottom > scrollY_ + bounds.Height()) scrollY_ = bottom - bounds.Height();
  } else {
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    if (x < scrollX_) scrollX_ = x;
    else if (x > scrollX_ + bounds.Width() - 1) scrollX_ = x - bounds.Width() + 1;
    scrollX_ = std::max(0, std::min(scrollX_, width - bounds.Width() + 1));
  }
  g_object_unref(layout);
}

// Keeps the caret's x position on the target line. Moving above the first line goes to the text's
// start, and below the last line to its end.
void Edit::MoveLine(int direction, bool extend) {
  SyncModel();
  PangoLayout* layout = MakeLayout(nullptr);
  int index = DisplayOffset(model_.Caret()), trailing = 0;
  PangoRectangle caret;
  pango_layout_get_cursor_pos(layout, index, &caret, nullptr);
  int line = 0, x = 0;
  pango_layout_index_to_line_x(layout, index, FALSE, &line, &x);
  int target = line + direction;
  if (target >= 0 && target < pango_layout_get_line_count(layout)) {
    PangoLayoutLine* next = pango_layout_get_line_readonly(layout, target);
    pango_layout_line_x_to_index(next, caret.x, &index, &trailing);
    const char* text = pango_layout_get_text(layout);
    const char* at = text + index;
    // Stops at '\n' so a trailing hit at a line end does not carry the caret onto the next line.
    for (int i = 0; i < trailing && *at && *at != '\n'; ++i) at = g_utf8_next_char(at);
    model_.SetCaret(ModelOffset(static_cast<int>(at - text)), extend);
  } else {
    model_.SetCaret(direction < 0 ? 0 : model_.Text().size(), extend);
  }
  g_object_unref(layout);
  Moved();
}

// Clips to the text bounds, paints the selection behind the text, then the text, then a one-pixel
// caret when focused and enabled. cairo_restore removes the clip.
void Edit::PaintText(cairo_t* cr) {
  if (!manager_) return;
  SyncModel();
  Rect bounds = TextBounds();
  if (bounds.IsEmpty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, bounds.left, bounds.top, bounds.Width(), bounds.Height());
  cairo_clip(cr);
  PangoLayout* layout = MakeLayout(cr);
  Point origin = Origin(bounds, layout, multiLine_, scrollX_, scrollY_);
  if (model_.HasSelection()) {
    int start = DisplayOffset(model_.SelectionStart()), end = DisplayOffset(model_.SelectionEnd());
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
      int* ranges = nullptr;
      int count = 0;
      // Gives the selection's x ranges on this line as start/end pairs in Pango units. They are
      // freed for each line.
      pango_layout_line_get_x_ranges(line, start, end, &ranges, &count);
      PangoRectangle extents;
      pango_layout_iter_get_line_extents(iter, nullptr, &extents);
      SetSourceColor(cr, kSelectionColor);
      for (int i = 0; i < count; ++i)
        cairo_rectangle(cr, origin.x + PANGO_PIXELS(ranges[2 * i]), origin.y + PANGO_PIXELS(extents.y),
                        PANGO_PIXELS(ranges[2 * i + 1] - ranges[2 * i]), PANGO_PIXELS(extents.height));
      cairo_fill(cr);
      g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
  }
  SetSourceColor(cr, CurrentTextColor());
  cairo_move_to(cr, origin.x, origin.y);
  pango_cairo_show_layout(cr, layout);
  if (focused_ && IsEnabled()) {
    PangoRectangle caret;
    pango_layout_get_cursor_pos(layout, DisplayOffset(model_.Caret()), &caret, nullptr);
    SetSourceColor(cr, CurrentTextColor());
    cairo_rectangle(cr, origin.x + PANGO_PIXELS(caret.x), origin.y + PANGO_PIXELS(caret.y), 1,
                    std::max(1, PANGO_PIXELS(caret.height)));
    cairo_fill(cr);
  }
  g_object_unref(layout);
  cairo_restore(cr);
}

// The model needs the flag too, so its filter keeps line breaks only in multi-line mode.
void Edit::SetMultiLine(bool multiLine) {
  multiLine_ = multiLine;
  model_.SetMultiLine(multiLine);
}

// Runs after Edit's constructor, so these settings replace the one-line defaults.
RichEdit::RichEdit() {
  SetMultiLine(true);
  SetAttribute("maxchar", "65535");
  SetAttribute("textpadding", "5,4,5,4");
}

void RichEdit::Event(UiEvent& event) {
  if (event.type == UiEvent::Type::kWheel && event.wheelDelta != 0 && manager_) {
    int line = MeasureText(manager_->Fonts().Description(Font()), "X", 0, kTextSingleLine).cy;
    int step = (event.wheelDelta > 0 ? -1 : 1) * kWheelLines * line;
    Size text = MeasureText(manager_->Fonts().Description(Font()), Model().Text(),
                            std::max(1, pos_.Deflated(TextPadding()).Width()), 0);
    int range = std::max(0, text.cy - pos_.Deflated(TextPadding()).Height());
    scrollY_ = std::clamp(scrollY_ + step, 0, range);
    Invalidate();
    return;
  }
  Edit::Event(event);
}

}  // namespace ziduvo::ui
