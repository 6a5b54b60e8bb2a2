#pragma once
#include <string>

#include "base/catalogue.h"

namespace ziduvo {
class CReportWriter;
}
namespace ziduvo::ui {
class List;
class WindowImplBase;
}  // namespace ziduvo::ui

// The report page: the list of report files, newest first, and what its buttons do. Used on
// the user-interface thread.
namespace ziduvo {

struct ReportPage {
  ui::WindowImplBase* owner = nullptr;  // the main window
  ui::List* list = nullptr;             // "ReportList"
  CReportWriter* reports = nullptr;
  Catalogue::Section* messages = nullptr;
};

// Rebuilds the rows from the writer's list: the file name, and its modification time (empty
// for a file that is gone); each row's user data is the file's path.
void FillReportRows(const ReportPage& page);

// Opens the report of `row` in the browser.
void OpenReportRow(const ReportPage& page, int row);

// Asks, then deletes every listed report and clears the rows. An empty list asks nothing.
void EmptyReportList(const ReportPage& page);

// Copies the selected report into a folder the user picks (the picker's title given); a file
// of that name there is replaced only after a question. A failed copy is told and leaves no
// partial file. Without a selected row the user is told to select one.
void ExportSelectedReport(const ReportPage& page, const std::string& pickerTitle);

// The row's time text: "%d-%d-%d %02d:%02d:%02d" of the file's local modification time;
// empty when the file cannot be read.
std::string ReportFileTime(const std::string& path);

}  // namespace ziduvo
