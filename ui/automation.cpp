/*
 * Implements a line-based text protocol over a Unix stream socket that lets a script drive the
 * program's open windows. A server thread accepts one connection at a time, splits its input into
 * newline-terminated lines and passes each to ExecuteAutomationCommand, which runs Execute on the
 * user-interface thread and blocks until it has an answer. Execute tokenizes the line, strips an
 * optional window-class argument, picks the target window and dispatches to the command handlers.
 * These read state at once but post clicks, drops and menus for a later UI-thread turn, so the
 * answer goes out before any modal window starts. The destructor keeps draining UI events until
 * the server thread has stopped.
 */
#include "ui/automation.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "platform/winsys/picker_answers.h"
#include "platform/winsys/plain_dialog.h"
#include "platform/winsys/ui_thread.h"
#include "platform/winsys/uri_list.h"
#include "ui/control.h"
#include "ui/list.h"
#include "ui/tree_list.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

namespace {

// Pseudo class for host dialogs, which are listed by OpenPlainDialogs rather than OpenWindows;
// IsWindowClass accepts it and Execute routes it to OnPlainDialog.
constexpr std::string_view kPlainDialogClass = "HostDialog";

// Splits at spaces; "double quoted" words may hold spaces, with \" and \\ inside.
std::optional<std::vector<std::string>> Tokenize(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // Trailing blanks end the line; a blank line yields no words, which Execute reports as an
    // empty command.
    if (i >= line.size()) return words;
    std::string word;
    if (line[i] == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // A backslash copies whatever character follows it, not only a quote or backslash, e.g.
        // "a\"b" gives a"b.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        word += line[i];
      }
      // Reaching the end with no closing quote makes the whole line invalid, e.g. `text "Save`
      // fails, as does a backslash just before the end.
      if (i >= line.size()) return std::nullopt;
      // Skips the closing quote; a quoted word needs no blank after it, so `"a"b` gives the two
      // words a and b, and `""` gives one empty word.
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
}

// Mirrors Tokenize's quoting, so a title with spaces or quotes in ListWindows' answer reads back
// as one word.
std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Only a name of some open window class (or the dialog pseudo class) is treated as a class, so a
// first argument naming a control is left alone.
bool IsWindowClass(const std::string& name) {
  if (name == kPlainDialogClass) return true;
  for (WindowImplBase* window : WindowImplBase::OpenWindows())
    if (window->GetWindowClassName() == name) return true;
  return false;
}

// The newest open window of `cls`, or the main window (the oldest) when `cls` is empty. Of
// several windows of the class (a chain of menus), the newest that holds control `name`.
WindowImplBase* FindWindow(const std::string& cls, const std::string& name) {
  const auto& windows = WindowImplBase::OpenWindows();
  if (cls.empty()) return windows.empty() ? nullptr : windows.front();
  WindowImplBase* newest = nullptr;
  // Walks from the newest window back; the first window of the class is kept as a fallback, so
  // when none holds the control the caller reports it missing from that window.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((*it)->GetWindowClassName() != cls) continue;
    if (!newest) newest = *it;
    if (name.empty() || (*it)->FindControl(name)) return *it;
  }
  return newest;
}

std::optional<int> ParseIndex(const std::string& text) {
  char* end = nullptr;
  long index = std::strtol(text.c_str(), &end, 10);
  // The empty check is needed because strtol on "" stops at the terminator and would give 0. The
  // whole text must be a number: "12" gives 12, "3x" fails at 'x'; -1 is allowed so select can
  // clear, and the upper bound keeps the value within int.
  if (text.empty() || *end || index < -1 || index > 1'000'000'000) return std::nullopt;
  return static_cast<int>(index);
}

// Runs `action` on the control after the answer has gone: it may open a modal window that the
// next commands drive. The control is looked up again, in case it went meanwhile.
void ActLater(const WindowImplBase& window, const std::string& name, std::function<void(Control&)> action) {
  // Only the window id and control name are captured, not pointers, since either may be destroyed
  // before the posted task runs.
  winsys::WindowId id = window.Id();
  winsys::RunOnUiThread([id, name, action] {
    for (WindowImplBase* w : WindowImplBase::OpenWindows())
      if (w->Id() == id)
        if (Control* c = w->FindControl(name)) action(*c);
  });
}

// Declared ahead because the handlers below use it before its definition.
std::string Error(const std::string& reason);

// Item commands on lists, trees and combos: NAME INDEX [more].
std::string OnItem(const std::string& command, WindowImplBase& window, Control& control,
                   const std::vector<std::string>& args) {
  // args[1] exists: OnControl calls this only with two or three arguments.
  std::optional<int> index = ParseIndex(args[1]);
  if (!index) return Error("bad index " + args[1]);
  // The range is checked now, against the current item count, because the posted action cannot
  // report a failure in this answer.
  if (*index < 0 || *index >= control.ItemCount()) return Error(args[0] + " has no item " + args[1]);
  int at = *index;
  if (command == "click") {
    ActLater(window, args[0], [at](Control& c) { c.ClickItem(at); });
    return "ok";
  }
  // Any third word but "0" expands: `expand T 4` and `expand T 4 1` expand, `expand T 4 0`
  // collapses.
  bool expand = args.size() < 3 || args[2] != "0";
  ActLater(window, args[0], [at, expand](Control& c) { c.ExpandItem(at, expand); });
  return "ok";
}

// Opens the control's context menu as a right click at its centre would.
void OpenContextMenu(WindowImplBase& window, const std::string& name) {
  ActLater(window, name, [](Control& c) {
    // Integer midpoint of the control's rectangle, e.g. left 10 and right 31 give x 20.
    Point centre{(c.Pos().left + c.Pos().right) / 2, (c.Pos().top + c.Pos().bottom) / 2};
    // The event goes to the control FindAt reports at the centre when there is one, otherwise to
    // the control itself.
    Control* target = c.FindAt(centre);
    UiEvent event;
    event.type = UiEvent::Type::kContextMenu;
    event.point = centre;
    (target ? target : &c)->Event(event);
  });
}

// Walks the parent chain, so a visible control inside a hidden container counts as hidden.
bool ShownWithParents(const Control& control) {
  for (const Control* c = &control; c; c = c->Parent())
    if (!c->IsVisible()) return false;
  return true;
}

std::string ListWindows() {
  std::string list;
  // Entries are joined with " | " and no leading separator; with nothing open the answer is just
  // "ok ".
  auto add = [&](const std::string& entry) { list += (list.empty() ? "" : " | ") + entry; };
  for (WindowImplBase* w : WindowImplBase::OpenWindows())
    add(w->GetWindowClassName() + " " + Quote(w->Title()) + (w->IsModal() ? " modal" : " modeless"));
  // Host dialogs follow the framework windows and are always reported as modal.
  for (const winsys::OpenPlainDialog& d : winsys::OpenPlainDialogs())
    add(std::string(kPlainDialogClass) + " " + Quote(d.caption) + " modal");
  return "ok " + list;
}

std::string Error(const std::string& reason) { return "error " + reason; }

// Commands on a plain host dialog: its text can be read and any click dismisses it.
std::string OnPlainDialog(const std::string& command, const std::vector<std::string>& args) {
  std::vector<winsys::OpenPlainDialog> dialogs = winsys::OpenPlainDialogs();
  if (dialogs.empty()) return Error("no window " + std::string(kPlainDialogClass));
  // Only the last entry of OpenPlainDialogs is read or dismissed.
  if (command == "text") return "ok " + dialogs.back().text;
  if (command == "click") {
    // The dismissal is posted, so the answer is sent before the dialog closes.
    winsys::RunOnUiThread(dialogs.back().dismiss);
    return "ok";
  }
  // An open host dialog always reports visible and enabled; other commands are refused.
  if (command == "visible" || command == "enabled") return "ok true";
  (void)args;
  return Error(command + " is not possible on a plain dialog");
}

// Rows of a list; of a tree, the nodes now shown (those under collapsed nodes are not).
std::string OnRows(const Control& control) {
  const auto* list = dynamic_cast<const List*>(&control);
  if (!list) return Error(control.Name() + " is not a list");
  int rows = list->RowCount();
  // For a tree only rows whose own IsVisible is true count, e.g. five nodes with two under a
  // collapsed node answer 3.
  if (dynamic_cast<const TreeList*>(list)) {
    rows = 0;
    for (int i = 0; i < list->RowCount(); ++i) rows += list->RowAt(i)->IsVisible() ? 1 : 0;
  }
  return "ok " + std::to_string(rows);
}

std::string OnCell(const Control& control, const std::vector<std::string>& args) {
  const auto* list = dynamic_cast<const List*>(&control);
  if (!list) return Error(control.Name() + " is not a list");
  if (args.size() != 3) return Error("usage: cell [CLASS] NAME ROW COL");
  std::optional<int> row = ParseIndex(args[1]), column = ParseIndex(args[2]);
  // Rejects the -1 that ParseIndex lets through, for both row and column.
  if (!row || !column || *row < 0 || *column < 0) return Error("bad row or column");
  if (*row >= list->RowCount()) return Error(args[0] + " has no row " + args[1]);
  return "ok " + list->RowAt(*row)->ColumnText(*column);
}

// A drop of `paths` on the control's centre, through the same uri-list as the desktop's.
std::string OnDrop(WindowImplBase& window, const Control& control, const std::vector<std::string>& args) {
  if (args.size() < 2) return Error("usage: drop [CLASS] NAME PATH...");
  if (!ShownWithParents(control)) return Error(args[0] + " is hidden");
  // Every argument after the name is a path; all go into one uri-list string.
  std::string uriList = winsys::UriListFromPaths({args.begin() + 1, args.end()});
  Point centre{(control.Pos().left + control.Pos().right) / 2, (control.Pos().top + control.Pos().bottom) / 2};
  winsys::WindowId id = window.Id();
  // The drop is posted with the window id and the centre worked out now, so it runs after the
  // answer and is skipped if that window has closed.
  winsys::RunOnUiThread([id, centre, uriList] {
    for (WindowImplBase* w : WindowImplBase::OpenWindows())
      if (w->Id() == id) return w->DropUriList(centre, uriList);
  });
  return "ok";
}

std::string OnControl(const std::string& command, WindowImplBase& window, const std::vector<std::string>& args) {
  // Screenshot takes a path instead of a control name, so it is handled before the control lookup;
  // RenderPng fills `why` on failure.
  if (command == "screenshot") {
    if (args.size() != 1) return Error("usage: screenshot [CLASS] PATH");
    std::string why;
    return window.RenderPng(args[0], &why) ? "ok" : Error(why);
  }
  if (args.empty()) return Error("usage: " + command + " [CLASS] NAME ...");
  Control* control = window.FindControl(args[0]);
  if (!control) return Error("no control " + args[0] + " in " + window.GetWindowClassName());
  if (command == "text") return args.size() == 1 ? "ok " + control->Text() : Error("usage: text [CLASS] NAME");
  if (command == "visible") return ShownWithParents(*control) ? "ok true" : "ok false";
  if (command == "rows") return args.size() == 1 ? OnRows(*control) : Error("usage: rows [CLASS] NAME");
  if (command == "cell") return OnCell(*control, args);
  if (command == "drop") return OnDrop(window, *control, args);
  if (command == "enabled") return control->IsEnabled() ? "ok true" : "ok false";
  // A click with an index is an item click; a bare click goes to the activation branch below.
  // Expand always comes here and has its argument count checked next.
  if ((command == "click" && args.size() >= 2) || command == "expand") {
    if (args.size() < 2 || args.size() > 3) return Error("usage: " + command + " [CLASS] NAME INDEX");
    if (!ShownWithParents(*control) || !control->IsEnabled()) return Error(args[0] + " is hidden or disabled");
    return OnItem(command, window, *control, args);
  }
  if (command == "menu") {
    if (!ShownWithParents(*control)) return Error(args[0] + " is hidden");
    OpenContextMenu(window, args[0]);
    return "ok";
  }
  if (command == "click") {
    if (!ShownWithParents(*control)) return Error(args[0] + " is hidden");
    if (!control->IsEnabled()) return Error(args[0] + " is disabled");
    // After the answer: the click may open a modal window that the next commands drive.
    winsys::WindowId id = window.Id();
    std::string name = args[0];
    winsys::RunOnUiThread([id, name] {
      for (WindowImplBase* w : WindowImplBase::OpenWindows())
        if (w->Id() == id)
          if (Control* c = w->FindControl(name)) c->Activate();
    });
    return "ok";
  }
  if (command == "select") {
    if (args.size() < 2) return Error("usage: select [CLASS] NAME INDEX [INDEX...]");
    std::vector<int> indexes;
    for (size_t i = 1; i < args.size(); ++i) {
      std::optional<int> index = ParseIndex(args[i]);
      if (!index) return Error("bad index " + args[i]);
      indexes.push_back(*index);
    }
    // One index goes through SelectIndex, so -1 can clear; several go through SelectIndexes.
    // Select does not check visibility or enabled state, and its error names only the first index.
    bool done = indexes.size() == 1 ? control->SelectIndex(indexes[0]) : control->SelectIndexes(indexes);
    return done ? "ok" : Error(args[0] + " cannot select " + args[1]);
  }
  if (command == "type") {
    if (args.size() < 2) return Error("usage: type [CLASS] NAME TEXT");
    std::string text = args[1];
    // Later words are rejoined with single spaces, so `type Edit hello world` types "hello world";
    // a quoted argument keeps its own spacing.
    for (size_t i = 2; i < args.size(); ++i) text += " " + args[i];
    return control->TypeText(text) ? "ok" : Error(args[0] + " does not take typing");
  }
  return Error("unknown command " + command);
}

std::string Execute(std::string_view line) {
  auto words = Tokenize(line);
  if (!words) return Error("unbalanced quotes");
  if (words->empty()) return Error("empty command");
  std::string command = (*words)[0];
  std::vector<std::string> args(words->begin() + 1, words->end());
  // Windows and answer need no target window, so they are handled before any class parsing.
  if (command == "windows") return ListWindows();
  if (command == "answer") {
    winsys::QueuePickerAnswer(args);
    return "ok";
  }
  static const std::vector<std::string> kControlCommands = {"click",  "text", "visible", "enabled", "select", "type",
                                                            "screenshot", "expand", "menu", "rows", "cell", "drop"};
  // Unknown commands are refused before any window lookup, so a misspelt command is not reported
  // as a missing window.
  if (std::find(kControlCommands.begin(), kControlCommands.end(), command) == kControlCommands.end())
    return Error("unknown command " + command);
  std::string cls;
  // For a screenshot with one argument that argument is the path, so `screenshot MenuWindow`
  // writes a file named MenuWindow from the main window instead of taking it as a class.
  if (!args.empty() && IsWindowClass(args[0]) && !(command == "screenshot" && args.size() == 1)) {
    cls = args[0];
    args.erase(args.begin());
  }
  if (cls == kPlainDialogClass) return OnPlainDialog(command, args);
  // The control name picks among several windows of one class; screenshot has none, so the newest
  // window of the class is used.
  WindowImplBase* window = FindWindow(cls, args.empty() || command == "screenshot" ? "" : args[0]);
  if (!window) return Error(cls.empty() ? "no window is open" : "no window " + cls);
  return OnControl(command, *window, args);
}

}  // namespace

std::string ExecuteAutomationCommand(std::string_view line) {
  std::string answer;
  // Blocks the calling server thread until the answer is set, since window and control state is
  // read and changed only on the UI thread.
  winsys::RunOnUiThreadAndWait([&] { answer = Execute(line); });
  return answer;
}

std::unique_ptr<AutomationServer> AutomationServer::Start(const std::string& socketPath, std::string& error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating zero, hence >=; the copy below includes it.
  if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) {
    error = "socket path is empty or too long: " + socketPath;
    return nullptr;
  }
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A file already at this path would make bind fail, so it is removed first.
  unlink(socketPath.c_str());
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0) {
    // strerror is read before close, so close cannot change errno first.
    error = "cannot listen on " + socketPath + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return nullptr;
  }
  return std::unique_ptr<AutomationServer>(new AutomationServer(fd, socketPath));
}

// thread_ is the last member, so the descriptor, path and both flags are set before Serve starts
// on the new thread.
AutomationServer::AutomationServer(int listenFd, std::string path)
    : listenFd_(listenFd), path_(std::move(path)), thread_([this] { Serve(); }) {}

AutomationServer::~AutomationServer() {
  stopping_ = true;
  // A command may be waiting for the user-interface thread: keep its work flowing until the
  // server thread has seen the stop.
  while (!finished_) {
    // Events are pumped only when destroyed on the UI thread; otherwise this just waits for the
    // server thread, which checks stopping_ at least every 100 ms.
    if (winsys::IsUiThread()) winsys::DrainPendingEvents();
    usleep(5000);
  }
  // finished_ is already set, so join returns promptly; the socket file is then removed.
  thread_.join();
  close(listenFd_);
  unlink(path_.c_str());
}

void AutomationServer::Serve() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 100 ms timeout makes the loop recheck stopping_ even with no client; timeouts and poll
    // errors just loop.
    if (poll(&p, 1, 100) <= 0) continue;
    int connection = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // Connections are served one after another; the next client waits in the listen backlog until
    // this one ends.
    ServeConnection(connection);
    close(connection);
  }
  // Set only after the loop ends; the destructor waits for it before joining.
  finished_ = true;
}

void AutomationServer::ServeConnection(int fd) {
  std::string pending;
  char buffer[4096];
  while (!stopping_) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t got = read(fd, buffer, sizeof(buffer));
    // End of stream or a read error ends the connection; any unfinished line left in pending is
    // dropped.
    if (got <= 0) return;
    pending.append(buffer, static_cast<size_t>(got));
    // A read may hold several lines or part of one: each complete line runs in order and the rest
    // waits, e.g. "windows\ntext A" runs windows and keeps "text A". A CRLF's \r stays in the line
    // and Tokenize treats it as a blank.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      std::string answer = ExecuteAutomationCommand(line) + "\n";
      for (size_t sent = 0; sent < answer.size();) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; a short send resumes from `sent`,
        // and a failed one ends the connection.
        ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
      }
    }
  }
}

namespace {
std::unique_ptr<AutomationServer>& EnvironmentServer() {
  // Function-local static, shared by StartAutomationFromEnvironment and StopAutomation.
  static std::unique_ptr<AutomationServer> server;
  return server;
}
}  // namespace

// Resetting runs the destructor, which blocks until the server thread has ended.
void StopAutomation() { EnvironmentServer().reset(); }

void StartAutomationFromEnvironment() {
  std::unique_ptr<AutomationServer>& server = EnvironmentServer();
  const char* path = std::getenv("ZIDUVO_AUTOMATION");
  // An unset or empty variable, or a running server, makes this do nothing, so repeated calls
  // start at most one server.
  if (!path || !*path || server) return;
  std::string error;
  server = AutomationServer::Start(path, error);
  // A failure is only reported on stderr; the program goes on without automation.
  if (!server) std::fprintf(stderr, "ziduvo: automation: %s\n", error.c_str());
}

}  // namespace ziduvo::ui
