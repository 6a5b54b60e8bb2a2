#pragma once
#include <functional>
#include <string>

// The engines' way to show a message box without knowing the toolkit: the user interface
// installs a presenter at start-up. Kinds and results are those of the skinned boxes.
namespace ziduvo {

enum MessageKind { kMsgError = 0, kMsgConfirm = 1, kMsgInformation = 2, kMsgWarning = 3, kMsgQuestion = 4 };
inline constexpr int kMsgResultOk = 1;
inline constexpr int kMsgResultNotOk = 2;

// Shows `text` modally (no owner) in a box of `kind` sized width x height; returns 1 or 2.
using MessagePresenter = std::function<int(int kind, const std::string& text, int width, int height)>;

void SetMessagePresenter(MessagePresenter presenter);

// Without a presenter (no display, command-line tools) the text goes to stderr and the result
// is 2, so that no question is taken as answered "yes".
int PresentMessage(int kind, const std::string& text, int width, int height);

}  // namespace ziduvo
