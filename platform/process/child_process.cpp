#include "platform/process/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace ziduvo::process {

namespace {

// A write into the pipe of a child that has just exited must fail with EPIPE, not kill us.
void IgnoreBrokenPipes() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigaction(SIGPIPE, &ignore, nullptr);
    }
  });
}

void CloseQuietly(int fd) {
  if (fd >= 0) ::close(fd);
}

// The attributes every child gets: its own process group, no blocked signals and default
// handling of every signal, whatever the parent ignores (SIGPIPE above, SIGINT in a shell).
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attr_);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setpgroup(&attr_, 0);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  const std::string& workingFolder, bool keepInput,
                                                  std::string* error) {
  IgnoreBrokenPipes();
  if (argv.empty() || argv[0].empty()) {
    *error = "no program given";
    return nullptr;
  }
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
    *error = std::strerror(errno);
    for (int fd : {input[0], input[1], output[0], output[1]}) CloseQuietly(fd);
    return nullptr;
  }

  FileActions actions;
  posix_spawn_file_actions_adddup2(actions.get(), input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), output[1], STDERR_FILENO);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(actions.get(), workingFolder.c_str());
  SpawnAttributes attributes;

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, argv[0].c_str(), actions.get(), attributes.get(), args.data(), environ);
  // The child's ends belong to the child now (or to nobody); closing ours lets the output pipe
  // report its end once the child and everything it started have gone.
  CloseQuietly(input[0]);
  CloseQuietly(output[1]);
  if (spawned != 0) {
    *error = std::strerror(spawned);
    CloseQuietly(input[1]);
    CloseQuietly(output[0]);
    return nullptr;
  }
  ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(input[1], F_SETFL, ::fcntl(input[1], F_GETFL) | O_NONBLOCK);
  if (!keepInput) {
    ::close(input[1]);
    input[1] = -1;
  }
  // The child stays unreaped until Reap(), so this pidfd cannot come to mean another process.
  int exitFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (exitFd >= 0) ::fcntl(exitFd, F_SETFD, FD_CLOEXEC);
  return std::unique_ptr<ChildProcess>(new ChildProcess(pid, output[0], input[1], exitFd));
}

ChildProcess::~ChildProcess() {
  if (!reaped_ && !HasExited()) {
    SignalGroup(SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!HasExited() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!HasExited()) SignalGroup(SIGKILL);
  }
  Reap();
  CloseQuietly(outputFd_);
  CloseQuietly(inputFd_);
  CloseQuietly(exitFd_);
}

bool ChildProcess::WriteInput(std::string_view bytes) {
  if (inputFd_ < 0) return false;
  ssize_t written = ::write(inputFd_, bytes.data(), bytes.size());
  return written == static_cast<ssize_t>(bytes.size());
}

void ChildProcess::SignalGroup(int signal) {
  if (!reaped_) ::kill(-pid_, signal);
}

bool ChildProcess::HasExited() {
  if (reaped_) return true;
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
  return info.si_pid != 0;
}

int ChildProcess::Reap() {
  while (!reaped_) {
    int status = 0;
    pid_t done = ::waitpid(pid_, &status, 0);
    if (done == pid_) {
      waitStatus_ = status;
      reaped_ = true;
    } else if (done < 0 && errno != EINTR) {
      reaped_ = true;  // somebody else reaped it; nothing is left to wait for
    }
  }
  return waitStatus_;
}

}  // namespace ziduvo::process
