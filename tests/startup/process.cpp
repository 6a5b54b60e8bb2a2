/*
 * Starts a program with posix_spawn under a merged environment, sends its standard error into a
 * nonblocking pipe, and polls for its exit. Ask and AskUntil exchange single lines with its
 * automation socket. Wait stores the exit code in code_, and the destructor checks code_ so that a
 * child already reaped is not killed or waited for again. Stderr drains whatever the pipe holds at
 * that moment and adds it to the kept text, so each call returns everything read so far.
 */
#include "tests/startup/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/library_leaks.h"

extern char** environ;

namespace ziduvo::test {

namespace {
// The program under test checks its leaks too (sanitizer builds), minus the libraries' caches.
std::string LeakSuppressionFile() {
  // The static lambda writes the suppression file only once per test process; the pid in its name
  // keeps test processes running side by side apart.
  static const std::string path = [] {
    auto file = std::filesystem::temp_directory_path() / ("ziduvo-lsan-" + std::to_string(getpid()) + ".supp");
    std::ofstream(file) << kLibraryLeaks;
    return file.string();
  }();
  return path;
}
}  // namespace

Process::Process(const std::string& program, const std::map<std::string, std::string>& environment) {
  std::map<std::string, std::string> env;
  // Copies the current environment into a map, splitting each entry at its first '='. An entry
  // without '=' becomes a name with an empty value.
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    size_t eq = entry.find('=');
    env[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
  }
  // Set before the caller's entries are applied, so a test can still override or remove
  // LSAN_OPTIONS.
  env["LSAN_OPTIONS"] = "suppressions=" + LeakSuppressionFile();
  for (const auto& [key, value] : environment) {
    if (value.empty()) env.erase(key);
    else env[key] = value;
  }
  std::vector<std::string> entries;
  for (const auto& [key, value] : env) entries.push_back(key + "=" + value);
  std::vector<char*> envp;
  // envp points into the strings held by entries, so entries must stay alive and unchanged until
  // posix_spawn returns.
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  int pipeFds[2];
  // If this fails, pid_ and stderrFd_ both stay -1, so Wait returns nothing and Stderr returns
  // empty text.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Closing the parent's write end lets reads see end of file once the child exits.
  close(pipeFds[1]);
  stderrFd_ = pipeFds[0];
  // Made nonblocking so that Stderr returns what has arrived instead of waiting for the child to
  // end.
  fcntl(stderrFd_, F_SETFL, O_NONBLOCK);
}

Process::~Process() {
  if (pid_ > 0 && !code_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stderrFd_ >= 0) close(stderrFd_);
}

std::optional<int> Process::Wait(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!code_ && pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // A child killed by a signal maps to 128 plus the signal number, as in a shell. For example,
      // SIGKILL (9) gives 137.
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    // The deadline is checked only after one waitpid, so Wait(0) still collects a child that has
    // already ended.
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return code_;
}

const std::string& Process::Stderr() {
  char buffer[4096];
  ssize_t got;
  while (stderrFd_ >= 0 && (got = read(stderrFd_, buffer, sizeof(buffer))) > 0) stderr_.append(buffer, got);
  return stderr_;
}

std::string Ask(const std::string& path, const std::string& command) {
  // 300 attempts spaced 20 ms apart give the server about six seconds to create its socket.
  for (int attempt = 0; attempt < 300; ++attempt) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
      std::string line = command + "\n";
      if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        close(fd);
        return "";
      }
      std::string answer;
      char c;
      pollfd p{fd, POLLIN, 0};
      while (poll(&p, 1, 10000) > 0 && read(fd, &c, 1) == 1 && c != '\n') answer += c;
      close(fd);
      return answer;
    }
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "no connection";
}

std::string AskUntil(const std::string& path, const std::string& command, const std::string& prefix, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::string answer;
  do {
    answer = Ask(path, command);
    if (answer.rfind(prefix, 0) == 0) return answer;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  } while (std::chrono::steady_clock::now() < deadline);
  return answer;
}

}  // namespace ziduvo::test
