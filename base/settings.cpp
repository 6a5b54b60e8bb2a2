/*
 * Implements the overlay on the INI functions: reads ask the user's file first and the shipped
 * file second, and a write first makes the user's folder.
 */
#include "base/settings.h"

#include "base/ini_file.h"
#include "base/paths.h"

namespace ziduvo {

Settings::Settings(std::string userFile, std::string shippedFile)
    : userFile_(std::move(userFile)), shippedFile_(std::move(shippedFile)) {}

Settings::Settings(std::string file) : userFile_(file), shippedFile_(std::move(file)) {}

Settings Settings::ForUser() {
  return Settings(paths::ConfigFolder() + "config.ini", paths::ProgramFolder() + "config.ini");
}

std::string Settings::ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                                 size_t size) const {
  // A zero size leaves no room even for the terminator, so neither file is read.
  if (size == 0) return {};
  // FindString tells an empty value apart from a missing key, so an empty user value still hides
  // the shipped one.
  if (std::optional<std::string> value = ini::FindString(userFile_, section, key))
    return TruncateChars(*value, size - 1);
  return ini::ReadString(shippedFile_, section, key, fallback, size);
}

std::vector<std::string> Settings::ReadSection(std::string_view section, size_t size) const {
  // Sections are not merged: a user section hides every shipped key in it.
  const std::string& file = ini::HasSection(userFile_, section) ? userFile_ : shippedFile_;
  return ini::ReadSection(file, section, size);
}

bool Settings::WriteString(std::string_view section, std::string_view key, std::string_view value) const {
  size_t slash = userFile_.rfind('/');
  // The folder part keeps its trailing '/', which CreatePathLevels needs to make the last level.
  if (slash != std::string::npos && !paths::CreatePathLevels(std::string_view(userFile_).substr(0, slash + 1)))
    return false;
  return ini::WriteString(userFile_, section, key, value);
}

}  // namespace ziduvo
