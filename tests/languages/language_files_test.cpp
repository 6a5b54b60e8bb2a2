/*
 * Checks the shipped language files against what the program uses. Source files and skin
 * descriptions are scanned into TextUse records, and `MissingTexts` compares these with
 * English.ini as `ReadLanguageFile` parses it. Other tests compare each translation with English
 * on sections, keys and printf conversions. They also check the files against the reader's buffer
 * sizes and against the texts a real `ziduvo::Catalogue` returns. `ShippedCatalogue` builds that
 * catalogue from a throwaway config.ini in a temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "base/catalogue.h"
#include "language_file.h"
#include "text_uses.h"

namespace fs = std::filesystem;

namespace {

// Set by the build. Every path in these tests starts from the source tree, not the working
// directory.
const fs::path kSourceRoot = ZIDUVO_SOURCE_DIR;
const fs::path kProgramFiles = kSourceRoot / "dist" / "files";
const fs::path kLanguages = kProgramFiles / "Languages";
const std::vector<std::string> kShippedLanguages = {"English", "German", "French"};

// The reader's buffers, in characters (a section's entries and its section-name list are
// packed with one separator each and a final one).
constexpr size_t kSectionNamesBuffer = 1024;
// Total characters one section may use once packed: each key=text line plus its separator, and one
// final separator.
constexpr size_t kSectionBuffer = 10240;
// A single key=text line has to stay below this size, because `FitTheReadersBuffers` uses
// EXPECT_LT.
constexpr size_t kLineBuffer = 1023;
constexpr size_t kSectionNameBuffer = 255;

// The file named "<language>.ini" in the shipped Languages folder.
LanguageFile Shipped(const std::string& language) { return ReadLanguageFile((kLanguages / (language + ".ini")).string()); }

// Each item goes on its own indented line, so a failure message lists them all.
std::string Join(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += "\n  " + line;
  return joined;
}

struct MissingText {
  // Also the key for de-duplication in `MissingTexts`: two uses with the same string are reported
  // once.
  std::string what;   // "Section/Key", "[Section]" or "(any section) Key"
  std::string where;  // the first use
};

// Same layout as the string overload, with the location of the first use after each item.
std::string Join(const std::vector<MissingText>& missing) {
  std::string joined;
  for (const MissingText& text : missing) joined += "\n  " + text.what + "   (used at " + text.where + ")";
  return joined;
}

// Uses of texts whose entry in English.ini is missing or empty, each reported once.
std::vector<MissingText> MissingTexts(const std::vector<TextUse>& uses) {
  // English.ini is read again on each call. Its problems are not checked here because
  // `AreWellFormedUtf8WithoutRepeats` covers them.
  const LanguageFile english = Shipped("English");
  auto hasText = [&](const std::string& section, const std::string& key) {
    const LanguageFile::Entry* entry = english.find(section, key);
    // A key whose value is empty counts as missing, the same as an absent key.
    return entry && !entry->value.empty();
  };
  std::set<std::string> reported;
  std::vector<MissingText> missing;
  for (const TextUse& use : uses) {
    std::string what;
    // A use with no key only needs its section to exist and hold at least one entry.
    if (use.key.empty()) {
      const LanguageFile::Section* section = english.find(use.section);
      if (!section || section->entries.empty()) what = "[" + use.section + "]";
    } else if (use.section.empty()) {
      bool anywhere = false;
      for (const LanguageFile::Section& section : english.sections) anywhere |= hasText(section.name, use.key);
      if (!anywhere) what = "(any section) " + use.key;
    } else if (!hasText(use.section, use.key)) {
      what = use.section + "/" + use.key;
    }
    // `insert(...).second` is false for a repeat, so only the first use of each missing text is
    // reported, with its location.
    if (!what.empty() && reported.insert(what).second) missing.push_back({what, use.where});
  }
  return missing;
}

// Keeps only the descriptions, so expected lists can be compared without locations.
std::vector<std::string> What(const std::vector<MissingText>& missing) {
  std::vector<std::string> what;
  for (const MissingText& text : missing) what.push_back(text.what);
  return what;
}

// The catalogue as the program builds it for `language`, over the shipped language files.
class ShippedCatalogue {
 public:
  // The folder name includes the process id and the language, so parallel runs and the three
  // languages do not share a config.ini.
  explicit ShippedCatalogue(const std::string& language)
      : folder_(fs::temp_directory_path() / ("ziduvo-languages-" + std::to_string(::getpid()) + "-" + language)) {
    fs::create_directories(folder_);
    // Writes a config that names only the default language. The temporary is flushed and closed at
    // the end of the statement, before the catalogue is built.
    std::ofstream(folder_ / "config.ini") << "[DefaultLanguage]\nDefault=" << language << "\n";
    // The catalogue sits in an optional so that it is built only after the body has written
    // config.ini. As a plain member it would be built first. The languages folder is passed with a
    // trailing slash.
    catalogue_.emplace((folder_ / "config.ini").string(), kLanguages.string() + "/");
  }
  // Removes the temporary config folder, so each test leaves nothing behind.
  ~ShippedCatalogue() { fs::remove_all(folder_); }
  ziduvo::Catalogue& operator*() { return *catalogue_; }

 private:
  fs::path folder_;
  std::optional<ziduvo::Catalogue> catalogue_;
};

}  // namespace

// Every text the program looks up must be there, so no window or box shows an empty text.
TEST(LanguageFiles, EnglishHasEveryTextTheSourcesUse) {
  // Only these top-level folders are scanned. A folder that does not exist is skipped without
  // failing.
  const std::vector<TextUse> uses =
      FindUsesInSources(kSourceRoot, {"app", "disc", "imaging", "tools", "mainwnd", "reports", "ui", "cli"});
  const std::vector<MissingText> missing = MissingTexts(uses);
  EXPECT_TRUE(missing.empty()) << "English.ini lacks a text for these look-ups:" << Join(missing);
}

TEST(LanguageFiles, EnglishHasEveryTextTheSkinDescriptionsShow) {
  std::vector<std::string> unreadable;
  // A skin file that does not parse adds nothing to `uses`, so its texts go unchecked. That is why
  // the first expectation reports such files.
  const std::vector<TextUse> uses = FindUsesInSkins(kSourceRoot, kSourceRoot / "ui" / "skin" / "xml", &unreadable);
  EXPECT_TRUE(unreadable.empty()) << "Skin descriptions that do not parse:" << Join(unreadable);
  const std::vector<MissingText> missing = MissingTexts(uses);
  EXPECT_TRUE(missing.empty()) << "English.ini lacks a text for these skin controls or ids:" << Join(missing);
}

// The look-ups the windows, boxes and reports make, including those the code makes through
// tables of keys (composed texts, menu items), which a scan of call sites cannot see.
TEST(LanguageFiles, EnglishHasEveryDocumentedLookUp) {
  // An empty key list still records a use of the section itself, so the section has to exist with
  // at least one entry.
  const std::map<std::string, std::string> lookUps = {
      {"Messages",
       "MSG0002 MSG0103 MSG0104 MSG0201 MSG0203 MSG0204 MSG0205 MSG0206 MSG0208 MSG0209 MSG0301 MSG0302 "
       "MSG0303 MSG0304 MSG0305 MSG0306 MSG0307 MSG0308 MSG0309 MSG0310 MSG0402 MSG0403 MSG0501 MSG0502 "
       "MSG0503 MSG0504 MSG0505 MSG0601 MSG0602 MSG0603 MSG0607 MSG0608 MSG0610 MSG0611 MSG0612 MSG0613 "
       "MSG0614 MSG0615 MSG0616 MSG0617 MSG0618 MSG0619 MSG0620 MSG0621 MSG0622 MSG0623 MSG0624 MSG0627 "
       "WaitMoment TotalSize MaxSize CDBurn DVDBurn DVD2Video CreateCD CreateDVD OptDVDT1 OptDVDT2 OptDVDT3 "
       "LblVolumLabel OptCloseMedia OptEject LblDevice LblMediaType AddFile RemoveFile RemoveAll BurnCDBtn "
       "BurnDVDBtn LoadISO LoadDVD SaveVideo ConvertBtn ConvertDes ZiduvoCD ZiduvoDVD Joliet Iso9660 Isoudf "
       "Completed NotCompleted None Error CDDiscBurned REVAreded DVDFolderBurned DVDDiscBurned BurnDVDFailed "
       "Object Hint CreateImageFile ByteCopy ImageFile ConvertDVDVideo All Partial"},
      {"MainWnd", "Version LblLogo OptCreator OptZiduvo OptConvert"},
      {"MenuWnd", "item_help item_support item_exit ItemLanguage"},
      {"CountFileWnd", ""},
      {"CreateImageWnd", ""},
      {"ExtractISOWnd", ""},
  };
  std::vector<TextUse> uses;
  for (const auto& [section, keys] : lookUps) {
    // Every listed section gets a section-only use, then one use for each space-separated key.
    uses.push_back({section, "", "the windows"});
    std::istringstream words(keys);
    for (std::string key; words >> key;) uses.push_back({section, key, "the windows"});
  }
  const std::vector<MissingText> missing = MissingTexts(uses);
  EXPECT_TRUE(missing.empty()) << "English.ini lacks:" << Join(missing);
}

// English is checked here as well, since `kShippedLanguages` includes it.
TEST(LanguageFiles, AreWellFormedUtf8WithoutRepeats) {
  for (const std::string& language : kShippedLanguages) {
    const LanguageFile file = Shipped(language);
    EXPECT_TRUE(file.problems.empty()) << language << ".ini" << Join(file.problems);
    std::set<std::string> sectionNames;
    for (const LanguageFile::Section& section : file.sections) {
      // The reader keeps only the first section of a name and the first key within it.
      EXPECT_TRUE(sectionNames.insert(section.name).second) << language << ": section [" << section.name << "] repeats";
      std::set<std::string> keys;
      for (const LanguageFile::Entry& entry : section.entries)
        EXPECT_TRUE(keys.insert(entry.key).second)
            << language << ": " << section.name << "/" << entry.key << " repeats at line " << entry.line;
    }
  }
}

// English is compared with itself too, which finds no key differences but still catches its empty
// texts.
TEST(LanguageFiles, TranslationsHaveTheSameSectionsAndKeysWithTexts) {
  const LanguageFile english = Shipped("English");
  for (const std::string& language : kShippedLanguages) {
    const LanguageFile translation = Shipped(language);
    std::vector<std::string> differences;
    for (const auto& [from, to, verdict] : {std::tuple{&english, &translation, " lacks "},
                                            std::tuple{&translation, &english, " has, and English lacks, "}}) {
      for (const LanguageFile::Section& section : from->sections) {
        // When a section is absent, its keys are not listed one by one, because the next check
        // requires the section.
        if (!to->find(section.name)) differences.push_back(language + verdict + "[" + section.name + "]");
        for (const LanguageFile::Entry& entry : section.entries)
          if (to->find(section.name) && !to->find(section.name, entry.key))
            differences.push_back(language + verdict + section.name + "/" + entry.key);
      }
    }
    // Only the translation's values are checked for being empty. An empty English text shows up
    // when English is the translation.
    for (const LanguageFile::Section& section : translation.sections)
      for (const LanguageFile::Entry& entry : section.entries)
        if (entry.value.empty()) differences.push_back(language + " has an empty " + section.name + "/" + entry.key);
    EXPECT_TRUE(differences.empty()) << Join(differences);
  }
}

// The code composes texts with printf formats around some entries; a translation that adds,
// drops or reorders a conversion would print garbage or read past the arguments.
TEST(LanguageFiles, TranslationsKeepThePrintfConversions) {
  const LanguageFile english = Shipped("English");
  for (const std::string& language : kShippedLanguages) {
    const LanguageFile translation = Shipped(language);
    // Keys missing from a translation are skipped here and reported by
    // `TranslationsHaveTheSameSectionsAndKeysWithTexts`.
    for (const LanguageFile::Section& section : english.sections)
      for (const LanguageFile::Entry& entry : section.entries)
        if (const LanguageFile::Entry* translated = translation.find(section.name, entry.key)) {
          // The whole ordered list must match. English "%d of %s" against a translated "%s: %d"
          // fails as a reorder.
          EXPECT_EQ(PrintfConversions(translated->value), PrintfConversions(entry.value))
              << language << " " << section.name << "/" << entry.key << ": \"" << translated->value << "\"";
        }
  }
}

TEST(LanguageFiles, FitTheReadersBuffers) {
  for (const std::string& language : kShippedLanguages) {
    const LanguageFile file = Shipped(language);
    // Starts at 1 for the final separator, and each name adds its length plus one. Sections "AB"
    // and "C" need 1 + 3 + 2 = 6.
    size_t namesPacked = 1;
    for (const LanguageFile::Section& section : file.sections) {
      // Sizes are in code points from `CountChars`, not bytes, which matches the unit of the
      // reader's limits.
      namesPacked += CountChars(section.name) + 1;
      EXPECT_LT(CountChars(section.name), kSectionNameBuffer) << language << " [" << section.name << "]";
      size_t sectionPacked = 1;
      for (const LanguageFile::Entry& entry : section.entries) {
        // One packed line is key, '=' and value. Key "Ok" with value "Fine" is 7 characters, and
        // the packed section grows by 8.
        const size_t lineChars = CountChars(entry.key) + 1 + CountChars(entry.value);
        sectionPacked += lineChars + 1;
        EXPECT_LT(lineChars, kLineBuffer) << language << " " << section.name << "/" << entry.key << " is too long";
      }
      EXPECT_LE(sectionPacked, kSectionBuffer)
          << language << " [" << section.name << "] needs " << sectionPacked << " characters";
    }
    EXPECT_LE(namesPacked, kSectionNamesBuffer) << language << ": the section names need " << namesPacked;
  }
}

// What the program's own reader makes of the shipped files: every text whole, as written.
TEST(LanguageFiles, CatalogueReadsEveryTextWhole) {
  for (const std::string& language : kShippedLanguages) {
    // A fresh catalogue for each language, whose temporary folder is removed at the end of each
    // loop pass.
    ShippedCatalogue catalogue(language);
    ASSERT_EQ((*catalogue).currentLanguage(), language);
    for (const LanguageFile::Section& section : Shipped(language).sections) {
      // Each section is fetched by name and every entry is read through it. A text cut short by
      // the reader would differ from the value on disk.
      ziduvo::Catalogue::Section& read = (*catalogue).section(section.name);
      for (const LanguageFile::Entry& entry : section.entries)
        EXPECT_EQ(ziduvo::Catalogue::text(read, entry.key), entry.value) << language << " " << section.name << "/" << entry.key;
    }
  }
}

// config.ini offers exactly the languages that ship, each with its own file.
TEST(LanguageFiles, ConfigOffersEveryShippedLanguage) {
  // Reads the real config.ini this time, so the list of languages comes from what ships.
  ziduvo::Catalogue catalogue((kProgramFiles / "config.ini").string(), kLanguages.string() + "/");
  std::set<std::string> offered;
  for (const auto& [name, display] : catalogue.languages()) {
    offered.insert(name);
    EXPECT_FALSE(display.empty()) << name;
    EXPECT_TRUE(fs::is_regular_file(kLanguages / (name + ".ini"))) << name << " is offered but has no file";
  }
  EXPECT_EQ(offered, std::set<std::string>(kShippedLanguages.begin(), kShippedLanguages.end()));
  std::set<std::string> files;
  // Every entry in the Languages folder counts by its stem, whatever its extension, so an
  // unrelated file there fails the comparison.
  for (const auto& entry : fs::directory_iterator(kLanguages)) files.insert(entry.path().stem().string());
  EXPECT_EQ(files, offered) << "every language file should be offered in config.ini";
}

// The scan itself, over a small tree: what it must report, and what it must not.
TEST(LanguageFiles, ScanReportsLookUpsWithoutText) {
  // A temporary tree shaped like the source root, named by process id, holding two sources and two
  // skin descriptions whose expected findings are listed below.
  const fs::path root = fs::temp_directory_path() / ("ziduvo-scan-" + std::to_string(::getpid()));
  fs::create_directories(root / "mainwnd");
  fs::create_directories(root / "ui" / "skin" / "xml");
  std::ofstream(root / "mainwnd" / "window.cpp") << R"cpp(
    // "MSG9997" in a comment is no use; /* "MSG9995" */ neither.
    Catalogue::Section* messages_ = &Catalogue::Instance().section("Messages");
    void Refresh(Catalogue::Section& given) {
      Show(Catalogue::text(*messages_, "NoSuchKey"));
      Show(Catalogue::text(*messages_, "TotalSize"));
      Show(Catalogue::text(catalogue.section("MenuWnd"), "item_help"));
      Show(Catalogue::text(catalogue.section("MenuWnd"), "TotalSize"));
      Show(Catalogue::text(given, "NowhereKey"));
      Show(Catalogue::text(given, "Version"));
      Show(ids["MSG9998"], R"raw(MSG9994 ")raw");
      catalogue.applySection("NoSuchWnd", setter);
      ApplyMainSection("OtherWnd");
    })cpp";
  std::ofstream(root / "ui" / "skin" / "xml" / "PageExtra.xml") << R"xml(<Window>
      <Label name="LblNotThere" text="Hello" />
      <Label name="Version" text="Version 1.00" />
      <Label name="LblCurCapacity" text="Total Size: 0 Bytes" />
      <Edit name="EdtVolumeLabel" text="Label" />
      <Button name="BtnPlain" text=" " tooltip="MSG9996" />
    </Window>)xml";
  std::ofstream(root / "ui" / "skin" / "xml" / "BurnISOProcessWnd.xml")
      << R"xml(<Window><Label name="Title" text="Burn CD/DVD Disc" /></Window>)xml";

  std::vector<std::string> unreadable;
  // "disc" does not exist in this tree and is skipped. The temporary tree is removed before the
  // expectations, so a failed check still cleans up.
  const std::vector<std::string> fromSources = What(MissingTexts(FindUsesInSources(root, {"mainwnd", "disc"})));
  const std::vector<std::string> fromSkins = What(MissingTexts(FindUsesInSkins(root, root / "ui" / "skin" / "xml", &unreadable)));
  fs::remove_all(root);

  // The order follows the scan's three passes: message-id literals, then section calls, then
  // text() calls. The commented MSG9997 and MSG9995 and the raw-string MSG9994 must not appear.
  // `given` binds to no section, so NowhereKey is checked in any section.
  EXPECT_EQ(fromSources, (std::vector<std::string>{"Messages/MSG9998", "[NoSuchWnd]", "[OtherWnd]", "Messages/NoSuchKey",
                                                   "MenuWnd/TotalSize", "(any section) NowhereKey"}));
  // LblCurCapacity, the Edit control and the blank " " text are not wording, so only the unknown
  // label and the tooltip's message id are reported. The BurnISOProcessWnd title is expected to
  // stay off this list.
  EXPECT_EQ(fromSkins, (std::vector<std::string>{"MainWnd/LblNotThere", "Messages/MSG9996"}));
  EXPECT_TRUE(unreadable.empty());
}
