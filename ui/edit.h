#pragma once
#include <pango/pango.h>

#include "ui/edit_model.h"
#include "ui/label.h"

// Text entry. Edit is one line: caret, selection by mouse and Shift with the arrows, Home and
// End, Ctrl+A/C/X/V with the desktop clipboard, a character limit ("maxchar", 255 by default),
// "readonly" and "password". RichEdit is the multi-line form: it wraps, scrolls and takes line
// breaks. A change sends "textchanged"; Enter in a one-line edit sends "return".
//
// The text may be set from any thread (Control::SetText); the editing state is the
// user-interface thread's and catches up with the text before it is next used.
namespace ziduvo::ui {

namespace notify {
inline constexpr std::string_view kTextChanged = "textchanged";
inline constexpr std::string_view kReturn = "return";
}  // namespace notify

class Edit : public Label {
 public:
  Edit();
  std::string_view ClassName() const override { return "EditUI"; }
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  void Event(UiEvent& event) override;
  bool TakesFocus() const override { return IsEnabled() && IsKeyboardEnabled(); }
  // Types `text` at the caret as the keyboard would (refused when read-only).
  bool TypeText(std::string_view text) override;

  // What a key does: `key` a virtual key of messages.h; true when the edit used it.
  bool HandleKey(uint32_t key, bool shift, bool control);
  // A typed character (or an input method's commit, one character at a time).
  bool HandleChar(uint32_t character);
  bool InsertText(std::string_view text);

  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; Invalidate(); }
  bool IsPassword() const { return password_; }
  // The editing state, brought up to date with the text first.
  const EditModel& Model();
  void SetSelection(size_t anchor, size_t caret);

 protected:
  void PaintText(cairo_t* cr) override;
  void SetMultiLine(bool multiLine);
  bool multiLine_ = false;
  int scrollX_ = 0, scrollY_ = 0;

 private:
  void SyncModel();
  void Changed();
  void Moved();
  void ScrollCaretIntoView();
  Rect TextBounds() const;
  std::string DisplayText() const;
  PangoLayout* MakeLayout(cairo_t* cr) const;
  int DisplayOffset(size_t modelOffset) const;
  size_t ModelOffset(int displayOffset) const;
  size_t OffsetAt(Point point) const;
  // Moves the caret a line up or down (multi-line).
  void MoveLine(int direction, bool extend);

  EditModel model_;
  bool readOnly_ = false;
  bool password_ = false;
  bool selecting_ = false;
};

class RichEdit : public Edit {
 public:
  RichEdit();
  std::string_view ClassName() const override { return "RichEditUI"; }
  void Event(UiEvent& event) override;
};

}  // namespace ziduvo::ui
