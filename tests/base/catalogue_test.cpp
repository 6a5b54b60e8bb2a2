/*
 * Checks that Catalogue takes the current language from the config file's DefaultLanguage/Default
 * key, the offered languages from its Languages section, and each section's texts from the
 * matching file in the languages folder. The fixture writes these files into a scratch folder.
 * setLanguage rewrites the config, so a Catalogue built later on the same files starts in the
 * chosen language. A missing config or language file gives English and empty texts.
 */
#include <gtest/gtest.h>

#include <map>

#include "base/catalogue.h"
#include "base/ini_file.h"
#include "base/paths.h"
#include "tests/support/scratch_folder.h"

using namespace ziduvo::testing;

using ziduvo::Catalogue;

namespace {

// Each test gets fresh files. The config holds a line without '=', and English.ini has a repeated
// MSG0209, an empty MSG0210 and a NoSuchControl key, so the edge cases below have data to hit.
struct CatalogueFixture {
  ScratchFolder dir;
  std::string config = dir / "config.ini";
  std::string languages = dir.str() + "Languages/";

  CatalogueFixture() {
    std::filesystem::create_directories(languages);
    WriteText(config, "[DefaultLanguage]\nDefault=English\n[Languages]\nEnglish=English\nGerman=Deutsch\nBare line\n");
    WriteText(languages + "English.ini",
              "[Messages]\nMSG0209=Already there.\nMSG0210=\nMSG0209=Second.\n[MainWnd]\nOptCreator=CD Ziduvo\n"
              "Version=Version 1.00\nNoSuchControl=x\n");
    WriteText(languages + "German.ini", "[Messages]\nMSG0209=Schon vorhanden.\n[MainWnd]\nOptCreator=CD Ziduvo DE\n");
  }
};

}  // namespace

TEST(Catalogue, LoadsLanguageAndList) {
  CatalogueFixture f;
  Catalogue catalogue(f.config, f.languages);
  EXPECT_EQ(catalogue.currentLanguage(), "English");
  // The line without '=' still becomes a language, with its own text as both name and display
  // name.
  EXPECT_EQ(catalogue.languages(),
            (Catalogue::LanguageList{{"English", "English"}, {"German", "Deutsch"}, {"Bare line", "Bare line"}}));

  auto& messages = catalogue.section("Messages");
  EXPECT_EQ(Catalogue::text(messages, "MSG0209"), "Already there.");  // the first occurrence wins
  EXPECT_EQ(Catalogue::text(messages, "MSG0210"), "");                // empty value = missing line
  EXPECT_EQ(Catalogue::text(messages, "MSG9999"), "");
  EXPECT_EQ(messages.count("MSG9999"), 1u);  // a miss records the empty entry
  // An unknown section reads as empty.
  EXPECT_TRUE(catalogue.section("NoSuchSection").empty());
}

TEST(Catalogue, ApplySectionSetsOnlyNamedControls) {
  CatalogueFixture f;
  Catalogue catalogue(f.config, f.languages);
  std::map<std::string, std::string> controls{{"OptCreator", "default"}, {"Version", "default"}, {"Other", "keep"}};
  // The callback reports whether a control of that name exists. NoSuchControl finds none, and
  // Other has no entry in MainWnd, so only the two matching controls change.
  catalogue.applySection("MainWnd", [&](const std::string& name, const std::string& text) {
    auto it = controls.find(name);
    if (it == controls.end()) return false;
    it->second = text;
    return true;
  });
  EXPECT_EQ(controls, (std::map<std::string, std::string>{
                          {"OptCreator", "CD Ziduvo"}, {"Version", "Version 1.00"}, {"Other", "keep"}}));
}

TEST(Catalogue, SwitchRewritesConfigAndTheNextStartReadsIt) {
  CatalogueFixture f;
  {
    Catalogue catalogue(f.config, f.languages);
    catalogue.setLanguage("German");
    EXPECT_EQ(catalogue.currentLanguage(), "German");
    EXPECT_EQ(Catalogue::text(catalogue.section("Messages"), "MSG0209"), "Schon vorhanden.");
    EXPECT_EQ(catalogue.languages().size(), 3u);

    catalogue.setLanguage("Klingon");  // no such file: every text is empty
    EXPECT_EQ(Catalogue::text(catalogue.section("Messages"), "MSG0209"), "");
    // Switching back before the Catalogue leaves scope makes German the last value written, which
    // is what the checks below read.
    catalogue.setLanguage("German");
  }
  EXPECT_EQ(ziduvo::ini::ReadString(f.config, "DefaultLanguage", "Default", "", 64), "German");
  Catalogue nextStart(f.config, f.languages);
  EXPECT_EQ(nextStart.currentLanguage(), "German");
  EXPECT_EQ(Catalogue::text(nextStart.section("MainWnd"), "OptCreator"), "CD Ziduvo DE");
}

TEST(Catalogue, MissingConfigMeansEnglishAndNoLanguages) {
  CatalogueFixture f;
  std::filesystem::remove(f.config);
  Catalogue catalogue(f.config, f.languages);
  EXPECT_EQ(catalogue.currentLanguage(), "English");
  EXPECT_TRUE(catalogue.languages().empty());
  catalogue.setLanguage("German");  // a switch creates the file
  EXPECT_EQ(ziduvo::ini::ReadString(f.config, "DefaultLanguage", "Default", "", 64), "German");
}

// This reads the config and language files placed beside the test executable, so it passes only
// when they have been copied there.
TEST(Catalogue, ShippedFilesLoad) {
  const std::string program = ziduvo::paths::ProgramFolder();
  Catalogue shipped(program + "config.ini", program + "Languages/");
  EXPECT_EQ(shipped.currentLanguage(), "English");
  EXPECT_FALSE(shipped.languages().empty());
  EXPECT_EQ(Catalogue::text(shipped.section("MainWnd"), "Version"), "Version 1.00");
}
