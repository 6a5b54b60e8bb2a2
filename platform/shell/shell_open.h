#pragma once
#include <functional>
#include <string>

// Opening a file, a folder or a web address with the user's default application.
namespace ziduvo::shell {

// Hands `target` to xdg-open without waiting for it; false when it could not be started.
bool ShellOpen(const std::string& target);

// Redirects every later ShellOpen to `handler` (tests); an empty handler restores xdg-open.
void SetShellOpenHandler(std::function<bool(const std::string& target)> handler);

}  // namespace ziduvo::shell
