#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/container.h"
#include "ui/list_element.h"
#include "ui/list_header.h"

// A list of rows under an optional header of resizable columns. Rows are kept apart from the
// container's children: only the rows that meet the view are placed and painted, so a list of
// many thousand rows costs what its visible rows cost.
//
// Selection: a click selects one row; with "multiselect", Ctrl toggles a row and Shift selects
// the range from the last plainly clicked row. Notifications: "itemselect" (wParam the current
// row, lParam the previous one), "itemclick" (wParam the row), "list_item_dbclick" (wParam the
// row) and "menu" (lParam the point as MakePointParam, wParam the row or -1 as uintptr_t).
namespace ziduvo::ui {

struct ListStyle {
  int font = -1;
  Color textColor = 0xFF1F2A3A;
  Color selectedTextColor = 0;   // 0: the normal colour
  Color hotTextColor = 0;
  Color bkColor = 0;
  Color altBkColor = 0xFFF6F8FB;
  Color selectedBkColor = 0xFFD6E4F8;
  Color hotBkColor = 0xFFEEF3FA;
  Color lineColor = 0;
  Rect textPadding{6, 0, 6, 0};
  unsigned textFlags = 4 | 16 | 32;  // vcenter, single line, end ellipsis
  bool showHtml = true;
  bool altBk = false;
};

class List : public Container {
 public:
  List();
  ~List() override;
  std::string_view ClassName() const override { return "ListUI"; }

  // --- Rows. ---
  int RowCount() const { return static_cast<int>(rows_.size()); }
  ListElement* RowAt(int index) const;
  // The row's index, or -1 when it is not a row of this list.
  int RowIndex(const ListElement* row) const;
  ListElement* AddRow(std::unique_ptr<ListElement> row);
  // Inserts at `index` (clamped to 0..RowCount()).
  ListElement* InsertRow(std::unique_ptr<ListElement> row, int index);
  // Removes and frees the row. Virtual: a tree list also removes the row's descendants.
  virtual bool RemoveRow(ListElement* row);
  bool RemoveRowAt(int index) { return RemoveRow(RowAt(index)); }
  virtual void RemoveAllRows();

  ListHeader* Header() const;
  const ListStyle& Style() const { return style_; }
  int DefaultRowHeight() const { return rowHeight_; }
  // The rectangle of column `column` within a row placed at `row` (the whole row without a header).
  Rect ColumnRect(const Rect& row, int column) const;
  int ColumnCount() const;

  // --- Selection. ---
  bool IsMultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool multi) { multiSelect_ = multi; }
  // The focused row (the last one selected), -1 when none.
  int CurSel() const { return curSel_; }
  std::vector<int> SelectedIndexes() const;
  // Selects `index` alone (-1 clears); sends "itemselect" when `notify` and the selection changed.
  bool SelectRow(int index, bool notify = true);
  // Adds or removes one row from a multiple selection.
  bool SetRowSelected(int index, bool selected, bool notify = true);
  // Selects exactly `indexes` (several only with multiselect); false when one is out of range.
  bool SelectRows(const std::vector<int>& indexes, bool notify = true);
  void ClearSelection();
  // What a click on the row does, with the modifier keys held: selection, then "itemclick".
  void ClickRow(int index, bool shift = false, bool control = false);
  void EnsureVisible(int index);

  bool SelectIndex(int index) override { return SelectRow(index); }
  bool SelectIndexes(const std::vector<int>& indexes) override { return SelectRows(indexes); }
  int ItemCount() const override { return RowCount(); }
  bool ClickItem(int index) override;
  bool TakesFocus() const override { return IsKeyboardEnabled(); }

  // --- Control. ---
  void Attach(WindowImplBase* manager, Control* parent) override;
  Control* Find(const std::function<bool(Control&)>& visit) override;
  Control* FindAt(Point point) override;
  AttributeResult SetAttribute(std::string_view name, std::string_view value) override;
  void SetPos(const Rect& pos) override;
  void Paint(cairo_t* cr, const Rect& dirty) override;
  void Event(UiEvent& event) override;

  // A row passes its mouse events here; true when the list used the event.
  virtual bool RowEvent(ListElement& row, UiEvent& event);
  // Rows placed by the last layout (the rows that meet the view).
  int LaidOutRowCount() const { return lastRow_ - firstRow_; }
  int FirstVisibleRow() const { return firstRow_; }

 protected:
  int ArrangeChildren(const Rect& area) override;
  // The rows' area below the header, in window coordinates.
  Rect RowsView() const;
  void SendRowNotify(std::string_view type, int index, intptr_t lParam = 0);
  // Names the double-click notification: lists send "list_item_dbclick", trees "itemdbclick".
  virtual std::string_view DoubleClickNotification() const { return notify::kListItemDbClick; }
  bool KeyEvent(const UiEvent& event);

 private:
  void AdoptRows();
  void ForgetRow(ListElement& row);
  int RowAtY(int y) const;
  void MarkSelected(int index, bool selected);
  void SelectRange(int from, int to, bool add);
  void NotifySelection(int old);

  std::vector<std::unique_ptr<ListElement>> rows_;
  std::vector<int> offsets_;  // offsets_[i]: top of row i from the first row; back(): total height
  int rowsOrigin_ = 0;        // window y of row 0 at the last layout
  int firstRow_ = 0, lastRow_ = 0;
  int headerHeight_ = 0;
  int rowHeight_ = 26;
  ListStyle style_;
  bool multiSelect_ = false;
  int curSel_ = -1;
  int anchor_ = -1;
  int pendingEnsure_ = -1;
  int selectedCount_ = 0;
};

}  // namespace ziduvo::ui
