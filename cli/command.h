#pragma once
#include <functional>
#include <string>
#include <vector>

// A ziduvo-cli sub-command. Each command lives in its own cli/*.cpp and registers itself with a
// static `CommandRegistration`, so adding one touches no other file.
namespace ziduvo::cli {

struct Command {
  std::string name;
  std::string usage;    // one line: arguments after the name
  std::string summary;  // one line: what it does
  // Runs with the arguments after the command name; returns the process exit code.
  std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<Command>& Commands();

struct CommandRegistration {
  explicit CommandRegistration(Command command) { Commands().push_back(std::move(command)); }
};

}  // namespace ziduvo::cli
