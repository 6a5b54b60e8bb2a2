/*
 * Keeps a mutex-guarded first-in, first-out queue of path lists: QueuePickerAnswer appends under
 * the lock, and TakePickerAnswer pops the front under the same lock or returns nothing when the
 * queue is empty.
 */
#include "platform/winsys/picker_answers.h"

#include <deque>
#include <mutex>

namespace ziduvo::winsys {

namespace {
std::mutex g_mutex;
std::deque<std::vector<std::string>> g_answers;
}  // namespace

void QueuePickerAnswer(std::vector<std::string> paths) {
  std::lock_guard lock(g_mutex);
  g_answers.push_back(std::move(paths));
}

std::optional<std::vector<std::string>> TakePickerAnswer() {
  std::lock_guard lock(g_mutex);
  if (g_answers.empty()) return std::nullopt;
  std::vector<std::string> answer = std::move(g_answers.front());
  g_answers.pop_front();
  return answer;
}

}  // namespace ziduvo::winsys
