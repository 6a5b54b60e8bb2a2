/*
 * Builds fixtures shared by the tool tests, once per test program. These are a scratch folder
 * removed at exit, a three-second NTSC DVD made by ffmpeg and dvdauthor and imaged by the disc
 * code, and a data folder with the transcoder deployed. TheSmallDvd and TestDataFolder cache their
 * results in function statics, so the work is done on the first call. ProbeWithFfprobe and
 * FolderNames read results back for the tests.
 */
#include "tests/tools/dvd_support.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "disc/project_image.h"
#include "gtest/gtest.h"
#include "platform/mastering/image/fsi_types.h"
#include "tools/deploy_transcoder.h"

namespace ziduvo::testing {

namespace {

// One scratch folder for the whole program: the DVD, its image and the data folder.
ScratchFolder& Scratch() {
  // Allocated on the heap and deleted by an atexit handler, so the folder is removed when the
  // program exits. The comma expression registers that handler only once.
  static ScratchFolder* scratch = new ScratchFolder();
  static bool cleanup = (std::atexit([] { delete scratch; }), true);
  (void)cleanup;
  return *scratch;
}

SmallDvd MakeSmallDvd() {
  SmallDvd dvd{Scratch() / "small dvd é", Scratch() / "small dvd é.iso"};
  std::string title = Scratch() / "title.mpg";
  std::string log;
  // 352x240 at 30000/1001 fps is an NTSC DVD frame; -t 3 matches SmallDvd::kSeconds.
  EXPECT_EQ(RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=352x240:rate=30000/1001 "
                       "-f lavfi -i sine=frequency=440:sample_rate=48000 -t 3 -target ntsc-dvd " + Quote(title), &log), 0)
      << log;
  // The first dvdauthor call adds the title, and the second (-T) writes the table of contents that
  // finishes VIDEO_TS.
  EXPECT_EQ(RunCommand("export VIDEO_FORMAT=NTSC; dvdauthor -o " + Quote(dvd.folder) + " -t " + Quote(title) +
                       " && dvdauthor -o " + Quote(dvd.folder) + " -T", &log), 0)
      << log;
  std::filesystem::create_directories(dvd.folder + "/AUDIO_TS");

  disc::ImageRequest request{mastering::kFsiIso9660 | mastering::kFsiUdf, "SMALL DVD"};
  std::unique_ptr<mastering::ImageStream> image;
  EXPECT_EQ(disc::BuildFolderImage(dvd.folder, false, request, &image), 0);
  if (image) {
    // The progress callback always returns 0, so the copy is never stopped.
    EXPECT_EQ(disc::CopyImageToFile(*image, dvd.image, [](void*, int32_t) { return 0; }, nullptr), 0);
  }
  return dvd;
}

}  // namespace

const SmallDvd& TheSmallDvd() {
  static const SmallDvd dvd = MakeSmallDvd();
  return dvd;
}

const std::string& TestDataFolder() {
  static const std::string folder = [] {
    std::string xdg = Scratch() / "xdg data";
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    tools::DeployTranscoder();
    return xdg + "/Tarnwell CD Ziduvo/";
  }();
  return folder;
}

VideoFacts ProbeWithFfprobe(const std::string& path) {
  std::string output;
  RunCommand("ffprobe -v error -show_entries stream=codec_name:format=duration -of csv=p=0 " + Quote(path), &output);
  VideoFacts facts;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // The duration line starts with a digit and codec names do not. Codecs are joined with commas
    // in stream order, for example "h264,aac".
    if (!line.empty() && (line[0] >= '0' && line[0] <= '9')) facts.seconds = std::stod(line);
    else if (!line.empty()) facts.codecs += (facts.codecs.empty() ? "" : ",") + line;
  }
  return facts;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // Through the error_code, a missing folder yields an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace ziduvo::testing
