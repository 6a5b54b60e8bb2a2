/*
 * Wraps a heap copy of the callback in a GLib timeout source whose tick returns continue, so it
 * repeats until it is removed. Removal frees the copy through DeleteTick, and StopTimer ignores id
 * 0.
 */
#include "platform/winsys/timers.h"

#include <glib.h>

namespace ziduvo::winsys {

namespace {
gboolean Tick(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_CONTINUE;
}
void DeleteTick(gpointer data) { delete static_cast<std::function<void()>*>(data); }
}  // namespace

TimerId StartTimer(unsigned periodMs, std::function<void()> tick) {
  return g_timeout_add_full(G_PRIORITY_DEFAULT, periodMs, Tick, new std::function<void()>(std::move(tick)),
                            DeleteTick);
}

void StopTimer(TimerId id) {
  if (id != 0) g_source_remove(id);
}

}  // namespace ziduvo::winsys
