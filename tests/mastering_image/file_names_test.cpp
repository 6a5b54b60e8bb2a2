// What each file system makes of a name, and how names that meet in one folder are kept apart.

#include "platform/mastering/image/file_names.h"

#include <algorithm>
#include <filesystem>

#include "gtest/gtest.h"
#include "platform/mastering/image/file_system_image.h"
#include "platform/mastering/image/fsi_types.h"
#include "tests/mastering_image/image_test_support.h"

namespace ziduvo::mastering {
namespace {

// ISO names are upper-cased, and every character outside letters, digits and '_' becomes '_'; one
// '_' is written for each non-ASCII character, not for each byte, so "déjà vu" gives "D_J__VU".
// Only the last dot of a file name survives, a trailing one is dropped and folder names keep no
// dot. Long names give up base characters to keep the extension, as in 26 + 1 + 4 = 31 for the
// FLAC case. Extensions are cut to 8, so "AVERYLON" is kept.
TEST(IsoNames, DCharactersThirtyOneAndTheExtensionKept) {
  struct Case {
    const char* name;
    bool isDirectory;
    std::string expected;
  } cases[] = {
      {"my song.mp3", false, "MY_SONG.MP3"},
      {"archive.tar.gz", false, "ARCHIVE_TAR.GZ"},
      {"README", false, "README"},
      {".hidden", false, "_HIDDEN"},
      {"trailing.", false, "TRAILING"},
      {"déjà vu.ogg", false, "D_J__VU.OGG"},
      {"folder.with.dots", true, "FOLDER_WITH_DOTS"},
      {"a very long music file name of a concert.flac", false, "A_VERY_LONG_MUSIC_FILE_NAM.FLAC"},
      {"x.averylongextension", false, "X.AVERYLON"},
      {"a folder name well beyond thirty-one characters", true, "A_FOLDER_NAME_WELL_BEYOND_THIRT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names::IsoName(c.name, c.isDirectory), c.expected) << c.name;
    // The 31-character bound is checked on its own, apart from the exact expected text.
    EXPECT_LE(names::IsoName(c.name, c.isDirectory).size(), 31u);
  }
}

TEST(JolietNames, ForbiddenAndNonUcs2CharactersReplacedLongNamesKeepTheirExtension) {
  // '*', '?', ':', ';', '\' and control characters become '_'.
  EXPECT_EQ(names::JolietName("a*b?c:d;e\\f\x01g"), u"a_b_c_d_e_f_g");
  // A character beyond UCS-2 (four UTF-8 bytes) and a byte that is not valid UTF-8 each become a
  // single '_'.
  EXPECT_EQ(names::JolietName("\xF0\x9F\x8E\xB5 song.mp3"), u"_ song.mp3");  // U+1F3B5
  EXPECT_EQ(names::JolietName("bad \xFF byte"), u"bad _ byte");
  std::u16string longName = names::JolietName(std::string(120, 'n') + ".mp3");
  // 120 'n' plus ".mp3" is cut to 103 units: 99 'n' followed by the whole extension.
  EXPECT_EQ(longName.size(), 103u);
  EXPECT_EQ(longName.substr(99), u".mp3");
  EXPECT_EQ(names::JolietName("日本語.flac"), u"日本語.flac");
}

TEST(UdfNames, Cs0PicksTheNarrowestCompressionWithinTheIdentifierField) {
  // The compression byte is 8 when every character fits in one byte. Otherwise it is 16, followed
  // by big-endian 16-bit units, here 65E5 and 672C.
  EXPECT_EQ(names::UdfCs0(names::UdfName("abc")), std::string("\x08" "abc"));
  EXPECT_EQ(names::UdfCs0(names::UdfName("é")), std::string("\x08\xE9"));
  EXPECT_EQ(names::UdfCs0(names::UdfName("日本")), std::string("\x10\x65\xE5\x67\x2C"));
  // With 8-bit compression the limit is 254 characters. A single wide character halves it to 127,
  // which still fits in 255 bytes with the compression byte: 1 + 2 × 127.
  EXPECT_EQ(names::UdfName(std::string(300, 'a')).size(), 254u);
  EXPECT_EQ(names::UdfName(std::string(200, 'a') + "日.txt").size(), 127u);
  EXPECT_EQ(names::UdfName("\xF0\x9F\x8E\xB5"), u"_");
  EXPECT_LE(names::UdfCs0(names::UdfName(std::string(80, 'a') + "日")).size(), 255u);
}

TEST(UniqueNames, LaterCollisionsNumberedWithinTheLimit) {
  std::vector<std::string> iso{"A_B.TXT", "A_B.TXT", "A_B.TXT", "A_B_1.TXT"};
  // The first of each name stays as it is and later copies are numbered before the extension.
  // Numbers already taken are skipped, so with A_B_1.TXT present the copies become _2 and _3.
  names::MakeUnique(iso, [](const std::string&) { return size_t(31); }, '_');
  EXPECT_EQ(iso, (std::vector<std::string>{"A_B.TXT", "A_B_2.TXT", "A_B_3.TXT", "A_B_1.TXT"}));

  std::u16string full(99, u'x');
  std::vector<std::u16string> joliet{full + u".mp3", full + u".mp3"};
  // The name is already at the 103-unit limit, so "~1" costs two base characters: 97 'x' +
  // "~1.mp3" = 103.
  names::MakeUnique(joliet, [](const std::u16string&) { return size_t(103); }, '~');
  EXPECT_EQ(joliet[1].size(), 103u);
  EXPECT_EQ(joliet[1].substr(97), u"~1.mp3");
  EXPECT_NE(joliet[0], joliet[1]);
}

// Names that meet under a file system's rules all reach the reader, each with its own bytes.
TEST(UniqueNames, ReadersSeeEveryFileOfCollidingNames) {
  using testing::Reader;
  testing::ScratchFolder scratch;
  std::string source = scratch / "source";
  // In ISO the first three names all become A_B.TXT, and under Joliet's 103-unit limit the two
  // long names both cut to 99 'q' plus ".mp3". Files are therefore matched by content digest
  // rather than by path, since readers see renamed copies.
  std::vector<std::string> names{"a b.txt", "a_b.txt", "A B.TXT", std::string(110, 'q') + "1.mp3",
                                 std::string(110, 'q') + "2.mp3"};
  for (size_t i = 0; i < names.size(); ++i) testing::WriteFile(source + "/" + names[i], "contents " + std::to_string(i));
  std::vector<std::string> expected;
  for (const auto& [path, digest] : testing::ListTree(source)) expected.push_back(digest);
  std::sort(expected.begin(), expected.end());

  struct Case {
    uint32_t fileSystems;
    Reader reader;
  } cases[] = {{kFsiIso9660, Reader::kBsdtar}, {kFsiIso9660, Reader::kSevenZipIso},
               {kFsiIso9660 | kFsiJoliet, Reader::kOsirrox}, {kFsiIso9660 | kFsiJoliet, Reader::kSevenZipIso},
               {kFsiUdf, Reader::kSevenZipUdf}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileSystems) + " " + testing::ReaderName(c.reader));
    FileSystemImage image;
    image.SetFileSystemsToCreate(c.fileSystems);
    ASSERT_EQ(image.Root().AddTree(source, false), 0);
    std::string imagePath = scratch / "names.iso";
    testing::WriteImage(image, imagePath);
    std::string out = scratch / "out";
    ASSERT_TRUE(testing::Extract(c.reader, imagePath, out));
    std::vector<std::string> seen;
    for (const auto& [path, digest] : testing::ListTree(out)) seen.push_back(digest);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
    // The next case extracts into the same folder and writes over the same image path, so old
    // output must not be counted again.
    std::filesystem::remove_all(out);
  }
}

}  // namespace
}  // namespace ziduvo::mastering
