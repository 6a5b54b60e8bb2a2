// Interim pickers for the converter page until the full ones arrive with the compilation work:
// queued answers first, else GTK's file chooser.
#include "platform/winsys/file_dialogs.h"

#include <gtk/gtk.h>

#include "platform/winsys/picker_answers.h"

namespace ziduvo::winsys {

namespace {

std::vector<std::string> Run(GtkFileChooserAction action, const std::string& title, bool multiple,
                             const std::vector<FileFilter>& filters) {
  if (std::optional<std::vector<std::string>> answer = TakePickerAnswer()) return *answer;
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                  "_OK", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
    for (const std::string& pattern : filter.patterns) gtk_file_filter_add_pattern(gtkFilter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
  std::vector<std::string> paths;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* at = files; at; at = at->next) {
      paths.emplace_back(static_cast<char*>(at->data));
      g_free(at->data);
    }
    g_slist_free(files);
  }
  gtk_widget_destroy(dialog);
  return paths;
}

}  // namespace

std::vector<std::string> PickFiles(HostWindow*, const std::string& title, const std::vector<FileFilter>& filters) {
  return Run(GTK_FILE_CHOOSER_ACTION_OPEN, title, true, filters);
}

std::vector<std::string> PickFolders(HostWindow*, const std::string& title) {
  return Run(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, title, true, {});
}

std::vector<std::string> PickSaveFile(HostWindow*, const std::string& title, const std::string&,
                                      const std::string&, const std::vector<FileFilter>& filters) {
  return Run(GTK_FILE_CHOOSER_ACTION_SAVE, title, false, filters);
}

}  // namespace ziduvo::winsys
