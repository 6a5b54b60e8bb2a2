// ziduvo-cli list and convert over the small DVD: rows, a video, one-line errors, Ctrl-C.

#include <filesystem>
#include <regex>

#include "gtest/gtest.h"
#include "tests/tools/dvd_support.h"

namespace ziduvo::testing {
namespace {

const std::string kCli = Quote(std::string(ZIDUVO_BUILD_DIR) + "/ziduvo-cli");

// Runs the command line with the test's data folder.
int Cli(const std::string& arguments, std::string* output) {
  // Sets XDG_DATA_HOME and deploys the transcoder on the first call, before any CLI run.
  TestDataFolder();
  return RunCommand(kCli + " " + arguments, output);
}

TEST(CliList, ImageAndFolderLevels) {
  const SmallDvd& dvd = TheSmallDvd();
  std::string top, videoTs, folder;
  ASSERT_EQ(Cli("list " + Quote(dvd.image), &top), 0) << top;
  // Each row is tab-separated: kind, size, modification time and name. Only the first row's time
  // is checked digit by digit.
  EXPECT_TRUE(std::regex_match(top, std::regex("d\t0\t\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\tAUDIO_TS\n"
                                               "d\t0\t[-0-9: ]{19}\tVIDEO_TS\n")))
      << top;
  // A directory argument with a trailing slash is accepted.
  ASSERT_EQ(Cli("list " + Quote(dvd.image) + " VIDEO_TS/", &videoTs), 0) << videoTs;
  EXPECT_NE(videoTs.find("\tVTS_01_1.VOB\n"), std::string::npos) << videoTs;
  ASSERT_EQ(Cli("list " + Quote(dvd.folder) + " VIDEO_TS", &folder), 0) << folder;
  // For a folder source, a file row starts with "-", shows the size of the file on disk, and has
  // an empty time column.
  EXPECT_NE(folder.find("-\t" + std::to_string(std::filesystem::file_size(dvd.folder + "/VIDEO_TS/VTS_01_1.VOB")) +
                        "\t\tVTS_01_1.VOB\n"),
            std::string::npos)
      << folder;
}

TEST(CliConvert, ImageToAVideoAndFailuresInOneLine) {
  const SmallDvd& dvd = TheSmallDvd();
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "out");
  std::string output;
  ASSERT_EQ(Cli("convert --to mov -o " + Quote(scratch / "out") + " " + Quote(dvd.image) + " 2>/dev/null", &output), 0)
      << output;
  // The first line of output is the path of the new video.
  std::string video = output.substr(0, output.find('\n'));
  // 16 or 17 digits: a timestamp whose milliseconds have two or three digits, as OutputFileName
  // builds it.
  EXPECT_TRUE(std::regex_match(video, std::regex(".*/[0-9]{16,17}\\.MOV"))) << output;
  EXPECT_EQ(ProbeWithFfprobe(video).codecs, "h264,aac");

  struct Case {
    std::string arguments;
    int status;
    const char* reason;
  } cases[] = {
      {"-o " + Quote(scratch / "out") + " " + Quote(dvd.folder), 2, "--to is required"},
      {"--to wmv -o " + Quote(scratch / "out") + " " + Quote(dvd.folder), 2, "--to takes mp4, mkv, avi or mov"},
      {"--to mp4 -o " + Quote(scratch / "missing") + " " + Quote(dvd.folder), 1, "no such folder"},
      {"--to mp4 -o " + Quote(scratch / "out") + " " + Quote(scratch / "none.iso"), 1, "No such file or directory"},
      {"--to mp4 -o " + Quote(scratch / "out") + " " + Quote(scratch.path().string()), 1, "no title video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    output.clear();
    EXPECT_EQ(Cli("convert " + c.arguments, &output), c.status);
    EXPECT_EQ(output.rfind("ziduvo-cli convert: ", 0), 0u) << output;
    EXPECT_NE(output.find(c.reason), std::string::npos) << output;
  }
  // Only the video from the successful conversion remains.
  EXPECT_EQ(FolderNames(scratch / "out").size(), 1u);
}

TEST(CliConvert, InterruptCancelsAndLeavesNoVideo) {
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "out");
  std::filesystem::copy(TheSmallDvd().folder, scratch / "dvd", std::filesystem::copy_options::recursive);
  // Eight more copies of the title object make the input long enough for the interrupt to land
  // mid-conversion.
  for (int part = 2; part <= 9; ++part)
    std::filesystem::copy_file(scratch / "dvd/VIDEO_TS/VTS_01_1.VOB",
                               scratch / ("dvd/VIDEO_TS/VTS_01_" + std::to_string(part) + ".VOB"));
  // Interrupted once the video is being written, however fast the machine converts.
  std::string output;
  // The shell loop checks the output folder every 20 ms, up to 500 times (10 s), and sends SIGINT
  // as soon as anything appears there.
  int status = Cli("convert --to mp4 -o " + Quote(scratch / "out") + " " + Quote(scratch / "dvd") +
                       " & for i in $(seq 500); do [ -n \"$(ls " + Quote(scratch / "out") + ")\" ] && break; sleep 0.02; done;"
                       " kill -INT $!; wait $!",
                   &output);
  EXPECT_EQ(status, 130) << output;
  EXPECT_NE(output.find("cancelled"), std::string::npos) << output;
  // The partly written video is removed as well.
  EXPECT_EQ(FolderNames(scratch / "out"), std::vector<std::string>{});
}

}  // namespace
}  // namespace ziduvo::testing
