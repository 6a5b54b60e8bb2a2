#pragma once
#include "platform/winsys/file_dialogs.h"

// The program's file filters for the open-file picker, with the texts and patterns it has
// always shown.
namespace ziduvo::winsys {

enum class PickerFilterKind { kIso, kVideo, kAudio, kAll };

FileFilter PickerFilter(PickerFilterKind kind);

// The filter a caller's switches choose: ISO if asked, else video, else audio, else all files.
PickerFilterKind ChoosePickerFilter(bool iso, bool video, bool audio);

}  // namespace ziduvo::winsys
