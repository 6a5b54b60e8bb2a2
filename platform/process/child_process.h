#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One child program, started from an argument vector (no shell, no PATH search) in a process
// group of its own, with its standard output and error on one pipe and its standard input on
// another. The parent's pipe ends are close-on-exec, so a later child never inherits them.
// A ChildProcess is never abandoned: destroying one that still runs stops its group and reaps it.
namespace ziduvo::process {

class ChildProcess {
 public:
  // Starts argv[0] with the arguments after it, in `workingFolder` when not empty. Without
  // `keepInput` the child's standard input is at its end from the start, so a tool that asks a
  // question reads "no answer" instead of waiting. Returns nullptr with the reason in `error`.
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const std::string& workingFolder, bool keepInput,
                                             std::string* error);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Non-blocking read end of the child's standard output and error.
  int outputFd() const { return outputFd_; }
  // Becomes readable when the child ends (a pidfd); -1 where the kernel has none.
  int exitFd() const { return exitFd_; }

  // Writes `bytes` to the child's standard input without blocking. False when the pipe is full,
  // closed or the child has gone; a broken pipe never raises SIGPIPE here.
  bool WriteInput(std::string_view bytes);

  // Sends `signal` to the child's process group. Does nothing once the child is reaped, when
  // the group id may already belong to someone else.
  void SignalGroup(int signal);

  // Whether the child has ended. It stays unreaped, so its pid and group id stay reserved.
  bool HasExited();

  // Waits for the child to end and returns its wait status; later calls return the same.
  int Reap();

 private:
  ChildProcess(pid_t pid, int outputFd, int inputFd, int exitFd)
      : pid_(pid), outputFd_(outputFd), inputFd_(inputFd), exitFd_(exitFd) {}

  pid_t pid_;
  int outputFd_;
  int inputFd_;  // -1 when the child's input was closed at start
  int exitFd_;
  bool reaped_ = false;
  int waitStatus_ = 0;
};

}  // namespace ziduvo::process
