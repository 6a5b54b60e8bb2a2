#pragma once
#include <string>
#include <vector>

// The desktop's file and folder pickers (GTK's file chooser, through the portal where one
// runs). Each call is modal over `owner` (may be null) and returns absolute paths; an empty
// result means the user cancelled. A queued automation answer (picker_answers.h) is returned
// instead of showing a dialog, so driven runs never block on one. User-interface thread only.
namespace ziduvo::winsys {

class HostWindow;

struct FileFilter {
  std::string name;                   // shown in the filter combo, e.g. "Audio Files"
  std::vector<std::string> patterns;  // "*.mp3"; matched without regard to case
};

// Several existing files; the first filter is the one selected at first.
std::vector<std::string> PickFiles(HostWindow* owner, const std::string& title,
                                   const std::vector<FileFilter>& filters);

// One or more existing folders.
std::vector<std::string> PickFolders(HostWindow* owner, const std::string& title);

// One path to save to, starting in `folder` with `suggestedName`. The picker asks before an
// existing file is replaced; at most one path is returned.
std::vector<std::string> PickSaveFile(HostWindow* owner, const std::string& title, const std::string& folder,
                                      const std::string& suggestedName, const std::vector<FileFilter>& filters);

// A glob that matches `pattern` in any letter case ("*.mp3" -> "*.[mM][pP]3"); "*.*" matches
// every file, with or without an extension.
std::string CaseInsensitiveGlob(const std::string& pattern);

}  // namespace ziduvo::winsys
