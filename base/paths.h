#pragma once
#include <string>
#include <string_view>

// Where the program keeps its files. Paths are UTF-8; folders end with '/'.
namespace ziduvo::paths {

// The directory of the running executable with a trailing '/', computed once.
const std::string& ProgramFolder();

// The user's home folder: $HOME when set, else the password database's entry, else "/tmp".
std::string HomeFolder();

// $XDG_DATA_HOME (or ~/.local/share) + "/Tarnwell CD Ziduvo/". Not created here.
std::string DataFolder();

// $XDG_CONFIG_HOME (or ~/.config) + "/Tarnwell CD Ziduvo/": where the user's config.ini lives.
// Not created here.
std::string ConfigFolder();

// Creates every missing level of `path`, treating '\' and '/' alike. Only levels followed by a
// separator are created, so a folder is passed with a trailing separator. Returns false for an
// empty path or at the first level that cannot be created as a folder.
bool CreatePathLevels(std::string_view path);

// The last component after the last '/' or '\', without the part from its last '.'.
std::string FileTitle(std::string_view path);

}  // namespace ziduvo::paths
