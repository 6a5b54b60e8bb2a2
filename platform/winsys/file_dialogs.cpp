// Interim save picker until the shared pickers land; replaced by them on merge.
#include "platform/winsys/file_dialogs.h"

#include <gtk/gtk.h>

#include "platform/winsys/picker_answers.h"

namespace ziduvo::winsys {

std::vector<std::string> PickSaveFile(HostWindow*, const std::string& title, const std::string& folder,
                                      const std::string& suggestedName, const std::vector<FileFilter>& filters) {
  if (auto answer = TakePickerAnswer()) {
    if (answer->size() > 1) answer->resize(1);
    return *answer;
  }
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  gtk_file_chooser_set_current_name(chooser, suggestedName.c_str());
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
    for (const std::string& pattern : filter.patterns) gtk_file_filter_add_pattern(gtkFilter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
  std::vector<std::string> paths;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(chooser)) {
      paths.push_back(name);
      g_free(name);
    }
  }
  gtk_widget_destroy(dialog);
  return paths;
}

}  // namespace ziduvo::winsys
