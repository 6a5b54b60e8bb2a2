// Reading one level of an image's listing (captured 7-Zip listings and lines made to break the
// fixed columns) and of a folder on disk.

#include <algorithm>
#include <fstream>
#include <sstream>

#include "gtest/gtest.h"
#include "tests/mastering_image/image_test_support.h"
#include "tools/disk_level.h"
#include "tools/image_listing.h"

namespace ziduvo::tools {
namespace {

// Reads fixtures from the source tree through ZIDUVO_SOURCE_DIR, so the captured listings are
// found wherever the build folder is.
std::string FixturePath(const std::string& name) {
  return std::string(ZIDUVO_SOURCE_DIR) + "/tests/tools/fixtures/" + name;
}

// "D name size stamp" per entry, in listing order.
std::vector<std::string> Describe(const ImageEntries& entries) {
  std::vector<std::string> rows;
  for (const ImageEntry& e : entries)
    rows.push_back(std::string(e.isDirectory ? "D " : "- ") + e.name + " " + std::to_string(e.size) + " " +
                   std::to_string(e.packedSize) + " " + e.dateTime);
  return rows;
}

// Each case reads one level from a captured listing, and its rows must match in listing order.
TEST(ReadListing, CapturedListingsByLevel) {
  const std::string stamp = "2026-12-12 21:21:14";
  const std::string nested = "2026-12-12 21:29:54";
  struct Case {
    const char* fixture;
    const char* innerPath;
    std::vector<std::string> rows;
  } cases[] = {
      {"list_dvd_udf.txt", "/", {"D AUDIO_TS 0 0 " + stamp, "D VIDEO_TS 0 0 " + stamp}},
      {"list_dvd_udf.txt", "VIDEO_TS/",
       {"- VIDEO_TS.IFO 6144 6144 " + stamp, "- VIDEO_TS.BUP 6144 6144 " + stamp, "- VTS_01_0.BUP 12288 12288 " + stamp,
        "- VTS_01_0.IFO 12288 12288 " + stamp, "- VTS_01_1.VOB 491520 491520 " + stamp}},
      // Other letter case, a backslash, no separator at the end: the same level.
      {"list_dvd_udf.txt", "video_ts\\", {}},
      {"list_dvd_udf.txt", "Video_TS", {}},
      {"list_dvd_udf.txt", "AUDIO_TS/", {}},
      {"list_dvd_udf.txt", "NOPE/", {}},
      {"list_nested_joliet.txt", "/",
       {"D A 0 0 " + nested, "D lower 0 0 " + nested, "- Ünïcode name.txt 2 2 " + nested}},
      {"list_nested_joliet.txt", "A/", {"D B 0 0 " + nested}},
      {"list_nested_joliet.txt", "a/b/", {"- c.txt 3 3 " + nested}},
      // 7-Zip's error output has no separator lines, so no entries.
      {"list_not_an_archive.txt", "/", {}},
  };
  // Cases 2 and 3 reuse the VIDEO_TS rows here: "video_ts\\" and "Video_TS" must give exactly the
  // five entries that "VIDEO_TS/" gives.
  std::vector<std::string> videoTs = cases[1].rows;
  cases[2].rows = cases[3].rows = videoTs;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + c.innerPath);
    ImageEntries entries;
    // An empty level, an unknown folder and 7-Zip's error output all still return true; the two
    // calls after the loop show false for a missing file and for an empty path.
    ASSERT_TRUE(ReadListing(FixturePath(c.fixture), c.innerPath, &entries));
    EXPECT_EQ(Describe(entries), c.rows);
  }
  ImageEntries entries;
  EXPECT_FALSE(ReadListing(FixturePath("missing.txt"), "/", &entries));
  EXPECT_FALSE(ReadListing("", "/", &entries));
}

TEST(ReadListing, LinesOfAnyLengthStayWhole) {
  const std::string separator = "------------------- ----- ------------ ------------  ------------------------";
  const std::string longName = std::string(3000, 'n');
  std::string multiByteName;
  for (int i = 0; i < 300; ++i) multiByteName += "é";
  std::ostringstream listing;
  listing << "   Date      Time    Attr         Size   Compressed  Name\n"
          << separator << "\n"
          << "2019-11-19 10:30:00 D\n"                                  // cut short in the attributes
          << "2019-11-19 10:30:00 .....           12               \n"  // no name column
          << "2019-11-19 10:30:00 .....            7            7  " << longName << "\r\n"
          << "2019-11-19 10:30:00 .....            5            5  " << multiByteName << "\n"
          << separator << "\n"
          << "2019-11-19 10:30:00 .....            1            1  after-the-end\n";
  // Of the four rows between the two separators, the row cut short in the attributes and the row
  // without a name are dropped. The row after the closing separator is never read, so two entries
  // remain.
  std::istringstream in(listing.str());
  ImageEntries entries;
  ParseListing(in, "/", &entries);
  ASSERT_EQ(entries.size(), 2u);
  // The first entry kept is the long name, whose line also ends in "\r\n".
  EXPECT_EQ(entries[0].size, 7);
  EXPECT_EQ(entries[0].name.size(), kEntryNameCharacters);  // one entry, not phantom pieces
  // Each "é" takes two bytes in UTF-8, so 300 of them are 600 bytes. The expected byte length is
  // twice kEntryNameCharacters, which means the cut falls between whole characters.
  EXPECT_EQ(entries[1].name.size(), 2 * kEntryNameCharacters);  // cut between characters
  EXPECT_EQ(entries[1].name.substr(0, 4), "éé");
}

// Names starting with a dot are left out, and a symbolic link to a folder is listed as a folder.
// Disk entries carry a packed size of 0 and no stamp.
TEST(ListDiskLevel, FolderEntriesWithoutHiddenNames) {
  testing::ScratchFolder scratch;
  testing::WriteFile(scratch / "dvd/VIDEO_TS/VTS_01_1.VOB", std::string(1234, 'v'));
  testing::WriteFile(scratch / "dvd/notes ü.txt", "abc");
  testing::WriteFile(scratch / "dvd/.hidden", "h");
  // The link is made through the shell, and the command's result is not checked.
  testing::RunCommand("ln -s VIDEO_TS " + testing::Quote(scratch / "dvd/link"));
  ImageEntries entries;
  ASSERT_TRUE(ListDiskLevel(scratch / "dvd", &entries));
  std::vector<std::string> rows = Describe(entries);
  // Sorted because the order of entries on disk is not fixed; the single-entry listing below needs
  // no sort.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"- notes ü.txt 3 0 ", "D VIDEO_TS 0 0 ", "D link 0 0 "}));
  entries.clear();
  // A trailing slash on the folder is accepted.
  ASSERT_TRUE(ListDiskLevel(scratch / "dvd/VIDEO_TS/", &entries));
  EXPECT_EQ(Describe(entries), std::vector<std::string>{"- VTS_01_1.VOB 1234 0 "});
  EXPECT_FALSE(ListDiskLevel(scratch / "missing", &entries));
}

}  // namespace
}  // namespace ziduvo::tools
