#pragma once
#include <string>
#include <string_view>

// What every ziduvo-cli command shares: its exit codes, its messages, and one progress bar with
// Ctrl-C handling for long work.
namespace ziduvo::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCancelled = 130;  // what a shell reports for a command ended by Ctrl-C

// "ziduvo-cli COMMAND: WHY" on stderr; each returns its exit code.
int Fail(std::string_view command, const std::string& why);
int UsageError(std::string_view command, const std::string& why, std::string_view usage);
int Cancelled(std::string_view command, const std::string& what);

// One long piece of work of a command. While the object lives, SIGINT and SIGTERM only set a
// flag that CancelRequested() reads (any thread may ask); the previous handlers come back when
// it ends. Show() draws a one-line bar on stderr when stderr is a terminal and does nothing
// otherwise. Show() and EndLine() belong to one thread.
class CommandProgress {
 public:
  CommandProgress();
  ~CommandProgress();
  CommandProgress(const CommandProgress&) = delete;
  CommandProgress& operator=(const CommandProgress&) = delete;

  static bool CancelRequested();

  // `percent` 0..100. The time left is `secondsLeft` when it is given (>= 0), else estimated
  // from the time since construction; `bytesPerSecond` shows when positive. Reaching 100 ends
  // the line.
  void Show(int percent, int secondsLeft = -1, double bytesPerSecond = 0);

  // Ends a drawn line, so that a message after a failure or a cancel starts on its own.
  void EndLine();

 private:
  bool shown_;
  bool lineOpen_ = false;
  int lastPercent_ = -1;
  double started_;
};

}  // namespace ziduvo::cli
