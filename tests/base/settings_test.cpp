/*
 * Checks Settings, which reads the user config file first and the shipped file beside the program
 * second, and writes only to the user file, creating its folders. A section present in the user
 * file hides the shipped section of that name, even when empty, while a section the user lacks
 * falls through. ForUser places the user file under XDG_CONFIG_HOME or HOME/.config. A Catalogue
 * built on it keeps a chosen language across a rebuild that copies the shipped files again.
 */
#include "base/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "base/catalogue.h"
#include "base/paths.h"
#include "tests/support/scratch_folder.h"

namespace ziduvo {
namespace {

using testing::ReadText;
using testing::ScopedEnv;
using testing::ScratchFolder;
using testing::WriteText;

constexpr const char* kShipped =
    "[DefaultLanguage]\nDefault=English\n[Languages]\nEnglish=English\nGerman=Deutsch\n"
    "[ImageRecorders]\nImage Recorder=DVD+R,Image Recorder.iso\n";

TEST(Settings, TheUsersKeysAndSectionsOverTheShippedOnes) {
  ScratchFolder dir;
  const std::string user = dir / "user/config.ini", shipped = dir / "config.ini";
  WriteText(shipped, kShipped);
  // The user file is created only after construction and the reads below see it, so what is read
  // is not fixed when Settings is built.
  Settings settings(user, shipped);
  // No user file yet: everything is the shipped file's.
  EXPECT_EQ(settings.ReadString("DefaultLanguage", "Default", "?", 64), "English");
  EXPECT_EQ(settings.ReadSection("ImageRecorders", 1024).size(), 1u);

  std::filesystem::create_directories(dir / "user");
  WriteText(user, "[defaultlanguage]\nDefault=German\n[ImageRecorders]\n");
  // The user's [defaultlanguage] matches DefaultLanguage, since section names match without case.
  EXPECT_EQ(settings.ReadString("DefaultLanguage", "Default", "?", 64), "German");
  EXPECT_EQ(settings.ReadString("DefaultLanguage", "Missing", "fallback", 64), "fallback");
  EXPECT_EQ(settings.ReadSection("Languages", 1024).size(), 2u) << "a section the user lacks is the shipped one";
  EXPECT_TRUE(settings.ReadSection("ImageRecorders", 1024).empty()) << "the user's empty section wins";
}

TEST(Settings, WritesGoToTheUsersFileOnlyAndMakeItsFolder) {
  ScratchFolder dir;
  const std::string user = dir / "a b/ü/config.ini", shipped = dir / "config.ini";
  WriteText(shipped, kShipped);
  ::chmod(shipped.c_str(), 0444);  // an installed program's folder may be read-only
  Settings settings(user, shipped);
  // The shipped file is read-only, so this write can succeed only in the user file, whose folders
  // "a b/ü" do not yet exist.
  ASSERT_TRUE(settings.WriteString("DefaultLanguage", "Default", "German"));
  EXPECT_EQ(ReadText(shipped), kShipped);
  // The user file holds only the written key; nothing is copied into it from the shipped file.
  EXPECT_EQ(ReadText(user), "[DefaultLanguage]\nDefault=German\n");
  EXPECT_EQ(settings.ReadString("Languages", "German", "", 64), "Deutsch");
}

TEST(Settings, UserFileLivesInTheConfigFolder) {
  ScopedEnv config("XDG_CONFIG_HOME", "/x/conf/");
  EXPECT_EQ(Settings::ForUser().UserFile(), "/x/conf/Tarnwell CD Ziduvo/config.ini");
  EXPECT_EQ(Settings::ForUser().ShippedFile(), paths::ProgramFolder() + "config.ini");
  ScopedEnv relative("XDG_CONFIG_HOME", "not/absolute");
  ScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(Settings::ForUser().UserFile(), "/home/someone/.config/Tarnwell CD Ziduvo/config.ini");
}

// A language chosen from the menu holds after the program folder's files are copied again
// (as every build does) and the program starts again.
TEST(Settings, ALanguageSwitchSurvivesARebuild) {
  ScratchFolder dir;
  // Pointing the config folder at the scratch folder keeps the real user file untouched.
  ScopedEnv config("XDG_CONFIG_HOME", dir.str());
  const std::string program = paths::ProgramFolder();
  const std::string shippedBefore = ReadText(program + "config.ini");
  {
    Catalogue catalogue(Settings::ForUser(), program + "Languages/");
    ASSERT_EQ(catalogue.currentLanguage(), "English");
    catalogue.setLanguage("German");
  }
  EXPECT_EQ(ReadText(program + "config.ini"), shippedBefore) << "the shipped file is not written";

  // Building the distribution target copies the program folder's files again. The single quotes
  // keep a build path with spaces in one piece.
  const std::string copy = "cmake --build '" ZIDUVO_BUILD_DIR "' --target ziduvo_dist >/dev/null 2>&1";
  ASSERT_EQ(std::system(copy.c_str()), 0);

  Catalogue restarted(Settings::ForUser(), program + "Languages/");
  EXPECT_EQ(restarted.currentLanguage(), "German");
  EXPECT_FALSE(restarted.languages().empty()) << "the offered languages still come from the shipped file";
}

TEST(Paths, HomeFolderFallsBackToThePasswordDatabase) {
  ScopedEnv home("HOME", "");
  ::unsetenv("HOME");
  // With HOME removed from the environment, HomeFolder falls back to the password database.
  const std::string folder = paths::HomeFolder();
  EXPECT_FALSE(folder.empty());
  EXPECT_NE(folder, "/tmp") << "this user has a home folder in the password database";
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(paths::HomeFolder(), "/home/someone");
}

}  // namespace
}  // namespace ziduvo
