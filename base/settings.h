#pragma once
#include <string>
#include <string_view>
#include <vector>

// The program's settings: the user's config.ini laid over the shipped one. A key is read from
// the user's file when that file has it, otherwise from the shipped file; a section is read
// whole from the user's file when it has that section. Writes go to the user's file only, so
// that an installed, read-only program folder and a rebuild leave the user's choices alone.
// Sizes are in characters, as for the INI reads (base/ini_file.h).
namespace ziduvo {

class Settings {
 public:
  Settings(std::string userFile, std::string shippedFile);
  // One file that is read and written (tools and tests).
  explicit Settings(std::string file);

  // The user's file in ConfigFolder() over the shipped one in ProgramFolder().
  static Settings ForUser();

  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                         size_t size) const;
  std::vector<std::string> ReadSection(std::string_view section, size_t size) const;

  // Sets the key in the user's file, creating its folder and the file as needed. False when it
  // cannot be written.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;

  const std::string& UserFile() const { return userFile_; }
  const std::string& ShippedFile() const { return shippedFile_; }

 private:
  std::string userFile_;
  std::string shippedFile_;
};

}  // namespace ziduvo
