#include "platform/shell/shell_open.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>

extern char** environ;

namespace ziduvo::shell {

namespace {

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

std::function<bool(const std::string&)>& Handler() {
  static std::function<bool(const std::string&)> handler;
  return handler;
}

// xdg-open may block until the application exits; a double fork keeps us from waiting on it
// and leaves no zombie behind.
bool SpawnDetached(const std::string& target) {
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::setsid();
    pid_t grandchild = 0;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = ::posix_spawnp(&grandchild, "xdg-open", &actions, nullptr, argv, environ);
    ::_exit(rc == 0 ? 0 : 127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool ShellOpen(const std::string& target) {
  std::function<bool(const std::string&)> handler;
  {
    std::lock_guard guard(HandlerLock());
    handler = Handler();
  }
  return handler ? handler(target) : SpawnDetached(target);
}

void SetShellOpenHandler(std::function<bool(const std::string& target)> handler) {
  std::lock_guard guard(HandlerLock());
  Handler() = std::move(handler);
}

}  // namespace ziduvo::shell
