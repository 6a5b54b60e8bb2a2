/*
 * Checks the report writer against scratch folders that hold a copy of the shipped theme. It
 * covers digest checks on intact and damaged templates, placeholder filling and escaping, saving,
 * naming and opening reports, scanning and emptying the folder, and creating it. Writers here use
 * the default actions, so tests that write install a SetShellOpenHandler hook to catch the open
 * and clear it with nullptr afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/paths.h"
#include "platform/shell/shell_open.h"
#include "reports/report_writer.h"
#include "reports/theme_digests.h"
#include "tests/support/scratch_folder.h"

using namespace ziduvo::testing;

namespace fs = std::filesystem;
using ziduvo::CReportWriter;

namespace {

// A program folder holding a copy of the shipped theme.
struct ThemeFixture {
  ScratchFolder program;
  ScratchFolder reports;
  ThemeFixture() {
    fs::copy(std::string(ZIDUVO_SOURCE_DIR) + "/dist/files/ReportTheme", program / "ReportTheme");
  }
  // Each call builds a new writer with the default actions, which scans the reports folder again.
  CReportWriter Writer() { return CReportWriter(reports.str(), program.str()); }
};

}  // namespace

TEST(ReportWriter, ShippedTemplatesMatchTheirDigests) {
  ThemeFixture f;
  EXPECT_EQ(f.Writer().CheckTheme(), 0)
      << "A template in dist/files/ReportTheme changed: update reports/theme_digests.h with its SHA-512.";
}

TEST(ReportWriter, DamagedOrMissingTemplateFailsTheCheck) {
  // A fresh fixture per file damages one template at a time, in three ways: a trailing space
  // changes the digest, an empty file fails the non-empty test, and a removed file fails the read.
  for (const auto& file : ziduvo::reports::kThemeFiles) {
    ThemeFixture f;
    const std::string path = f.program / ("ReportTheme/" + std::string(file.name));
    WriteText(path, ReadText(path) + " ");
    EXPECT_EQ(f.Writer().CheckTheme(), 87) << file.name;
    WriteText(path, "");
    EXPECT_EQ(f.Writer().CheckTheme(), 87) << file.name;
    fs::remove(path);
    EXPECT_EQ(f.Writer().CheckTheme(), 87) << file.name;
  }
}

TEST(ReportWriter, PlaceholdersFillInOrderAtTheirFirstOccurrence) {
  ThemeFixture f;
  // The table fills {Computer} before {User}, so {User} here falls behind the search, and only the
  // first {Action} is filled.
  WriteText(f.program / "ReportTheme/custom.html",
            "{User} {Computer} {Action} {Action} {Started} {Object}|{FileLocation}");
  CReportWriter writer = f.Writer();
  writer.userName = "ann";
  writer.computerName = "box";
  writer.action = "Burn";
  writer.started = std::tm{};
  writer.started.tm_year = 126;
  writer.started.tm_mon = 11;
  writer.started.tm_mday = 12;
  writer.started.tm_hour = 9;
  writer.fileLocation = "/out/dir";
  // {User} comes before {Computer}: the search moved past it, so {User} stays.
  EXPECT_EQ(writer.ComposeReport("custom.html"), "{User} box Burn {Action} 2026-12-12 09:00:00 |/out/dir");
  writer.AddObject("a.mp3");
  writer.AddObject("b.mp3");
  // Each object becomes its escaped text plus "<br/>\n", joined in the order added.
  EXPECT_TRUE(writer.ComposeReport("custom.html").ends_with(" a.mp3<br/>\nb.mp3<br/>\n|/out/dir"));
}

TEST(ReportWriter, WriteReportSavesListsAndOpens) {
  ThemeFixture f;
  std::vector<std::string> opened;
  // Catches the default open action, which goes through shell::ShellOpen.
  ziduvo::shell::SetShellOpenHandler([&](const std::string& target) { opened.push_back(target); return true; });
  CReportWriter writer = f.Writer();
  writer.SetAction("Burn CD");
  writer.SetState("Completed");
  writer.AddObject("Track 01 – Ünïcode.mp3");
  writer.WriteReport("iso-ziduvo.html");
  ziduvo::shell::SetShellOpenHandler(nullptr);

  ASSERT_EQ(writer.ReportFiles().size(), 1u);
  ASSERT_EQ(opened, writer.ReportFiles());
  const std::string html = ReadText(writer.ReportFiles()[0]);
  // Non-ASCII bytes pass through unescaped.
  EXPECT_NE(html.find("Track 01 – Ünïcode.mp3<br/>"), std::string::npos);
  EXPECT_NE(html.find("Burn CD"), std::string::npos);
  // The {State} placeholder was filled rather than left in the page.
  EXPECT_EQ(html.find("{State}"), std::string::npos);
}

TEST(ReportWriter, ValuesShowAsTextNeverAsMarkup) {
  ThemeFixture f;
  WriteText(f.program / "ReportTheme/custom.html",
            "<p title=\"{Action}\">{State}</p>{Object}|{FileLocation}");
  struct Case {
    std::string value;
    std::string shown;
  };
  // Each case puts one value into an attribute, into text, into an object line and into the file
  // location, and expects the same escaped form in every place. An existing reference such as
  // "&amp;" is escaped again because values are text.
  const Case cases[] = {
      {"<b>x</b> & \"y\".mp3", "&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;.mp3"},
      {"it's \"quoted\"", "it&#39;s &quot;quoted&quot;"},
      {"&amp; already", "&amp;amp; already"},
      {"Ünïcode – plain", "Ünïcode – plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CReportWriter writer = f.Writer();
    writer.action = writer.state = writer.fileLocation = c.value;
    writer.AddObject(c.value);
    EXPECT_EQ(writer.ComposeReport("custom.html"),
              "<p title=\"" + c.shown + "\">" + c.shown + "</p>" + c.shown + "<br/>\n|" + c.shown);
  }
  // A value that reads like a later placeholder is a value: the placeholder itself is filled.
  CReportWriter writer = f.Writer();
  writer.AddObject("{FileLocation}.mp3");
  writer.fileLocation = "/out";
  // The unset action and state fill as empty strings, which gives title="" and an empty paragraph.
  EXPECT_EQ(writer.ComposeReport("custom.html"), "<p title=\"\"></p>{FileLocation}.mp3<br/>\n|/out");
}

TEST(ReportWriter, ShippedReportShowsAMarkupFileNameAsText) {
  ThemeFixture f;
  ziduvo::shell::SetShellOpenHandler([](const std::string&) { return true; });
  CReportWriter writer = f.Writer();
  // A path with markup characters must reach the shipped template only in escaped form.
  writer.AddObject("/music/<b>x</b> & \"y\".mp3");
  writer.WriteReport("iso-ziduvo.html");
  ziduvo::shell::SetShellOpenHandler(nullptr);
  ASSERT_EQ(writer.ReportFiles().size(), 1u);
  const std::string html = ReadText(writer.ReportFiles()[0]);
  EXPECT_NE(html.find("/music/&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;.mp3<br/>"), std::string::npos) << html;
  EXPECT_EQ(html.find("<b>x"), std::string::npos);
}

TEST(ReportWriter, ReportsOfTheSameSecondKeepDistinctFiles) {
  ThemeFixture f;
  std::vector<std::string> opened;
  ziduvo::shell::SetShellOpenHandler([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  CReportWriter writer = f.Writer();
  // Start just after a second begins (past the coarse clock's lag) so that all three writes share it.
  auto now = std::chrono::system_clock::now().time_since_epoch();
  // Sleeps to 50 ms past the next whole second: with now at 300 ms into a second, that is 700 + 50
  // = 750 ms.
  std::this_thread::sleep_for(std::chrono::seconds(1) - (now % std::chrono::seconds(1)) +
                              std::chrono::milliseconds(50));
  for (const char* object : {"first.mp3", "second.mp3", "third.mp3"}) {
    writer.ClearObjects();
    writer.AddObject(object);
    // Each write in the same second takes the next free suffix.
    writer.WriteReport("iso-ziduvo.html");
  }
  ziduvo::shell::SetShellOpenHandler(nullptr);

  const std::vector<std::string> written = writer.ReportFiles();
  ASSERT_EQ(written.size(), 3u);
  // Reports open in write order while the list is newest first, so the order is reversed.
  EXPECT_EQ(opened, (std::vector<std::string>{written[2], written[1], written[0]}));
  // Drops the 5 characters of ".html" to get the plain stem.
  const std::string stem = written[2].substr(0, written[2].size() - 5);
  EXPECT_EQ(written[1], stem + "_2.html");
  EXPECT_EQ(written[0], stem + "_3.html");
  EXPECT_NE(ReadText(written[2]).find("first.mp3"), std::string::npos);
  EXPECT_NE(ReadText(written[1]).find("second.mp3"), std::string::npos);
  EXPECT_NE(ReadText(written[0]).find("third.mp3"), std::string::npos);
  writer.ScanReports();  // the folder's order agrees: newest first
  // '_' sorts after '.', so the descending scan gives _3, then _2, then the plain name.
  EXPECT_EQ(writer.ReportFiles(), written);
}

TEST(ReportWriter, DamagedThemeWritesNothing) {
  ThemeFixture f;
  // Tampering with one template is enough for CheckTheme to fail.
  WriteText(f.program / "ReportTheme/iso-ziduvo.html", "tampered");
  int opened = 0;
  ziduvo::shell::SetShellOpenHandler([&](const std::string&) { return ++opened, true; });
  CReportWriter writer = f.Writer();
  writer.WriteReport("iso-ziduvo.html");
  ziduvo::shell::SetShellOpenHandler(nullptr);
  EXPECT_TRUE(writer.ReportFiles().empty());
  EXPECT_EQ(opened, 0);
  // Nothing reached the reports folder, not even an empty file.
  EXPECT_TRUE(fs::is_empty(f.reports.str()));
}

TEST(ReportWriter, ScanListsNewestHtmlFirstAndEmptyDeletes) {
  ThemeFixture f;
  // Of these five, only the two lower-case .html names without a leading dot are listed, newest
  // time stamp first.
  for (const char* name : {"2026-03-20 10_00_00.html", "2026-03-21 09_00_00.html", "2026-03-22 08_00_00.HTML",
                           ".hidden.html", "notes.txt"})
    WriteText(f.reports / name, "x");
  CReportWriter writer = f.Writer();
  EXPECT_EQ(writer.ReportFiles(), (std::vector<std::string>{f.reports / "2026-03-21 09_00_00.html",
                                                            f.reports / "2026-03-20 10_00_00.html"}));
  EXPECT_EQ(writer.EmptyReports(), 1);
  EXPECT_TRUE(writer.ReportFiles().empty());
  EXPECT_FALSE(fs::exists(f.reports / "2026-03-21 09_00_00.html"));
  // EmptyReports deletes only listed files, so the upper-case .HTML one stays.
  EXPECT_TRUE(fs::exists(f.reports / "2026-03-22 08_00_00.HTML"));
}

TEST(ReportWriter, CreatesItsFolder) {
  ThemeFixture f;
  // The constructor must create three missing levels.
  const std::string nested = f.reports / "a/b/Report/";
  CReportWriter writer(nested, f.program.str());
  EXPECT_TRUE(fs::is_directory(nested));
}
