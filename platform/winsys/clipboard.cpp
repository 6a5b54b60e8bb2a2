/*
 * Keeps clipboard text in a process-wide string and copies it to the GTK clipboard when a display
 * exists. Reads come from GTK when a display exists and from the local string otherwise.
 */
#include "platform/winsys/clipboard.h"

#include <gtk/gtk.h>

namespace ziduvo::winsys {

namespace {

std::string& LocalClipboard() {
  static std::string text;
  return text;
}

GtkClipboard* DesktopClipboard() {
  return gdk_display_get_default() ? gtk_clipboard_get(GDK_SELECTION_CLIPBOARD) : nullptr;
}

}  // namespace

void SetClipboardText(const std::string& text) {
  LocalClipboard() = text;
  if (GtkClipboard* clipboard = DesktopClipboard())
    gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
}

std::string ClipboardText() {
  GtkClipboard* clipboard = DesktopClipboard();
  if (!clipboard) return LocalClipboard();
  // Runs a nested main loop until the clipboard owner answers; returns null when the clipboard
  // holds no text.
  gchar* text = gtk_clipboard_wait_for_text(clipboard);
  if (!text) return {};
  std::string result(text);
  g_free(text);
  return result;
}

}  // namespace ziduvo::winsys
