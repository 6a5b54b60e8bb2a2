/*
 * Shows GTK native choosers for opening files, choosing folders and saving, unless a queued
 * automation answer waits, which each picker returns first. The three public pickers fill a
 * PickerSetup and pass it to RunChooser. RunChooser builds the chooser, disables the owner's input
 * while the dialog runs modally, and collects the chosen file names. Filter patterns pass through
 * CaseInsensitiveGlob before GTK sees them.
 */
#include "platform/winsys/file_dialogs.h"

#include <gtk/gtk.h>

#include <optional>

#include "platform/winsys/host_window.h"
#include "platform/winsys/picker_answers.h"

namespace ziduvo::winsys {

namespace {

GtkFileFilter* MakeFilter(const FileFilter& filter) {
  GtkFileFilter* made = gtk_file_filter_new();
  gtk_file_filter_set_name(made, filter.name.c_str());
  // Each pattern is made case-insensitive, so one filter matches both "song.MP3" and "song.mp3".
  for (const std::string& pattern : filter.patterns) gtk_file_filter_add_pattern(made, CaseInsensitiveGlob(pattern).c_str());
  return made;
}

std::vector<std::string> ChosenPaths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  // Both the list and each name are newly allocated, so both are freed after copying.
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* n = names; n; n = n->next) {
    paths.emplace_back(static_cast<const char*>(n->data));
    g_free(n->data);
  }
  g_slist_free(names);
  return paths;
}

// The defaults describe a single-file open picker. filters points at the caller's vector, which
// must outlive RunChooser.
struct PickerSetup {
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* acceptLabel = "_Open";
  bool multiple = false;
  const std::vector<FileFilter>* filters = nullptr;
  std::string folder;
  std::string suggestedName;
};

// Runs the chooser modally over `owner`; the owner takes no input meanwhile, as under any
// other modal window of ours.
std::vector<std::string> RunChooser(HostWindow* owner, const std::string& title, const PickerSetup& setup) {
  // Without a display no chooser can be shown, so the result looks the same as a cancel.
  if (!gdk_display_get_default()) return {};
  GtkWindow* parent = owner && owner->Widget() ? GTK_WINDOW(owner->Widget()) : nullptr;
  GtkFileChooserNative* native =
      gtk_file_chooser_native_new(title.c_str(), parent, setup.action, setup.acceptLabel, "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  // Restricting the chooser to local files means every result has a file-system path.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, setup.multiple);
  if (setup.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    // The starting folder and suggested name are applied only to save pickers.
    if (!setup.folder.empty()) gtk_file_chooser_set_current_folder(chooser, setup.folder.c_str());
    if (!setup.suggestedName.empty()) gtk_file_chooser_set_current_name(chooser, setup.suggestedName.c_str());
  }
  if (setup.filters)
    for (const FileFilter& filter : *setup.filters) gtk_file_chooser_add_filter(chooser, MakeFilter(filter));

  // Input is restored only if it was enabled before, so an owner that was already disabled stays
  // disabled.
  bool ownerWasEnabled = owner && owner->InputEnabled();
  if (ownerWasEnabled) owner->SetInputEnabled(false);
  gint response = gtk_native_dialog_run(GTK_NATIVE_DIALOG(native));
  if (ownerWasEnabled) owner->SetInputEnabled(true);

  std::vector<std::string> paths;
  // Any response other than accept, including closing the dialog, gives an empty list.
  if (response == GTK_RESPONSE_ACCEPT) paths = ChosenPaths(chooser);
  g_object_unref(native);
  return paths;
}

std::optional<std::vector<std::string>> QueuedAnswer(bool single) {
  std::optional<std::vector<std::string>> answer = TakePickerAnswer();
  // A single-path picker keeps only the first queued path.
  if (answer && single && answer->size() > 1) answer->resize(1);
  return answer;
}

}  // namespace

std::string CaseInsensitiveGlob(const std::string& pattern) {
  // "*.*" is special-cased because its dot would otherwise demand an extension; every other letter
  // becomes a bracket pair holding both of its cases.
  if (pattern == "*.*") return "*";
  std::string glob;
  for (char c : pattern) {
    char lower = g_ascii_tolower(c), upper = g_ascii_toupper(c);
    if (lower == upper) {
      glob += c;
    } else {
      glob += '[';
      glob += lower;
      glob += upper;
      glob += ']';
    }
  }
  return glob;
}

std::vector<std::string> PickFiles(HostWindow* owner, const std::string& title, const std::vector<FileFilter>& filters) {
  // A queued answer is returned even when it is empty, which reads as a cancel.
  if (auto answer = QueuedAnswer(false)) return *answer;
  PickerSetup setup;
  setup.multiple = true;
  setup.filters = &filters;
  return RunChooser(owner, title, setup);
}

std::vector<std::string> PickFolders(HostWindow* owner, const std::string& title) {
  if (auto answer = QueuedAnswer(false)) return *answer;
  PickerSetup setup;
  setup.action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  setup.acceptLabel = "_Select";
  setup.multiple = true;
  return RunChooser(owner, title, setup);
}

std::vector<std::string> PickSaveFile(HostWindow* owner, const std::string& title, const std::string& folder,
                                      const std::string& suggestedName, const std::vector<FileFilter>& filters) {
  if (auto answer = QueuedAnswer(true)) return *answer;
  PickerSetup setup;
  setup.action = GTK_FILE_CHOOSER_ACTION_SAVE;
  setup.acceptLabel = "_Save";
  setup.filters = &filters;
  setup.folder = folder;
  setup.suggestedName = suggestedName;
  return RunChooser(owner, title, setup);
}

}  // namespace ziduvo::winsys
