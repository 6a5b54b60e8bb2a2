/*
 * Backs the report page's buttons with free functions over a ReportPage bundle of owner window,
 * list, report writer and messages section. FillReportRows rebuilds the rows from the writer's
 * file list and stores each file's path as the row's user data. Opening and exporting read that
 * path back from the row, so they work only on rows it has filled. Questions and errors go through
 * disc boxes owned by page.owner, and an export copies through a temporary file that is renamed
 * over the target.
 */
#include "mainwnd/report_page.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>

#include "disc/disc_box_wnd.h"
#include "platform/shell/shell_open.h"
#include "platform/winsys/file_dialogs.h"
#include "reports/report_writer.h"
#include "ui/list.h"

namespace ziduvo {

namespace {

// Both separators count, and a path without one is its own name; e.g. "a/b\\c.html" gives
// "c.html".
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns the box's close code; callers go on only on ui::kCloseOk.
int Ask(const ReportPage& page, int kind, const std::string& text, int width, int height, bool destructive) {
  return disc::ShowDiscBox(page.owner, *page.messages, {kind, text, width, height, destructive});
}

// Copies through a temporary file beside the target, renamed over it when complete, so that
// a failed copy never leaves a truncated report under the real name. Empty, or why it failed.
std::string CopyWhole(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  // Each failure text names the file involved followed by the errno text at that moment.
  if (!in) return from + ": " + std::strerror(errno);
  // E.g. target "/x/r.html" is first written as "/x/r.html.part".
  const std::string partial = to + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return to + ": " + std::strerror(errno);
    // Copies the whole input stream; checking the output state after the flush also catches write
    // errors, and in.bad() catches read errors.
    out << in.rdbuf();
    out.flush();
    if (!out || in.bad()) {
      const std::string why = to + ": " + std::strerror(errno);
      std::remove(partial.c_str());
      return why;
    }
  }
  // Rename replaces any file already at the target; if it fails, the partial file is removed and
  // the old target stays as it was.
  if (std::rename(partial.c_str(), to.c_str()) != 0) {
    const std::string why = to + ": " + std::strerror(errno);
    std::remove(partial.c_str());
    return why;
  }
  return {};
}

}  // namespace

std::string ReportFileTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::tm local{};
  // localtime_r fills the caller's own struct instead of a shared static one.
  if (!localtime_r(&st.st_mtime, &local)) return {};
  char text[64];
  // Month and day are not padded but the time is; e.g. month 3, day 2 at 9:05:07 gives "-3-2
  // 09:05:07" after the year.
  std::snprintf(text, sizeof text, "%d-%d-%d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

void FillReportRows(const ReportPage& page) {
  // Without a list nothing changes; without a writer the list is emptied and stays empty.
  if (!page.list) return;
  page.list->RemoveAllRows();
  if (!page.reports) return;
  for (const std::string& path : page.reports->ReportFiles()) {
    auto row = std::make_unique<ui::ListElement>();
    row->SetColumnText(0, FileNameOf(path));
    row->SetColumnText(1, ReportFileTime(path));
    row->SetUserData(path);
    page.list->AddRow(std::move(row));
  }
}

void OpenReportRow(const ReportPage& page, int row) {
  if (!page.list) return;
  // Only a row that RowAt returns is opened; otherwise nothing happens.
  if (ui::ListElement* element = page.list->RowAt(row)) shell::ShellOpen(element->UserData());
}

void EmptyReportList(const ReportPage& page) {
  // No question is asked when there is no writer or it lists no files.
  if (!page.reports || page.reports->ReportFiles().empty()) return;
  // Any close other than OK leaves both the reports and the rows untouched.
  if (Ask(page, ui::kBoxQuestion, Catalogue::text(*page.messages, "EmptyReportsAsk"), 380, 170, true) != ui::kCloseOk)
    return;
  page.reports->EmptyReports();
  if (page.list) page.list->RemoveAllRows();
}

void ExportSelectedReport(const ReportPage& page, const std::string& pickerTitle) {
  Catalogue::Section& messages = *page.messages;
  ui::ListElement* row = page.list ? page.list->RowAt(page.list->CurSel()) : nullptr;
  // With no row for the current selection, the user is told to select one and nothing is copied.
  if (!row) {
    Ask(page, ui::kBoxInformation, Catalogue::text(messages, "MSG0601"), 300, 170, false);
    return;
  }
  const std::string source = row->UserData();
  std::vector<std::string> folders = winsys::PickFolders(page.owner ? page.owner->Host() : nullptr, pickerTitle);
  if (folders.empty()) return;
  std::string target = folders.front();
  // A slash is added unless the picked folder already ends with one.
  if (!target.empty() && target.back() != '/') target += '/';
  target += FileNameOf(source);
  struct stat st {};
  // Asks only when stat finds an entry at the target; declining stops before any copy.
  if (::stat(target.c_str(), &st) == 0 &&
      Ask(page, ui::kBoxQuestion, Catalogue::text(messages, "ReplaceReportAsk") + "\n" + target, 400, 170, true) !=
          ui::kCloseOk)
    return;
  // A successful copy shows nothing.
  if (std::string why = CopyWhole(source, target); !why.empty())
    Ask(page, ui::kBoxError, Catalogue::text(messages, "ExportReportFailed") + "\n" + why, 400, 180, false);
}

}  // namespace ziduvo
