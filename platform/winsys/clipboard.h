#pragma once
#include <string>

// The desktop clipboard for text (user-interface thread). Without a display the text is kept
// in the process, so headless windows still copy and paste among themselves.
namespace ziduvo::winsys {

void SetClipboardText(const std::string& text);
std::string ClipboardText();

}  // namespace ziduvo::winsys
