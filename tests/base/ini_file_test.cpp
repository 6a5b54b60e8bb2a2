#include <gtest/gtest.h>

#include "base/ini_file.h"
#include "tests/support/scratch_folder.h"

using namespace ziduvo::testing;

using namespace ziduvo::ini;

namespace {

const char kSample[] =
    "\xEF\xBB\xBF"
    "; comment\r\n"
    "[Messages]\r\n"
    "MSG0209 = Already in the list \r\n"
    "msg0209=second wins never\r\n"
    "Quoted=\"kept as written\"\r\n"
    "Empty=\r\n"
    "no equals sign here\r\n"
    "  [ Other ]  \r\n"
    "Key=x=y\r\n"
    "[messages]\r\n"
    "Late=ignored: a repeated section is not read\r\n";

}  // namespace

TEST(Profile, ReadsWithWindowsSemantics) {
  ScratchFolder dir;
  const std::string file = dir / "sample.ini";
  WriteText(file, kSample);

  struct Case { const char* section; const char* key; const char* expected; } cases[] = {
      {"Messages", "MSG0209", "Already in the list"},   // trimmed, first occurrence wins
      {"MESSAGES", "msg0209", "Already in the list"},   // names match without case
      {"Messages", "Quoted", "\"kept as written\""},    // no unquoting
      {"Messages", "Empty", ""},                        // present but empty: not the fallback
      {"Messages", "Missing", "fallback"},
      {"Messages", "Late", "fallback"},
      {"Other", "Key", "x=y"},                          // split at the first '='
      {"Nowhere", "Key", "fallback"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadString(file, c.section, c.key, "fallback", 64), c.expected) << c.section << "/" << c.key;

  EXPECT_EQ(ReadSectionNames(file, 1024), (std::vector<std::string>{"Messages", "Other", "messages"}));
  EXPECT_EQ(ReadSection(file, "Messages", 1024),
            (std::vector<std::string>{"MSG0209=Already in the list", "msg0209=second wins never",
                                      "Quoted=\"kept as written\"", "Empty=", "no equals sign here"}));
  EXPECT_TRUE(ReadSection(dir / "missing.ini", "Messages", 1024).empty());
}

TEST(Profile, BuffersTruncateLikeTheWindowsCalls) {
  ScratchFolder dir;
  const std::string file = dir / "small.ini";
  WriteText(file, "[S]\nab=cd\nef=ghij\n[Ü]\nk=ééééé\n");
  // "ab=cd\0" takes 6 of 10 characters and one is kept for the final NUL: the next entry is
  // cut to the two characters (plus its NUL) that are left.
  EXPECT_EQ(ReadSection(file, "S", 10), (std::vector<std::string>{"ab=cd", "ef"}));
  EXPECT_EQ(ReadSection(file, "S", 7), (std::vector<std::string>{"ab=cd"}));
  EXPECT_EQ(ReadString(file, "Ü", "k", "", 4), "ééé");  // counted in characters, not bytes
  EXPECT_EQ(ReadSectionNames(file, 3), (std::vector<std::string>{"S"}));
}

TEST(Profile, WriteKeepsTheRestOfTheFile) {
  ScratchFolder dir;
  const std::string file = dir / "config.ini";
  WriteText(file, "\xEF\xBB\xBF[DefaultLanguage]\r\n; keep me\r\nDefault=English\r\n\r\n[Languages]\r\nEnglish=English\r\n");

  ASSERT_TRUE(WriteString(file, "defaultlanguage", "DEFAULT", "German"));
  EXPECT_EQ(ReadText(file),
            "\xEF\xBB\xBF[DefaultLanguage]\r\n; keep me\r\nDEFAULT=German\r\n\r\n[Languages]\r\nEnglish=English\r\n");

  ASSERT_TRUE(WriteString(file, "DefaultLanguage", "Extra", "1"));  // new key: after the section's last entry
  ASSERT_TRUE(WriteString(file, "New", "Key", "v"));                // new section: at the end
  EXPECT_EQ(ReadText(file),
            "\xEF\xBB\xBF[DefaultLanguage]\r\n; keep me\r\nDEFAULT=German\r\nExtra=1\r\n\r\n[Languages]\r\n"
            "English=English\r\n[New]\r\nKey=v\r\n");

  const std::string fresh = dir / "fresh.ini";
  ASSERT_TRUE(WriteString(fresh, "DefaultLanguage", "Default", "French"));
  EXPECT_EQ(ReadString(fresh, "DefaultLanguage", "Default", "", 64), "French");
  EXPECT_FALSE(WriteString(dir / "no such folder/x.ini", "A", "B", "C"));
}
