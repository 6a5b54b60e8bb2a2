/*
 * Reads Shift and Control from the event GTK is dispatching; with no current event it returns a
 * default ModifierKeys.
 */
#include "platform/winsys/modifier_keys.h"

#include <gtk/gtk.h>

namespace ziduvo::winsys {

ModifierKeys CurrentModifierKeys() {
  GdkModifierType state{};
  if (!gtk_get_current_event_state(&state)) return {};
  return {(state & GDK_SHIFT_MASK) != 0, (state & GDK_CONTROL_MASK) != 0};
}

}  // namespace ziduvo::winsys
