#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

// Drives the open windows by control name, so tests and scripts exercise the real program.
// One command per line; the first argument may name a window class, otherwise the command acts
// on the main window (the oldest open window):
//   windows                  every open window: class "title" modal|modeless, joined by " | "
//   click [CLASS] NAME       clicks the control (after the answer: a click may open a modal box)
//   text [CLASS] NAME        the control's text
//   visible [CLASS] NAME     true when the control and all its parents are visible
//   enabled [CLASS] NAME     true when the control is enabled
//   select [CLASS] NAME INDEX...  selects item INDEX (options: 1 selects, 0 clears; tab layouts: page;
//                            combos and lists: the row, -1 none; several rows for a multiple selection)
//   click [CLASS] NAME INDEX clicks row INDEX of a list or node INDEX of a tree (rows counted in list order)
//   expand [CLASS] NAME INDEX [0]  expands (0: collapses) tree node INDEX as its folder button would
//   menu [CLASS] NAME        opens the control's context menu, as a right click at its centre
//   rows [CLASS] NAME        the number of rows of a list (of a tree: the nodes now shown)
//   cell [CLASS] NAME ROW COL  the text of column COL of row ROW of a list
//   drop [CLASS] NAME PATH...  drops these files on the control's centre, as the desktop's file
//                            manager would ("text/uri-list"; after the answer, like click)
// Menu items are clicked by name on the class MenuWindow; of a chain of open menus the one
// holding the item answers.
//   type [CLASS] NAME TEXT   types TEXT into the control
//   screenshot [CLASS] PATH  paints the window into a PNG file
//   answer [PATH...]         the next file or folder picker returns these paths (none: cancel)
// Arguments with spaces are written in double quotes. Every answer is one line: "ok" and the
// value where there is one, or "error" and the reason.
namespace ziduvo::ui {

// Runs one command on the user-interface thread and returns its answer.
std::string ExecuteAutomationCommand(std::string_view line);

// Accepts connections on a Unix socket and answers their command lines.
class AutomationServer {
 public:
  // Null with `error` set when the socket cannot be made.
  static std::unique_ptr<AutomationServer> Start(const std::string& socketPath, std::string& error);
  ~AutomationServer();
  AutomationServer(const AutomationServer&) = delete;
  AutomationServer& operator=(const AutomationServer&) = delete;

 private:
  AutomationServer(int listenFd, std::string path);
  void Serve();
  void ServeConnection(int fd);

  int listenFd_;
  std::string path_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

// Starts the server on the path in ZIDUVO_AUTOMATION, if set; it runs until the process ends.
void StartAutomationFromEnvironment();
// Stops that server; call while the main context still runs, before the process ends.
void StopAutomation();

}  // namespace ziduvo::ui
