#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"

// The language catalogue: every text a window shows, by section and key, from the current
// language file in the program's Languages folder; the settings name the current language and
// the languages on offer. Used from the user-interface thread only.
namespace ziduvo {

class Catalogue {
 public:
  using Section = std::map<std::string, std::string>;
  using LanguageList = std::vector<std::pair<std::string, std::string>>;  // (name, display text)
  // Sets a control's text by control name; false when the window has no such control.
  using SetControlText = std::function<bool(const std::string& control, const std::string& text)>;

  // The process-wide catalogue over the user's settings and the program folder's Languages/.
  // Called by the start-up code and the main window only; everything below them is handed the
  // catalogue or a section of it.
  static Catalogue& Instance();

  // A catalogue over the given settings. `languagesFolder` ends with '/'.
  Catalogue(Settings settings, std::string languagesFolder);
  // Over one config file that is read and written (tests and tools).
  Catalogue(std::string configPath, std::string languagesFolder);

  // The section's key -> text map; a missing section is created empty. References are valid
  // until the next setLanguage.
  Section& section(const std::string& name);

  // The text of `key`; a missing key is added with an empty text.
  static std::string& text(Section& section, const std::string& key);

  // Sets the text of every control named by a key of the section.
  void applySection(const std::string& sectionName, const SetControlText& setText);

  // Stores `name` as the current language in the user's settings and loads its file. The language list
  // is not re-read.
  void setLanguage(const std::string& name);

  const LanguageList& languages() const { return languages_; }
  const std::string& currentLanguage() const { return currentLanguage_; }
  const Settings& settings() const { return settings_; }

 private:
  void readCurrentLanguage();
  void readLanguageList();
  void loadLanguageFile();

  Settings settings_;
  std::string languagesFolder_;
  std::string currentLanguage_;
  LanguageList languages_;
  std::map<std::string, Section> sections_;
};

}  // namespace ziduvo
