// ziduvo-cli dvd: a DVD folder and an ISO from videos, one-line errors, Ctrl-C.

#include <filesystem>
#include <regex>

#include "gtest/gtest.h"
#include "tests/tools/dvd_support.h"

namespace ziduvo::testing {
namespace {

// The path goes through Quote because it is placed in a shell command line.
const std::string kCli = Quote(std::string(ZIDUVO_BUILD_DIR) + "/ziduvo-cli");

int Cli(const std::string& arguments, std::string* output) {
  // Called for its side effects: on the first call it sets XDG_DATA_HOME for this process, which
  // the shell and the CLI inherit, and deploys the transcoder.
  TestDataFolder();
  return RunCommand(kCli + " " + arguments, output);
}

std::string MakeClip(const ScratchFolder& scratch, const std::string& name, int seconds) {
  std::string path = scratch / name;
  // Generates a clip of `seconds` length from ffmpeg's test pattern and a sine tone, encoded as
  // H.264 video with AAC audio.
  EXPECT_EQ(RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=320x180:rate=25 -f lavfi -i sine -t " +
                       std::to_string(seconds) + " -c:v libx264 -pix_fmt yuv420p -c:a aac " + Quote(path)),
            0);
  return path;
}

TEST(CliDvd, VideosBecomeAFolderAndAnIsoAndFailuresSayWhy) {
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "out");
  std::string clip = MakeClip(scratch, "clip é.mp4", 1);
  std::string output;
  ASSERT_EQ(Cli("dvd --folder " + Quote(scratch / "out") + " " + Quote(clip) + " 2>/dev/null", &output), 0) << output;
  // Standard output is the new folder's path. Its name is a stamp of the year, five two-digit
  // fields and milliseconds of two or three digits.
  EXPECT_TRUE(std::regex_match(output, std::regex(".*/out/\\d{4}(-\\d\\d){5}-\\d{2,3}\n"))) << output;
  output.clear();
  ASSERT_EQ(Cli("dvd --iso " + Quote(scratch / "out") + " " + Quote(clip) + " 2>/dev/null", &output), 0) << output;
  EXPECT_TRUE(std::regex_match(output, std::regex(".*/out/\\d{4}(-\\d\\d){5}-\\d{2,3}\\.ISO\n"))) << output;
  EXPECT_EQ(FolderNames(scratch / "out").size(), 3u);

  struct Case {
    std::string arguments;
    int status;
    const char* reason;
  } cases[] = {
      {Quote(clip), 2, "say where the DVD goes"},
      {"--folder " + Quote(scratch / "out"), 2, "no videos given"},
      {"--folder a --iso b " + Quote(clip), 2, "give one of"},
      {"--folder " + Quote(scratch / "missing") + " " + Quote(clip), 1, "no such folder"},
      {"--iso " + Quote(scratch / "out") + " " + Quote(scratch / "none.mp4"), 1, "not a file"},
      {"--recorder 99 " + Quote(clip), 1, "no recorder 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    output.clear();
    // In the table above, usage mistakes give status 2 and problems with files, folders or
    // recorders give status 1.
    EXPECT_EQ(Cli("dvd " + c.arguments, &output), c.status);
    EXPECT_EQ(output.rfind("ziduvo-cli dvd: ", 0), 0u) << output;
    EXPECT_NE(output.find(c.reason), std::string::npos) << output;
  }
  // The same count as before shows that none of the failing cases added anything to the output
  // folder.
  EXPECT_EQ(FolderNames(scratch / "out").size(), 3u);
}

TEST(CliDvd, InterruptCancelsAndLeavesNothing) {
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "out");
  std::string clip = MakeClip(scratch, "long clip.mp4", 40);
  std::string output;
  // The CLI runs in the background and gets SIGINT after 1.5 s. "wait $!" returns its status,
  // where 130 is 128 plus SIGINT (2).
  int status = Cli("dvd --iso " + Quote(scratch / "out") + " " + Quote(clip) + " & sleep 1.5; kill -INT $!; wait $!",
                   &output);
  EXPECT_EQ(status, 130) << output;
  EXPECT_NE(output.find("cancelled"), std::string::npos) << output;
  // Not even a partial ISO is left behind.
  EXPECT_EQ(FolderNames(scratch / "out"), std::vector<std::string>{});
}

}  // namespace
}  // namespace ziduvo::testing
