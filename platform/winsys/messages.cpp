/*
 * Keeps a process-wide map from ids to message targets behind a mutex and delivers messages by
 * running closures on the user-interface thread. Ids count up from 1 and are never reused, so a
 * stale id finds nothing. Both delivery paths look the target up again when the closure runs, so a
 * target that unregisters after queueing is skipped.
 */
#include "platform/winsys/messages.h"

#include <map>
#include <mutex>

#include "platform/winsys/ui_thread.h"

namespace ziduvo::winsys {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<WindowId, MessageTarget*> targets;
  WindowId next = 1;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Looked up on the user-interface thread at delivery, so a target that unregistered meanwhile
// is simply skipped.
MessageTarget* FindTarget(WindowId id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.targets.find(id);
  return it == r.targets.end() ? nullptr : it->second;
}

bool IsRegistered(WindowId id) { return FindTarget(id) != nullptr; }

}  // namespace

WindowId RegisterTarget(MessageTarget& target) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  WindowId id = r.next++;
  r.targets[id] = &target;
  return id;
}

void UnregisterTarget(WindowId id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.targets.erase(id);
}

bool PostMessage(WindowId id, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // This check only decides the return value; the target may still be gone when the closure runs.
  if (!IsRegistered(id)) return false;
  RunOnUiThread([=] {
    if (MessageTarget* target = FindTarget(id)) target->HandleMessage(message, wParam, lParam);
  });
  return true;
}

intptr_t SendMessage(WindowId id, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  intptr_t result = 0;
  // result stays 0 when no target is found at delivery.
  RunOnUiThreadAndWait([&] {
    if (MessageTarget* target = FindTarget(id)) result = target->HandleMessage(message, wParam, lParam);
  });
  return result;
}

}  // namespace ziduvo::winsys
