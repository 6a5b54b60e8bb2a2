#pragma once
#include <functional>
#include <string>
#include <vector>

// Plain host dialogs, for the few messages that cannot wait for a skin (the skin package itself
// failed to load). Without a display the message goes to stderr.
namespace ziduvo::winsys {

// Shows an error dialog with one OK button and waits until it is dismissed.
void ShowPlainError(const std::string& caption, const std::string& text);

struct OpenPlainDialog {
  std::string caption;
  std::string text;
  std::function<void()> dismiss;
};

// The plain dialogs now open (user-interface thread), so automation can see and dismiss them.
std::vector<OpenPlainDialog> OpenPlainDialogs();

}  // namespace ziduvo::winsys
