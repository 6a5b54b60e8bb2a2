/*
 * Builds HTML reports from theme templates. CheckTheme hashes each theme file against its stored
 * SHA-512 digest. ComposeReport fills the cached template's placeholders with escaped record
 * values, and WriteReport saves the result under a fresh time-stamped name, lists it first and
 * passes it to the owner's open action. ScanReports and EmptyReports keep reportFiles in step with
 * the folder.
 */
#include "reports/report_writer.h"

#include <fcntl.h>
#include <glib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/message_presenter.h"
#include "base/paths.h"
#include "base/status.h"
#include "platform/shell/shell_open.h"
#include "reports/html_escape.h"
#include "reports/theme_digests.h"

namespace ziduvo {

namespace {

constexpr char kInvalidTheme[] = "Invalid Report Theme.";

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

// The format takes six ints in the order year, month, day, hour, minute, second. tm_year counts
// from 1900 and tm_mon from 0, so 126 and 11 print as 2026 and 12.
std::string FormatTime(const std::tm& t, const char* format) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                t.tm_sec);
  return buffer;
}

bool ReadFile(const std::string& path, std::string* contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  *contents = buffer.str();
  return true;
}

std::string Sha512Hex(const std::string& bytes) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA512, reinterpret_cast<const guchar*>(bytes.data()),
                                           bytes.size());
  std::string upper(hex);
  g_free(hex);
  // GLib gives lower-case hex, so CheckTheme compares upper-case text with file.sha512.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper;
}

std::string ComputerName() {
  // The zeroed buffer and the size minus one keep the name terminated even if gethostname
  // truncates it; on error the name is empty.
  char name[256] = {};
  return ::gethostname(name, sizeof name - 1) == 0 ? name : "";
}

std::string UserName() {
  const passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_name ? pw->pw_name : "";
}

// Replaces `placeholder` at its first occurrence from `*from` on; the search then continues
// behind the value, so placeholders must appear in the table's order and a value that happens to
// read like a placeholder stays as it is.
void FillNext(std::string& text, size_t* from, const std::string& placeholder, const std::string& value) {
  size_t at = text.find(placeholder, *from);
  if (at == std::string::npos) return;
  // Example: filling "{Computer}" in "{User} {Computer}" moves the start behind the computer name,
  // so a later "{User}" is not found and stays.
  text.replace(at, placeholder.size(), value);
  *from = at + value.size();
}

bool WriteAll(int fd, const std::string& text) {
  // Loops over partial writes and retries EINTR; a write of zero bytes counts as failure so the
  // loop cannot spin.
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Saves `text` as `stem` + ".html" in `folder`, or as `stem` + "_2.html", "_3.html", ... when
// that name is taken, so reports of the same second never replace each other (and a later one
// still sorts first). Returns the path, or "" when nothing could be written.
std::string SaveUnderNewName(const std::string& folder, const std::string& stem, const std::string& text) {
  for (int n = 1; n < 1000; ++n) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "_" + std::string.
    std::string path = folder + stem;
    if (n > 1) path.append("_").append(std::to_string(n));
    path.append(".html");
    // O_EXCL creates only an absent file, so an existing report is never written into. EEXIST
    // moves on to the next suffix, and any other error gives up.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return "";
    bool written = WriteAll(fd, text);
    // A partly written file is removed so ScanReports never lists it.
    if (::close(fd) != 0 || !written) {
      ::unlink(path.c_str());
      return "";
    }
    return path;
  }
  return "";
}

}  // namespace

ReportActions DefaultReportActions() {
  return {[](const std::string& text) { PresentMessage(kMsgInformation, text, 350, 160); },
          [](const std::string& path) { return shell::ShellOpen(path); }};
}

CReportWriter::CReportWriter(std::string folder, std::string programFolder, ReportActions actions)
    : reportFolder(std::move(folder)), programFolder_(std::move(programFolder)), actions_(std::move(actions)) {
  struct stat st {};
  bool exists = ::stat(reportFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  // If the folder can neither be found nor created, the writer keeps empty names and an empty
  // list.
  if (!exists && !paths::CreatePathLevels(reportFolder)) return;
  computerName = ComputerName();
  userName = UserName();
  ScanReports();
}

void CReportWriter::LoadTemplate(const std::string& relativePath) {
  // The kind is the part after the last '/' or '\'. With no separator, npos + 1 wraps to 0, so the
  // whole string is the kind.
  std::string kind = relativePath.substr(relativePath.find_last_of("/\\") + 1);
  std::string& cached = templates_[kind];
  // Only an empty cache entry is read, so a missing or empty file is retried on the next call.
  if (cached.empty()) ReadFile(programFolder_ + "ReportTheme/" + kind, &cached);
}

void CReportWriter::MarkStarted() { started = LocalNow(); }
void CReportWriter::MarkFinished() { finished = LocalNow(); }

int CReportWriter::CheckTheme() const {
  // Reads each file from disk, apart from the template cache, and fails on the first unreadable,
  // empty or mismatching one.
  for (const reports::ThemeFile& file : reports::kThemeFiles) {
    std::string bytes;
    if (!ReadFile(programFolder_ + "ReportTheme/" + std::string(file.name), &bytes) || bytes.empty())
      return kToolStartFailed;
    if (Sha512Hex(bytes) != file.sha512) return kToolStartFailed;
  }
  return 0;
}

std::string CReportWriter::ComposeReport(const std::string& kind) {
  LoadTemplate("ReportTheme/" + kind);
  std::string text = templates_[kind];
  std::string objectLines;
  // Each object line is escaped on its own and ended with a break, so the joined value is already
  // markup and enters the table unescaped.
  for (const std::string& line : objects) objectLines += EscapeHtml(line) + "<br/>\n";

  // Values are text, never markup: a file named "<b>x</b> & y.mp3" shows as that name.
  const auto stamp = [](const std::tm& t) { return FormatTime(t, "%04d-%02d-%02d %02d:%02d:%02d"); };
  const std::pair<const char*, std::string> values[] = {
      {"{Program version}", EscapeHtml(programVersion)},
      {"{Computer}", EscapeHtml(computerName)},
      {"{User}", EscapeHtml(userName)},
      {"{Action}", EscapeHtml(action)},
      {"{BackupType}", EscapeHtml(backupType)},
      {"{Started}", stamp(started)},
      {"{Finished}", stamp(finished)},
      {"{State}", EscapeHtml(state)},
      {"{Errors}", EscapeHtml(errors)},
      {"{InfoTitle}", EscapeHtml(infoTitle)},
      {"{ObjectTitle}", EscapeHtml(objectTitle)},
      {"{Object}", objectLines},
      {"{FileLocation}", EscapeHtml(fileLocation)},
  };
  size_t from = 0;
  for (const auto& [placeholder, value] : values) FillNext(text, &from, placeholder, value);
  return text;
}

void CReportWriter::WriteReport(const std::string& kind) {
  // The stem is the request's local time, with '_' in place of ':' in the clock part.
  const std::string stem = FormatTime(LocalNow(), "%04d-%02d-%02d %02d_%02d_%02d");
  if (CheckTheme() != 0) {
    if (actions_.present) actions_.present(kInvalidTheme);
    return;
  }
  const std::string path = SaveUnderNewName(reportFolder, stem, ComposeReport(kind));
  // A report that could not be written is neither listed nor opened: the browser would only
  // show a missing file.
  if (path.empty()) return;
  reportFiles.insert(reportFiles.begin(), path);
  if (actions_.open) actions_.open(path);
}

void CReportWriter::ScanReports() {
  reportFiles.clear();
  std::error_code error;
  // The error_code overload leaves the list empty instead of throwing when the folder cannot be
  // read.
  for (const auto& entry : std::filesystem::directory_iterator(reportFolder, error)) {
    const std::string name = entry.path().filename().string();
    // Dot files and names whose extension is not exactly lower-case ".html" are skipped.
    if (name.starts_with(".") || entry.path().extension().string() != ".html") continue;
    reportFiles.push_back(reportFolder + name);
  }
  // Descending path order puts the newest time stamp first, and "stem_2.html" before "stem.html"
  // since '_' sorts after '.'.
  std::stable_sort(reportFiles.begin(), reportFiles.end(), std::greater<>());
}

int CReportWriter::EmptyReports() {
  int result = 1;
  for (const std::string& path : reportFiles) {
    // Empty or already missing paths are skipped and do not count as a failure; the list is
    // cleared either way.
    if (path.empty() || ::access(path.c_str(), F_OK) != 0) continue;
    if (std::remove(path.c_str()) != 0) result = 0;
  }
  reportFiles.clear();
  return result;
}

}  // namespace ziduvo
