/*
 * Stores a row's per-column texts and images and paints the row cell by cell from the owning
 * List's style and column rectangles. Attach records the parent as owner when it is a List. From
 * then on the row gives its events to the list first, and asks the list for the column count, the
 * cell rectangles, the colours and the default height. The list drives the selected and hot flags,
 * and both setters repaint only when the flag changes.
 */
#include "ui/list_element.h"

#include <algorithm>

#include "ui/fonts.h"
#include "ui/image_cache.h"
#include "ui/image_description.h"
#include "ui/list.h"
#include "ui/markup.h"
#include "ui/text_painter.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

// Grows the vector on demand. On an empty row, column 3 resizes it to four entries, and columns 0
// to 2 hold empty strings. Column 0's entry holds only images, because its text lives in the
// control text.
ListElement::Column& ListElement::ColumnAt(int column) {
  if (static_cast<int>(columns_.size()) <= column) columns_.resize(column + 1);
  return columns_[column];
}

std::string ListElement::ColumnText(int column) const {
  if (column == 0) return Text();
  return column > 0 && column < static_cast<int>(columns_.size()) ? columns_[column].text : std::string();
}

void ListElement::SetColumnText(int column, std::string text) {
  if (column < 0) return;
  if (column == 0) {
    // The qualified call is needed: SetText is overridden to come back here, so a virtual call
    // would recurse without end.
    Control::SetText(std::move(text));
    return;
  }
  ColumnAt(column).text = std::move(text);
  Invalidate();
}

void ListElement::SetColumnImage(int column, std::string normal, std::string selected) {
  if (column < 0) return;
  Column& c = ColumnAt(column);
  c.image = std::move(normal);
  c.selectedImage = std::move(selected);
  Invalidate();
}

int ListElement::Index() const { return owner_ ? owner_->RowIndex(this) : -1; }

Size ListElement::EstimateSize(Size) const {
  if (!IsVisible()) return {0, 0};
  // Width 0 leaves the width to the list. The height is the fixed height, else the owner's
  // default, else 26 for a row with no owner.
  int height = FixedHeight() > 0 ? FixedHeight() : owner_ ? owner_->DefaultRowHeight() : 26;
  return {0, height};
}

AttributeResult ListElement::SetAttribute(std::string_view name, std::string_view value) {
  if (name == "selected") {
    auto v = ParseBool(value);
    if (!v) return AttributeResult::kBadValue;
    selected_ = *v;
    return AttributeResult::kApplied;
  }
  return Control::SetAttribute(name, value);
}

void ListElement::Attach(WindowImplBase* manager, Control* parent) {
  Control::Attach(manager, parent);
  // Null when the parent is not a List; the row then handles its own events and paints as one cell
  // in a default style.
  owner_ = dynamic_cast<List*>(parent);
}

void ListElement::Event(UiEvent& event) {
  if (owner_ && owner_->RowEvent(*this, event)) return;
  Control::Event(event);
}

void ListElement::SetSelectedState(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  Invalidate();
}

void ListElement::SetHotState(bool hot) {
  if (hot_ == hot) return;
  hot_ = hot;
  Invalidate();
}

void ListElement::PaintBackground(cairo_t* cr) {
  if (owner_) {
    const ListStyle& style = owner_->Style();
    // Selected wins over hot, hot over the alternate colour for odd indexHint rows (only with
    // altBk), and that over bkColor.
    Color color = selected_ ? style.selectedBkColor
                  : hot_    ? style.hotBkColor
                  : style.altBk && indexHint % 2 == 1 ? style.altBkColor
                                                      : style.bkColor;
    // The top byte is alpha, so a colour with zero alpha, such as the default bkColor of 0, paints
    // nothing.
    if (color >> 24) {
      SetSourceColor(cr, color);
      cairo_rectangle(cr, pos_.left, pos_.top, pos_.Width(), pos_.Height());
      cairo_fill(cr);
    }
    if (style.lineColor >> 24) {
      SetSourceColor(cr, style.lineColor);
      cairo_rectangle(cr, pos_.left, pos_.bottom - 1, pos_.Width(), 1);
      cairo_fill(cr);
    }
  }
  Control::PaintBackground(cr);
}

void ListElement::PaintText(cairo_t* cr) {
  int columns = owner_ ? owner_->ColumnCount() : 1;
  for (int column = 0; column < columns; ++column) {
    Rect cell = owner_ ? owner_->ColumnRect(pos_, column) : pos_;
    // Zero-width columns are skipped, and the clip keeps a cell's image and text out of its
    // neighbours.
    if (cell.IsEmpty()) continue;
    cairo_save(cr);
    cairo_rectangle(cr, cell.left, cell.top, cell.Width(), cell.Height());
    cairo_clip(cr);
    PaintCell(cr, column, cell);
    cairo_restore(cr);
  }
}

void ListElement::PaintCell(cairo_t* cr, int column, const Rect& cell) {
  if (!manager_) return;
  int textLeft = cell.left;  // an icon placed at the cell's left keeps the text beside it
  if (column < static_cast<int>(columns_.size())) {
    const Column& c = columns_[column];
    const std::string& image = selected_ && !c.selectedImage.empty() ? c.selectedImage : c.image;
    if (std::optional<ImageSpec> spec = image.empty() ? std::nullopt : ParseImageSpec(image)) {
      if (auto decoded = manager_->LoadImage(spec->file, spec->mask)) DrawImage(cr, *decoded, *spec, cell);
      // The text moves past the image's destination even when the image failed to load.
      if (spec->dest) textLeft = cell.left + spec->dest->right;
    }
  }
  std::string text = ColumnText(column);
  if (text.empty()) return;
  // A copy, so a default style can stand in when the row has no owner.
  ListStyle style = owner_ ? owner_->Style() : ListStyle{};
  // A selected or hot colour counts only with nonzero alpha, so 0 keeps the normal colour; a
  // disabled row is grey regardless.
  Color color = selected_ && (style.selectedTextColor >> 24) ? style.selectedTextColor
                : hot_ && (style.hotTextColor >> 24)          ? style.hotTextColor
                                                              : style.textColor;
  if (!IsEnabled()) color = 0xFFA0A0A0;
  Rect bounds = cell.Deflated(style.textPadding);
  // Example: with cell.left 100, an image whose dest right is 20 and a left padding of 6, the text
  // starts at 126 rather than 106.
  bounds.left = std::max(bounds.left, textLeft + style.textPadding.left);
  const FontTable& fonts = manager_->Fonts();
  if (!style.showHtml) {
    DrawText(cr, fonts.Description(style.font), fonts.Get(style.font).underline, text, bounds, color,
             style.textFlags);
    return;
  }
  MarkupStyle markup;
  markup.fonts = &fonts;
  markup.baseFont = style.font;
  markup.color = color;
  markup.flags = style.textFlags;
  WindowImplBase* manager = manager_;
  // Markup images load through the same window with no mask, and no link rectangles are collected.
  markup.image = [manager](std::string_view file) { return manager->LoadImage(file, std::nullopt); };
  DrawMarkup(cr, ParseMarkup(text), bounds, markup, nullptr);
}

}  // namespace ziduvo::ui
