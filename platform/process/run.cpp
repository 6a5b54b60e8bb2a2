/*
 * Starts a tool through ChildProcess and loops in poll() on its output pipe and its pidfd, passing
 * each read to a Deliver callback and calling the idle handler while output pauses. RunAndScan
 * delivers from a 4,096-byte stack buffer, and RunAndDrain copies into a descriptor through a
 * PipeBuffer. Any kCancel or kEnough verdict begins the Stopper, which the loop advances each
 * cycle. After the child's exit the loop reads on for a bounded number of short cycles, then reaps
 * the child.
 */
#include "platform/process/run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/process/child_process.h"

namespace ziduvo::process {

namespace {

using Clock = std::chrono::steady_clock;

// The stop sequence of one run: begun once, then advanced on every cycle until the child ends.
class Stopper {
 public:
  Stopper(ChildProcess& child, const RunOptions& options) : child_(child), options_(options) {}

  bool begun() const { return begun_; }
  // When the next signal is due, if one is.
  std::optional<Clock::time_point> Due() const {
    if (!begun_ || nextSignal_ == 0) return std::nullopt;
    return due_;
  }

  // Only the first verdict starts a sequence. The soft quit line reaches only a child whose input
  // was kept, which RunLoop does just for kSoft.
  void Begin(StopAction action) {
    if (begun_) return;
    begun_ = true;
    if (action == StopAction::kSoft) {
      child_.WriteInput("q\r\n");
      nextSignal_ = SIGTERM;
      due_ = Clock::now() + options_.softGrace;
    } else {
      child_.SignalGroup(SIGTERM);
      nextSignal_ = SIGKILL;
      due_ = Clock::now() + options_.killGrace;
    }
  }

  // With soft, SIGTERM goes out softGrace after the quit line and SIGKILL killGrace later.
  // nextSignal_ then becomes 0 and Due() reports nothing, while hard starts with SIGKILL pending.
  void Advance() {
    if (!begun_ || nextSignal_ == 0 || Clock::now() < due_) return;
    child_.SignalGroup(nextSignal_);
    nextSignal_ = nextSignal_ == SIGTERM ? SIGKILL : 0;
    due_ = Clock::now() + options_.killGrace;
  }

 private:
  ChildProcess& child_;
  const RunOptions& options_;
  bool begun_ = false;
  int nextSignal_ = 0;
  Clock::time_point due_;
};

// How long to wait for output or the child's end: until the next idle call or stop signal is
// due, or for good while neither is. Without an exit descriptor, and while output still comes
// after the child's end, the loop falls back to cycles of pollInterval.
int WaitMilliseconds(const ChildProcess& child, bool exited, std::optional<Clock::time_point> idleDue,
                     std::optional<Clock::time_point> stopDue, const RunOptions& options) {
  // Nothing wakes poll on the child's end after exit or without a pidfd, so both cases use the
  // short fixed cycle.
  if (exited || child.exitFd() < 0) return static_cast<int>(options.pollInterval.count());
  std::optional<Clock::time_point> due = idleDue;
  if (stopDue && (!due || *stopDue < *due)) due = stopDue;
  if (!due) return -1;
  // Rounding up keeps poll from waking early and spinning: 1.2 ms left waits 2 ms, and a time
  // already past waits 0.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count();
  return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// What one loop does with the bytes it reads.
using Deliver = std::function<Verdict(const char* data, size_t size)>;

RunResult RunLoop(const std::vector<std::string>& argv, char* readBuffer, size_t readSize,
                  const Deliver& deliver, const IdleHandler& onIdle, const RunOptions& options) {
  RunResult result;
  // Input stays open only for a soft stop, which needs it for the quit line.
  std::unique_ptr<ChildProcess> child = ChildProcess::Start(
      argv, options.workingFolder, options.stopAction == StopAction::kSoft, &result.error);
  if (!child) return result;
  result.started = true;

  Stopper stopper(*child, options);
  auto handle = [&](Verdict verdict, bool* delivering) {
    if (verdict == Verdict::kCancel) {
      stopper.Begin(options.stopAction);
    } else if (verdict == Verdict::kEnough) {
      *delivering = false;
      stopper.Begin(StopAction::kHard);
    }
  };

  bool delivering = true;
  bool outputOpen = true;
  bool exited = false;
  int budget = options.afterExitBudget;
  Clock::time_point lastCall = Clock::now();
  for (;;) {
    if (!exited) exited = child->HasExited();
    // After exit the loop ends once the pipe has closed, or else after afterExitBudget more
    // cycles: 100 cycles at 5 ms is about half a second.
    if (exited && (!outputOpen || --budget < 0)) break;

    pollfd waits[2];
    nfds_t count = 0;
    if (outputOpen) waits[count++] = {child->outputFd(), POLLIN, 0};
    if (!exited && child->exitFd() >= 0) waits[count++] = {child->exitFd(), POLLIN, 0};
    std::optional<Clock::time_point> idleDue;
    if (onIdle && delivering) idleDue = lastCall + options.idleInterval;
    int ready = ::poll(waits, count, WaitMilliseconds(*child, exited, idleDue, stopper.Due(), options));
    bool outputReady = ready > 0 && outputOpen && waits[0].revents != 0;
    bool gotData = false;
    if (outputReady) {
      ssize_t n = ::read(child->outputFd(), readBuffer, readSize);
      if (n > 0) {
        gotData = true;
        // After kEnough, reads go on emptying the pipe so the tool never blocks on it, but nothing
        // reaches the caller.
        if (delivering) handle(deliver(readBuffer, static_cast<size_t>(n)), &delivering);
        lastCall = Clock::now();
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        outputOpen = false;
      }
    }
    // Only a cycle that read nothing, idleInterval after the last delivery or idle call.
    if (!gotData && delivering && onIdle && Clock::now() - lastCall >= options.idleInterval) {
      handle(onIdle(), &delivering);
      lastCall = Clock::now();
    }
    stopper.Advance();
  }
  result.stopped = stopper.begun();
  result.waitStatus = child->Reap();
  return result;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool RunResult::Succeeded() const { return ExitCode() == 0 && !stopped; }

int RunResult::ExitCode() const {
  // A child ended by a signal, the Stopper's included, has no exit code.
  if (!started || !WIFEXITED(waitStatus)) return -1;
  return WEXITSTATUS(waitStatus);
}

RunResult RunAndScan(const std::vector<std::string>& argv, const ChunkHandler& onChunk,
                     const IdleHandler& onIdle, const RunOptions& options) {
  char chunk[4096];
  return RunLoop(
      argv, chunk, sizeof chunk,
      [&](const char* data, size_t size) { return onChunk(std::string_view(data, size)); }, onIdle, options);
}

RunResult RunAndDrain(const std::vector<std::string>& argv, PipeBuffer& buffer, int sinkFd,
                      const IdleHandler& onIdle, const RunOptions& options) {
  constexpr uint32_t kLeast = 65536;  // one pipe's worth
  // A buffer never made, or smaller than one pipe, is replaced. A larger one kept by the owner is
  // reused as it is.
  if (!buffer.data || buffer.capacity < kLeast) buffer = PipeBuffer::Make(kLeast);
  std::string writeError;
  RunResult result = RunLoop(
      argv, buffer.data.get(), buffer.capacity,
      [&](const char* data, size_t size) {
        if (sinkFd < 0 || WriteAll(sinkFd, data, size)) return Verdict::kGoOn;
        writeError = std::strerror(errno);
        return Verdict::kEnough;
      },
      onIdle, options);
  if (!writeError.empty()) result.error = writeError;
  return result;
}

}  // namespace ziduvo::process
