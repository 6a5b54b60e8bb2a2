#pragma once

// The modifier keys of the input event being handled on the user-interface thread.
namespace ziduvo::winsys {

struct ModifierKeys {
  bool shift = false;
  bool control = false;
};

// What the current GTK event carries; all false outside event handling or without a display.
ModifierKeys CurrentModifierKeys();

}  // namespace ziduvo::winsys
