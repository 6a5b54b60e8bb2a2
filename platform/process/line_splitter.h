#pragma once
#include <functional>
#include <string>
#include <string_view>

// Cuts a stream of output pieces into whole lines, however the pieces fall: a line may arrive
// in many pieces and a piece may hold many lines. "\n", "\r" and "\b" all end a line, because
// the tools redraw their progress in place with "\r" or backspaces. Empty lines are dropped.
namespace ziduvo::process {

class LineSplitter {
 public:
  using LineHandler = std::function<void(std::string_view line)>;

  explicit LineSplitter(LineHandler onLine) : onLine_(std::move(onLine)) {}

  void Feed(std::string_view piece);
  // Hands over a last line that had no line end.
  void Finish();

 private:
  LineHandler onLine_;
  std::string pending_;
};

}  // namespace ziduvo::process
