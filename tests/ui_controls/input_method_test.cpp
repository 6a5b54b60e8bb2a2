/*
 * Sends synthetic GDK key events to the GTK widget that hosts a test window and checks the text
 * that reaches the focused edit. Forcing the simple input-method context makes a dead acute
 * followed by e compose to é. Moving the focus to a button then shows that keys stop reaching the
 * edit.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "platform/winsys/ui_thread.h"
#include "tests/ui_controls/test_window.h"
#include "ui/edit.h"

namespace ziduvo::ui::testing {
namespace {

// The canvas GTK draws the window titled `title` on.
GtkWidget* CanvasOf(const char* title) {
  // Searches all toplevels by title, with the last match winning; the window's single child is the
  // drawing canvas.
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* canvas = nullptr;
  for (GList* w = windows; w; w = w->next) {
    const char* t = gtk_window_get_title(GTK_WINDOW(w->data));
    if (t && std::string(t) == title) canvas = gtk_bin_get_child(GTK_BIN(w->data));
  }
  // Frees only the list, not the windows in it.
  g_list_free(windows);
  return canvas;
}

void PressKey(GtkWidget* canvas, guint keyval) {
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    // The extra reference is released again by gdk_event_free.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(canvas)));
    event->key.keyval = keyval;
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // The hardware keycode is taken from the first keymap entry for the keyval and stays zero when
    // there is none.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                          &count) && count > 0)
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    // The event is tied to the seat's keyboard device.
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(canvas, event);
    gdk_event_free(event);
  }
}

// Keys pressed on the window reach the focused edit through the input method, dead keys
// composed, and stop going there once the edit has lost the focus.
TEST(InputMethod, ComposedTextReachesTheFocusedEdit) {
  // Set before the display is opened, so GTK uses the simple context with its built-in dead-key
  // composition.
  setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
  std::string error;
  if (!OpenPrivateDisplay(error)) GTEST_SKIP() << error;
  TestWindow window(Describe(R"(<VerticalLayout><Edit name="e" height="28"/><Button name="b" height="28"/></VerticalLayout>)"));
  window.Create(nullptr, "IME", 300, 100);
  window.ShowWindow();
  winsys::DrainPendingEvents();
  GtkWidget* canvas = CanvasOf("IME");
  ASSERT_NE(canvas, nullptr);
  auto* edit = window.Get<Edit>("e");
  window.SetFocus(edit);
  for (guint key : {GDK_KEY_C, GDK_KEY_a, GDK_KEY_f, GDK_KEY_dead_acute, GDK_KEY_e})
    PressKey(canvas, key);
  winsys::DrainPendingEvents();
  EXPECT_EQ(edit->Text(), "Café");
  // With the focus on the button, the x must leave the edit's text unchanged.
  window.SetFocus(window.FindControl("b"));
  PressKey(canvas, GDK_KEY_x);
  EXPECT_EQ(edit->Text(), "Café");
  window.Close();
  winsys::DrainPendingEvents();
}

}  // namespace
}  // namespace ziduvo::ui::testing
