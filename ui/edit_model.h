#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The text of an edit and what keys do to it, apart from painting: UTF-8 text, a caret and a
// selection anchor as byte offsets on character boundaries, a limit in characters.
namespace ziduvo::ui {

class EditModel {
 public:
  const std::string& Text() const { return text_; }
  // Replaces the text (cut to the limit); the caret goes to the end.
  void SetText(std::string_view text);
  void SetMaxChars(size_t maxChars);
  size_t MaxChars() const { return maxChars_; }
  void SetMultiLine(bool multiLine) { multiLine_ = multiLine; }

  size_t Caret() const { return caret_; }
  size_t Anchor() const { return anchor_; }
  bool HasSelection() const { return caret_ != anchor_; }
  size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  std::string SelectedText() const { return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart()); }

  // Moves the caret to `offset` (snapped back to a character boundary); with `extend` the
  // anchor stays, so the selection grows or shrinks.
  void SetCaret(size_t offset, bool extend);
  void MoveLeft(bool extend);
  void MoveRight(bool extend);
  void MoveHome(bool extend) { SetCaret(0, extend); }
  void MoveEnd(bool extend) { SetCaret(text_.size(), extend); }
  void SelectAll();

  // Each returns whether the text changed. Insert replaces the selection and keeps what fits
  // under the limit; control characters are dropped (line breaks kept when multi-line), and
  // text that is not UTF-8 is refused.
  bool Insert(std::string_view text);
  bool Backspace();
  bool Delete();
  bool DeleteSelection();

 private:
  size_t CharCount() const;
  size_t Next(size_t offset) const;
  size_t Previous(size_t offset) const;

  std::string text_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  size_t maxChars_ = 255;
  bool multiLine_ = false;
};

}  // namespace ziduvo::ui
