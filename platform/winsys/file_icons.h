#pragma once
#include <optional>
#include <string>

// Small icons for files, as the desktop shows them: by content type, from the icon theme.
namespace ziduvo::winsys {

// The content type of a path guessed from its name alone (the file is not read); folders are
// "inode/directory".
std::string ContentTypeOf(const std::string& path, bool isFolder);

// The theme's icon for `contentType` as PNG bytes, `size` pixels square; nothing without a
// display or when the theme has none. User-interface thread.
std::optional<std::string> ContentTypeIconPng(const std::string& contentType, int size);

}  // namespace ziduvo::winsys
