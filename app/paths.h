#pragma once
#include <string>
#include <string_view>

// Where the program keeps its files. Paths are UTF-8; folders end with '/'.
namespace ziduvo::paths {

// The directory of the running executable with a trailing '/', computed once.
const std::string& ProgramFolder();

// $XDG_DATA_HOME (or ~/.local/share) + "/Tarnwell CD Ziduvo/". Not created here.
std::string DataFolder();

// Creates every missing level of `path`, treating '\' and '/' alike. Only levels followed by a
// separator are created, so a folder is passed with a trailing separator. Returns false for an
// empty path or at the first level that cannot be created as a folder.
bool CreatePathLevels(std::string_view path);

// The last component after the last '/' or '\', without the part from its last '.'.
std::string FileTitle(std::string_view path);

}  // namespace ziduvo::paths
