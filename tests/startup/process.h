#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

// A real program started by a test, with its own environment, and a client of its automation
// socket.
namespace ziduvo::test {

class Process {
 public:
  // Starts `program`; `environment` entries replace or (with an empty value) remove variables.
  Process(const std::string& program, const std::map<std::string, std::string>& environment);
  ~Process();  // kills the program if it still runs
  // The exit code once the program has ended within `seconds`, nothing otherwise.
  std::optional<int> Wait(double seconds);
  const std::string& Stderr();

 private:
  int pid_ = -1;
  int stderrFd_ = -1;
  std::optional<int> code_;
  std::string stderr_;
};

// Sends one command line to the socket at `path` (retrying the connection for a few seconds) and
// returns the answer line.
std::string Ask(const std::string& path, const std::string& command);

// Asks until the answer starts with `prefix` or `seconds` have passed; returns the last answer.
std::string AskUntil(const std::string& path, const std::string& command, const std::string& prefix, double seconds);

}  // namespace ziduvo::test
