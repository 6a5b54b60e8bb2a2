#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/pipe_buffer.h"

// Runs a command-line tool on the calling (worker) thread and watches it until it has ended:
// the output is either handed to the caller piece by piece (scan mode) or copied unchanged into
// a file (drain mode). The worker sleeps in poll() until output comes, the tool ends, the next
// idle call is due (so that a cancel is noticed while the tool prints nothing) or a stop signal
// is due; it costs nothing while it waits. Every child is reaped before a run returns.
namespace ziduvo::process {

// What a cancel does to the tool.
enum class StopAction {
  kSoft,  // "q\r\n" on its input once; SIGTERM to its group if it has not ended after softGrace
  kHard,  // SIGTERM to its group at once
};
// Either way SIGKILL follows when the group has not ended killGrace after the SIGTERM.

// The caller's answer after each piece of output and each idle tick.
enum class Verdict {
  kGoOn,
  kCancel,  // stop the tool with the run's StopAction; keep reading until it has ended
  kEnough,  // the caller needs nothing more: the tool is stopped (hard) and no piece follows
};

struct RunOptions {
  StopAction stopAction = StopAction::kHard;
  std::string workingFolder;  // empty: the caller's
  // Once the tool has ended, up to afterExitBudget further cycles of pollInterval for output
  // still on its way (from what it started); also the cycle where the kernel has no pidfd.
  std::chrono::milliseconds pollInterval{5};
  int afterExitBudget = 100;
  std::chrono::milliseconds idleInterval{200};
  std::chrono::milliseconds softGrace{5000};
  std::chrono::milliseconds killGrace{2000};
};

struct RunResult {
  bool started = false;
  std::string error;     // why it did not start, or why the drain stopped copying
  int waitStatus = 0;
  bool stopped = false;  // a stop action was taken

  // Ended by itself with exit code 0.
  bool Succeeded() const;
  // The exit code, or -1 when it did not start or was ended by a signal.
  int ExitCode() const;
};

using ChunkHandler = std::function<Verdict(std::string_view chunk)>;
// Called every idleInterval while no output arrives; may be empty.
using IdleHandler = std::function<Verdict()>;

// Scan mode: every piece read (at most 4,096 bytes) goes to `onChunk`. Pieces do not follow
// line ends; a LineSplitter makes whole lines of them.
RunResult RunAndScan(const std::vector<std::string>& argv, const ChunkHandler& onChunk,
                     const IdleHandler& onIdle, const RunOptions& options);

// Drain mode: the output is read through `buffer` and written to `sinkFd` (or discarded when
// it is -1). A failed write stops the copy, ends the tool and is reported in `error`.
RunResult RunAndDrain(const std::vector<std::string>& argv, PipeBuffer& buffer, int sinkFd,
                      const IdleHandler& onIdle, const RunOptions& options);

}  // namespace ziduvo::process
