/*
 * Shows a modal GTK error box, or prints to stderr when there is no display, and tracks the boxes
 * being shown so automation can read and close them.
 */
#include "platform/winsys/plain_dialog.h"

#include <gtk/gtk.h>

#include <cstdio>

namespace ziduvo::winsys {

namespace {
std::vector<OpenPlainDialog>& Open() {
  static std::vector<OpenPlainDialog> open;
  return open;
}
}  // namespace

void ShowPlainError(const std::string& caption, const std::string& text) {
  if (!gdk_display_get_default()) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return;
  }
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  // The entry is listed before gtk_dialog_run blocks in its nested loop. Dismiss sends the OK
  // response that ends that run, after which the entry is popped.
  Open().push_back({caption, text, [dialog] { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK); }});
  gtk_dialog_run(GTK_DIALOG(dialog));
  Open().pop_back();
  gtk_widget_destroy(dialog);
}

std::vector<OpenPlainDialog> OpenPlainDialogs() { return Open(); }

}  // namespace ziduvo::winsys
