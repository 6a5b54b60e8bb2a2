/*
 * Holds an edit's text as UTF-8 with caret and anchor byte offsets; the selection spans between
 * them. Changes keep the offsets on character starts and the character count within maxChars_,
 * because SetText and Insert pass text through Filter. Filter drops control characters, keeps line
 * breaks only in multi-line mode and stops at the room left. Insert replaces the selection, and
 * Backspace and Delete remove it or one character. Each returns whether anything changed.
 */
#include "ui/edit_model.h"

#include <glib.h>

#include <algorithm>

namespace ziduvo::ui {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; skipping them steps over whole characters.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Keeps printable characters (and line breaks when `multiLine`), as many as `room` allows.
std::string Filter(std::string_view text, bool multiLine, size_t room) {
  std::string kept;
  size_t count = 0;
  // count holds kept characters, so room 0 keeps nothing. In single-line mode with room 2, "a\tbc"
  // gives "ab".
  for (const char* p = text.data(); p < text.data() + text.size() && count < room; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    bool lineBreak = c == '\n' && multiLine;
    if ((c < 0x20 && !lineBreak) || c == 0x7F) continue;
    kept.append(p, g_utf8_next_char(p) - p);
    ++count;
  }
  return kept;
}

}  // namespace

// Counts characters, not bytes.
size_t EditModel::CharCount() const { return g_utf8_strlen(text_.data(), static_cast<gssize>(text_.size())); }

// Steps over a whole character and stops at the end.
size_t EditModel::Next(size_t offset) const {
  if (offset >= text_.size()) return text_.size();
  do ++offset;
  while (offset < text_.size() && IsContinuation(text_[offset]));
  return offset;
}

size_t EditModel::Previous(size_t offset) const {
  if (offset == 0) return 0;
  do --offset;
  while (offset > 0 && IsContinuation(text_[offset]));
  return offset;
}

void EditModel::SetText(std::string_view text) {
  // Invalid UTF-8 clears the text. The caret goes to the end and the selection is dropped.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) text = {};
  text_.clear();
  text_ = Filter(text, multiLine_, maxChars_);
  caret_ = anchor_ = text_.size();
}

void EditModel::SetMaxChars(size_t maxChars) {
  maxChars_ = maxChars;
  // The copy is needed because SetText clears text_ before filtering the text it was given.
  if (CharCount() > maxChars_) SetText(std::string(text_));
}

void EditModel::SetCaret(size_t offset, bool extend) {
  // Clamps the offset, then backs up to the start of a character that it lands inside.
  offset = std::min(offset, text_.size());
  while (offset > 0 && offset < text_.size() && IsContinuation(text_[offset])) --offset;
  caret_ = offset;
  if (!extend) anchor_ = caret_;
}

void EditModel::MoveLeft(bool extend) {
  // Without Shift, a selection collapses to its left edge instead of moving the caret.
  if (HasSelection() && !extend) SetCaret(SelectionStart(), false);
  else SetCaret(Previous(caret_), extend);
}

void EditModel::MoveRight(bool extend) {
  if (HasSelection() && !extend) SetCaret(SelectionEnd(), false);
  else SetCaret(Next(caret_), extend);
}

void EditModel::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

bool EditModel::DeleteSelection() {
  if (!HasSelection()) return false;
  size_t start = SelectionStart();
  text_.erase(start, SelectionEnd() - start);
  caret_ = anchor_ = start;
  return true;
}

bool EditModel::Insert(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
  size_t selected = g_utf8_strlen(text_.data() + SelectionStart(), static_cast<gssize>(SelectionEnd() - SelectionStart()));
  // Room is the limit minus the characters that stay once the selection goes; min keeps the
  // unsigned subtraction from wrapping. Limit 10, 8 characters and 3 selected give room 5.
  size_t room = maxChars_ - std::min(maxChars_, CharCount() - selected);
  std::string kept = Filter(text, multiLine_, room);
  if (kept.empty()) return false;  // nothing fits: the selection stays as it was
  DeleteSelection();
  text_.insert(caret_, kept);
  caret_ = anchor_ = caret_ + kept.size();
  return true;
}

bool EditModel::Backspace() {
  if (DeleteSelection()) return true;
  if (caret_ == 0) return false;
  size_t from = Previous(caret_);
  text_.erase(from, caret_ - from);
  caret_ = anchor_ = from;
  return true;
}

bool EditModel::Delete() {
  if (DeleteSelection()) return true;
  // Deleting forward leaves the caret where it is.
  if (caret_ >= text_.size()) return false;
  text_.erase(caret_, Next(caret_) - caret_);
  return true;
}

}  // namespace ziduvo::ui
