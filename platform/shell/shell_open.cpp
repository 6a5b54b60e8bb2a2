#include "platform/shell/shell_open.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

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

// xdg-open may block until the application exits, so it runs in a session of its own and we
// do not wait for it; a small thread reaps it so that no zombie stays behind. posix_spawn does
// not run our code between fork and exec, which a threaded process must not do.
bool SpawnDetached(const std::string& target) {
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t child = 0;
  int rc = ::posix_spawnp(&child, "xdg-open", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  std::thread([child] {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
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
