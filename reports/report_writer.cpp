#include "reports/report_writer.h"

#include <glib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/message_presenter.h"
#include "base/paths.h"
#include "base/status.h"
#include "platform/shell/shell_open.h"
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
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper;
}

std::string ComputerName() {
  char name[256] = {};
  return ::gethostname(name, sizeof name - 1) == 0 ? name : "";
}

std::string UserName() {
  const passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_name ? pw->pw_name : "";
}

// Replaces `placeholder` at its first occurrence from `*from` on; the search then continues
// where it was found, so placeholders must appear in the table's order.
void FillNext(std::string& text, size_t* from, const std::string& placeholder, const std::string& value) {
  size_t at = text.find(placeholder, *from);
  if (at == std::string::npos) return;
  text.replace(at, placeholder.size(), value);
  *from = at;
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
  if (!exists && !paths::CreatePathLevels(reportFolder)) return;
  computerName = ComputerName();
  userName = UserName();
  ScanReports();
}

void CReportWriter::LoadTemplate(const std::string& relativePath) {
  std::string kind = relativePath.substr(relativePath.find_last_of("/\\") + 1);
  std::string& cached = templates_[kind];
  if (cached.empty()) ReadFile(programFolder_ + "ReportTheme/" + kind, &cached);
}

void CReportWriter::MarkStarted() { started = LocalNow(); }
void CReportWriter::MarkFinished() { finished = LocalNow(); }

int CReportWriter::CheckTheme() const {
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
  for (const std::string& line : objects) objectLines += line + "<br/>\n";

  size_t from = 0;
  const std::pair<const char*, std::string> values[] = {
      {"{Program version}", programVersion},
      {"{Computer}", computerName},
      {"{User}", userName},
      {"{Action}", action},
      {"{BackupType}", backupType},
      {"{Started}", FormatTime(started, "%04d-%02d-%02d %02d:%02d:%02d")},
      {"{Finished}", FormatTime(finished, "%04d-%02d-%02d %02d:%02d:%02d")},
      {"{State}", state},
      {"{Errors}", errors},
      {"{InfoTitle}", infoTitle},
      {"{ObjectTitle}", objectTitle},
      {"{Object}", objectLines},
      {"{FileLocation}", fileLocation},
  };
  for (const auto& [placeholder, value] : values) FillNext(text, &from, placeholder, value);
  return text;
}

void CReportWriter::WriteReport(const std::string& kind) {
  const std::string path = reportFolder + FormatTime(LocalNow(), "%04d-%02d-%02d %02d_%02d_%02d") + ".html";
  if (CheckTheme() != 0) {
    if (actions_.present) actions_.present(kInvalidTheme);
    return;
  }
  const std::string text = ComposeReport(kind);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // A report that could not be written is neither listed nor opened: the browser would only
  // show a missing file.
  if (!out) return;
  reportFiles.insert(reportFiles.begin(), path);
  if (actions_.open) actions_.open(path);
}

void CReportWriter::ScanReports() {
  reportFiles.clear();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(reportFolder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") || entry.path().extension().string() != ".html") continue;
    reportFiles.push_back(reportFolder + name);
  }
  std::stable_sort(reportFiles.begin(), reportFiles.end(), std::greater<>());
}

int CReportWriter::EmptyReports() {
  int result = 1;
  for (const std::string& path : reportFiles) {
    if (path.empty() || ::access(path.c_str(), F_OK) != 0) continue;
    if (std::remove(path.c_str()) != 0) result = 0;
  }
  reportFiles.clear();
  return result;
}

}  // namespace ziduvo
