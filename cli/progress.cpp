/*
 * Implements the shared failure messages and the progress bar with cancel handling. The
 * constructor clears a cancel flag and routes SIGINT and SIGTERM to a handler that only sets that
 * atomic flag. It saves the previous actions in file-scope globals, and the destructor puts them
 * back. Show draws only when stderr is a terminal and the percent has changed, overwriting one
 * line until EndLine closes it.
 */
#include "cli/progress.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace ziduvo::cli {

namespace {

std::atomic<bool> g_cancelRequested{false};
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

// Does nothing but set the flag, which the work polls through CancelRequested().
void OnSignal(int) { g_cancelRequested = true; }

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Clock(long seconds) {
  char text[32];
  // Minutes and seconds; for example, 125 gives "2:05".
  std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

int Fail(std::string_view command, const std::string& why) {
  std::fprintf(stderr, "ziduvo-cli %.*s: %s\n", int(command.size()), command.data(), why.c_str());
  return kExitFailure;
}

int UsageError(std::string_view command, const std::string& why, std::string_view usage) {
  std::fprintf(stderr, "ziduvo-cli %.*s: %s\nusage: ziduvo-cli %.*s %.*s\n", int(command.size()), command.data(),
               why.c_str(), int(command.size()), command.data(), int(usage.size()), usage.data());
  return kExitUsage;
}

int Cancelled(std::string_view command, const std::string& what) {
  // Prints exactly as Fail does, but returns 130.
  Fail(command, what);
  return kExitCancelled;
}

CommandProgress::CommandProgress() : shown_(::isatty(STDERR_FILENO) == 1), started_(Now()) {
  // Reset so that a cancel seen by an earlier CommandProgress does not cancel this one.
  g_cancelRequested = false;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &g_previousInt);
  ::sigaction(SIGTERM, &action, &g_previousTerm);
}

CommandProgress::~CommandProgress() {
  EndLine();
  ::sigaction(SIGINT, &g_previousInt, nullptr);
  ::sigaction(SIGTERM, &g_previousTerm, nullptr);
}

bool CommandProgress::CancelRequested() { return g_cancelRequested; }

void CommandProgress::Show(int percent, int secondsLeft, double bytesPerSecond) {
  // lastPercent_ starts at -1, so the first call always draws and repeats of the same percent are
  // skipped.
  if (!shown_ || percent == lastPercent_) return;
  lastPercent_ = percent;
  if (secondsLeft < 0) {
    double elapsed = Now() - started_;
    // Linear estimate: 20 seconds elapsed at 40% gives 20*60/40 = 30 seconds left. At 0% it shows
    // 0:00.
    secondsLeft = percent > 0 ? int(elapsed * (100 - percent) / percent) : 0;
  }
  constexpr int kWidth = 30;
  // For example, 50% fills 15 of the 30 cells; resize pads the rest with '-'.
  std::string bar(static_cast<size_t>(percent * kWidth / 100), '#');
  bar.resize(kWidth, '-');
  // The leading \r returns to the start of the line, so each draw overwrites the previous bar.
  std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), percent);
  if (bytesPerSecond > 0) std::fprintf(stderr, "  %6.1f MB/s", bytesPerSecond / 1e6);
  std::fprintf(stderr, "  %s left ", Clock(secondsLeft).c_str());
  std::fflush(stderr);
  lineOpen_ = true;
  if (percent >= 100) EndLine();
}

void CommandProgress::EndLine() {
  // Prints the newline only when a bar is open, so a second call, or a call with nothing drawn,
  // adds no blank line.
  if (!lineOpen_) return;
  std::fputc('\n', stderr);
  lineOpen_ = false;
}

}  // namespace ziduvo::cli
