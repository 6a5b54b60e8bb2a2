#pragma once
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The one report record of the process. A page fills it after a completed operation and asks
// for an HTML report: a template from ReportTheme/ with its placeholders replaced, saved under
// a time-stamped name in the data folder's Report/ and opened in the browser. It also keeps the
// list of report files and guards the templates with SHA-512 digests.
// Used from the user-interface thread only.
namespace ziduvo {

// How a report reaches the user: an information box for a damaged theme, and opening the
// written page. The owner supplies them; the defaults use the installed message presenter and
// the desktop's default application.
struct ReportActions {
  std::function<void(const std::string& text)> present;
  std::function<bool(const std::string& path)> open;
};
ReportActions DefaultReportActions();

class CReportWriter {
 public:
  // A writer over a report folder (created when missing; existing reports are listed) and the
  // program folder holding ReportTheme/. Folders end with '/'.
  CReportWriter(std::string reportFolder, std::string programFolder,
                ReportActions actions = DefaultReportActions());

  void LoadTemplate(const std::string& relativePath);  // "ReportTheme/<kind>"
  void SetAction(const std::string& text) { action = text; }
  void SetBackupType(const std::string& text) { backupType = text; }
  void SetState(const std::string& text) { state = text; }
  void SetErrors(const std::string& text) { errors = text; }
  void SetFileLocation(const std::string& text) { fileLocation = text; }
  void SetInfoTitle(const std::string& text) { infoTitle = text; }
  void SetObjectTitle(const std::string& text) { objectTitle = text; }
  void MarkStarted();
  void MarkFinished();
  void AddObject(const std::string& line) { objects.push_back(line); }
  void ClearObjects() { objects.clear(); }

  // Writes the report of `kind` ("iso-ziduvo.html", ...), puts it first in the list and opens it.
  // Damaged templates: an information box and nothing written.
  void WriteReport(const std::string& kind);

  // 0 when every template matches its stored digest, otherwise 87.
  int CheckTheme() const;

  void ScanReports();
  // Deletes every listed report that exists and empties the list; 1 when all deletes worked.
  int EmptyReports();

  // The report text of `kind` with the record's values, as WriteReport saves it.
  std::string ComposeReport(const std::string& kind);

  const std::vector<std::string>& ReportFiles() const { return reportFiles; }
  const std::string& ReportFolder() const { return reportFolder; }

  // The record; pages may write these directly.
  std::vector<std::string> objects;
  std::vector<std::string> reportFiles;  // newest first
  std::string reportFolder;
  std::string programVersion;  // set by the owner (the "Version" text of the catalogue)
  std::string computerName;
  std::string userName;
  std::string action;
  std::string backupType;
  std::tm started{};
  std::tm finished{};
  std::string state;
  std::string errors;
  std::string fileLocation;
  std::string infoTitle;
  std::string objectTitle;
  int itemCount = 0;

 private:
  std::string programFolder_;
  ReportActions actions_;
  std::map<std::string, std::string> templates_;  // kind -> cached template text
};

}  // namespace ziduvo
