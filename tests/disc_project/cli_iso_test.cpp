// ziduvo-cli iso: the folder and flat forms, a one-line reason on failure, clean cancel.

#include <filesystem>
#include <regex>

#include "gtest/gtest.h"
#include "tests/mastering_image/image_test_support.h"

namespace ziduvo::testing {
namespace {

// kCli is quoted once, so every command below can append its arguments straight after it, even
// when the build directory path holds spaces.
const std::string kCli = Quote(std::string(ZIDUVO_BUILD_DIR) + "/ziduvo-cli");

TEST(CliIso, FolderContentsBecomeTheRootWithTheChosenFileSystems) {
  ScratchFolder scratch;
  WriteFile(scratch / "src/sub/é.txt", "e");
  std::string output;
  ASSERT_EQ(RunCommand(kCli + " iso --fs udf --volume 'Video Night' -o " + Quote(scratch / "out.iso") + " " +
                           Quote(scratch / "src"), &output), 0) << output;
  EXPECT_EQ(output, "");  // quiet when not on a terminal
  // A successful run must leave no out.iso.part beside the image; the interrupt test checks the
  // same name after a cancel.
  EXPECT_FALSE(std::filesystem::exists(scratch / "out.iso.part"));
  ASSERT_TRUE(Extract(Reader::kSevenZipUdf, scratch / "out.iso", scratch / "out"));
  // Comparing the extracted image with src itself, not with its parent, shows that src's contents
  // sit at the image root, including the non-ASCII sub/é.txt.
  EXPECT_EQ(ListTree(scratch / "out"), ListTree(scratch / "src"));
  RunCommand("udfinfo " + Quote(scratch / "out.iso"), &output);
  // udfinfo prints the volume label on a "label=" line, and under --fs udf the name keeps its
  // space and its letter case.
  EXPECT_NE(output.find("label=Video Night\n"), std::string::npos) << output;
}

TEST(CliIso, FlatFilesLandInTheRoot) {
  ScratchFolder scratch;
  WriteFile(scratch / "a/one.mp3", "1");
  WriteFile(scratch / "b/two.mp3", "22");
  std::string output;
  ASSERT_EQ(RunCommand(kCli + " iso --flat -o " + Quote(scratch / "out.iso") + " " + Quote(scratch / "a/one.mp3") +
                           " " + Quote(scratch / "b/two.mp3"), &output), 0) << output;
  ASSERT_TRUE(Extract(Reader::kBsdtar, scratch / "out.iso", scratch / "out"));
  // Two files from different folders give exactly two entries, so --flat keeps only the file names
  // and drops a/ and b/.
  EXPECT_EQ(ListTree(scratch / "out").size(), 2u);
}

TEST(CliIso, FailuresGiveOneLineAndNoImage) {
  ScratchFolder scratch;
  WriteFile(scratch / "a/same.mp3", "1");
  WriteFile(scratch / "b/same.mp3", "2");
  // Exit codes: 1 for a failure, 2 for arguments that make no image.
  struct Case {
    std::string arguments;
    std::string reason;
    int status;
  } cases[] = {
      {"--flat -o OUT " + Quote(scratch / "a/same.mp3") + " " + Quote(scratch / "b/same.mp3"),
       "b/same.mp3: a name occurs twice in one folder", 1},
      {"-o OUT " + Quote(scratch / "missing"), "missing: file not found", 1},
      {"--fs ntfs -o OUT " + Quote(scratch / "a"), "--fs takes", 2},
      {Quote(scratch / "a"), "-o OUT.iso is required", 2},
  };
  for (const Case& c : cases) {
    // OUT is replaced in each case by the quoted image path, so the reasons above stay short while
    // the existence check below looks at the real path.
    std::string arguments = std::regex_replace(c.arguments, std::regex("OUT"), Quote(scratch / "out.iso"));
    std::string output;
    EXPECT_EQ(RunCommand(kCli + " iso " + arguments, &output), c.status) << c.arguments;
    EXPECT_NE(output.find(c.reason), std::string::npos) << output;
    // rfind from position 0 works as a starts-with test: each failure line begins with the
    // "ziduvo-cli iso: " prefix.
    EXPECT_EQ(output.rfind("ziduvo-cli iso: ", 0), 0u) << output;
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.iso"));
  }
}

TEST(CliIso, InterruptCancelsAndLeavesNoImage) {
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "src");
  // truncate makes the 3G file at once, so the build is still running when the interrupt comes
  // half a second later.
  RunCommand("truncate -s 3G " + Quote(scratch / "src/big.bin"));
  std::string output;
  // The shell starts the command in the background, sends it SIGINT after 0.5 s, and wait hands
  // its exit status back as RunCommand's status.
  int status = RunCommand(kCli + " iso -o " + Quote(scratch / "out.iso") + " " + Quote(scratch / "src") +
                              " & sleep 0.5; kill -INT $!; wait $!", &output);
  EXPECT_EQ(status, 130) << output;
  EXPECT_NE(output.find("cancelled"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(scratch / "out.iso"));
  EXPECT_FALSE(std::filesystem::exists(scratch / "out.iso.part"));
}

}  // namespace
}  // namespace ziduvo::testing
