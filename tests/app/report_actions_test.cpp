// The report writer reaches the user only through the actions its owner hands in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reports/report_writer.h"
#include "tests/support/scratch_folder.h"

namespace ziduvo {
namespace {

using testing::ScratchFolder;
using testing::WriteText;

TEST(ReportActions, TheOwnersActionsPresentAndOpen) {
  ScratchFolder program, reports;
  // The shipped theme is copied so CheckTheme passes for the first write.
  std::filesystem::copy(std::string(ZIDUVO_SOURCE_DIR) + "/dist/files/ReportTheme", program / "ReportTheme");
  std::vector<std::string> shown, opened;
  // Both actions only record their argument, and open reports success.
  ReportActions actions{[&](const std::string& text) { shown.push_back(text); },
                        [&](const std::string& path) { return opened.push_back(path), true; }};
  CReportWriter writer(reports.str(), program.str(), actions);
  writer.programVersion = "Version 9";
  writer.WriteReport("iso-ziduvo.html");
  // The one written report was opened, and the damaged-theme box was not shown.
  ASSERT_EQ(opened, writer.ReportFiles());
  EXPECT_TRUE(shown.empty());

  // Changing the template's bytes breaks its digest, so the next write shows the invalid-theme
  // text and opens nothing more.
  WriteText(program / "ReportTheme/iso-ziduvo.html", "tampered");
  writer.WriteReport("iso-ziduvo.html");
  EXPECT_EQ(shown, std::vector<std::string>{"Invalid Report Theme."});
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace ziduvo
