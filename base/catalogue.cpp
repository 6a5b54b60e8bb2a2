/*
 * Loads the settings' current language name, then the list of offered languages, then that
 * language's file into a section map; the name must come first because the file path is built from
 * it. Every read passes the character limits below, so over-long names, lines and lists are cut.
 * setLanguage writes the new name, re-reads it and reloads the sections.
 */
#include "base/catalogue.h"

#include "base/ini_file.h"
#include "base/paths.h"

namespace ziduvo {

namespace {

// Buffer sizes, in characters, of the original reads; longer data is cut as it was there.
constexpr size_t kSectionNamesSize = 1024;
constexpr size_t kSectionSize = 10240;
constexpr size_t kSectionNameSize = 255;
constexpr size_t kLineSize = 1023;
constexpr size_t kLanguageEntrySize = 127;
constexpr size_t kDefaultLanguageSize = 63;

std::pair<std::string, std::string> SplitEntry(const std::string& line) {
  size_t eq = line.find('=');
  // A line without '=' becomes both name and value: "French" gives (French, French).
  if (eq == std::string::npos) return {line, line};
  return {line.substr(0, eq), line.substr(eq + 1)};
}

}  // namespace

Catalogue& Catalogue::Instance() {
  // Built on the first call and kept for the rest of the process.
  static Catalogue catalogue(Settings::ForUser(), paths::ProgramFolder() + "Languages/");
  return catalogue;
}

Catalogue::Catalogue(Settings settings, std::string languagesFolder)
    : settings_(std::move(settings)), languagesFolder_(std::move(languagesFolder)) {
  readCurrentLanguage();
  readLanguageList();
  loadLanguageFile();
}

Catalogue::Catalogue(std::string configPath, std::string languagesFolder)
    : Catalogue(Settings(std::move(configPath)), std::move(languagesFolder)) {}

void Catalogue::readCurrentLanguage() {
  currentLanguage_ =
      settings_.ReadString("DefaultLanguage", "Default", "English", kDefaultLanguageSize + 1);
}

void Catalogue::readLanguageList() {
  languages_.clear();
  for (const std::string& line : settings_.ReadSection("Languages", kSectionSize))
    languages_.push_back(SplitEntry(TruncateChars(line, kLanguageEntrySize)));
}

void Catalogue::loadLanguageFile() {
  // Clearing here invalidates every Section reference handed out earlier.
  sections_.clear();
  const std::string file = languagesFolder_ + currentLanguage_ + ".ini";
  for (const std::string& rawName : ini::ReadSectionNames(file, kSectionNamesSize)) {
    // The truncated name is also the one looked up in the file.
    const std::string name = TruncateChars(rawName, kSectionNameSize);
    for (const std::string& line : ini::ReadSection(file, name, kSectionSize)) {
      auto [key, value] = SplitEntry(TruncateChars(line, kLineSize));
      // A key written without '=' gets an empty text rather than its own name.
      if (line.find('=') == std::string::npos) value.clear();
      sections_[name].emplace(std::move(key), std::move(value));  // the first occurrence stays
    }
  }
}

Catalogue::Section& Catalogue::section(const std::string& name) { return sections_[name]; }

std::string& Catalogue::text(Section& section, const std::string& key) { return section[key]; }

void Catalogue::applySection(const std::string& sectionName, const SetControlText& setText) {
  for (const auto& [control, text] : section(sectionName)) setText(control, text);
}

void Catalogue::setLanguage(const std::string& name) {
  settings_.WriteString("DefaultLanguage", "Default", name);
  readCurrentLanguage();
  loadLanguageFile();
}

}  // namespace ziduvo
