#pragma once
#include <string>

#include "ui/skin_source.h"

// The desktop's small file icons as images of the toolkit: an image file named
// "sysicon/<content type>" is the icon theme's 16-pixel icon for that type.
namespace ziduvo::ui {

inline constexpr const char* kSystemIconPrefix = "sysicon/";

// The source that answers those names (user-interface thread: it asks the icon theme).
const SkinSource& SystemIconSource();

// An image attribute showing the icon of `path` at the left of a list cell of `rowHeight`.
std::string SystemIconImage(const std::string& path, bool isFolder, int rowHeight);

}  // namespace ziduvo::ui
