/*
 * Runs the built ziduvo-cli as a child process against the fake GPT image file. It checks the
 * tab-separated disk listing, backs up one listed row and compares the result byte for byte with
 * that partition's span of the image. It then checks the exit codes that bad invocations produce.
 * Only the exit status and standard output are inspected.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <sstream>

#include "tests/imaging/fake_disks.h"

namespace {

const std::string kCli = std::string(ZIDUVO_BUILD_DIR) + "/ziduvo-cli";

int ExitCode(const std::string& command) {
  // std::system returns a wait status rather than the exit code, so it is decoded here; a child
  // ended by a signal yields -1.
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first listed row whose device column ends with `suffix`, split at the tabs.
std::vector<std::string> FindRow(const std::string& listing, const std::string& suffix) {
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    // Starts with one empty column so characters before the first tab land in column 0; adjacent
    // tabs give empty columns.
    std::vector<std::string> columns(1);
    for (char c : line) {
      if (c == '\t') columns.emplace_back();
      else columns.back() += c;
    }
    if (columns.size() > 1 && columns[1].size() >= suffix.size() &&
        columns[1].compare(columns[1].size() - suffix.size(), suffix.size(), suffix) == 0)
      return columns;
  }
  // An empty result makes the callers' size assertion fail and print the whole listing.
  return {};
}

TEST(DisksCommand, ListsAnImageFileAndBacksUpOneOfItsRows) {
  fake::FakeDisks disks;
  const std::string image = fake::Quote(disks.gptDisk);
  const std::string listing = fake::Output(kCli + " disks " + image);

  std::vector<std::string> ext = FindRow(listing, "gpt disk.img (partition 2)");
  ASSERT_EQ(ext.size(), 6u) << listing;
  EXPECT_EQ(ext[2], "4.00 MB");
  EXPECT_EQ(ext[3], "ext4");
  EXPECT_EQ(ext[4], "home");
  // The gap between the partitions runs from 69632, where the FAT partition ends (2048 + 67584),
  // for 6144 sectors to 75775.
  std::vector<std::string> gap = FindRow(listing, "gpt disk.img (sectors 69632-75775)");
  ASSERT_EQ(gap.size(), 6u) << listing;
  EXPECT_EQ(gap[3], "(unallocated)");
  EXPECT_EQ(std::stoi(gap[0]) + 1, std::stoi(ext[0]));

  const std::string out = disks.root / "backup é.img";
  ASSERT_EQ(ExitCode(kCli + " backup --row " + ext[0] + " -o " + fake::Quote(out) + " " + image), 0);
  using F = fake::FakeDisks;
  EXPECT_EQ(fake::ReadText(out), fake::ReadRegion(disks.gptDisk, F::kExtStart * 512, F::kExtSectors * 512));

  struct Case {
    std::string arguments;
    int exitCode;
  };
  // Usage mistakes are expected to exit with 2, and failures while running with 1.
  const std::vector<Case> failures = {
      {"backup -o " + fake::Quote(out) + " " + image, 2},                          // no row
      {"backup --row " + ext[0] + " " + image, 2},                                  // no output
      {"backup --row x1 -o " + fake::Quote(out) + " " + image, 2},                  // not a row
      {"backup --row 999 -o " + fake::Quote(out) + " " + image, 1},                 // no such row
      {"backup --row " + ext[0] + " -o " + fake::Quote(disks.root / "no/x.img") + " " + image, 1},
      {"disks --bogus", 2},
  };
  for (const Case& c : failures) EXPECT_EQ(ExitCode(kCli + " " + c.arguments), c.exitCode) << c.arguments;
}

}  // namespace
