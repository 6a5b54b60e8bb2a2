#pragma once
#include <optional>
#include <string>
#include <vector>

// Answers queued for the file and folder pickers, so a driven program can choose paths without
// a dialog being shown. An empty answer means the user cancelled.
namespace ziduvo::winsys {

void QueuePickerAnswer(std::vector<std::string> paths);

// The oldest queued answer, if any; removes it from the queue.
std::optional<std::vector<std::string>> TakePickerAnswer();

}  // namespace ziduvo::winsys
