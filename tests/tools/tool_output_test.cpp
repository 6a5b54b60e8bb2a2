// The tools' markers read from outputs captured from ffmpeg 5.1 and p7zip 16.02 on Debian 12,
// fed in pieces of every size so that no marker depends on where a read happened to end.

#include <fstream>
#include <sstream>

#include "gtest/gtest.h"
#include "platform/process/line_splitter.h"
#include "tools/tool_output.h"

namespace ziduvo::tools {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(ZIDUVO_SOURCE_DIR) + "/tests/tools/fixtures/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

// Everything the engines read from one output.
struct Markers {
  std::optional<std::string> duration;
  std::optional<FrameSize> frameSize;
  bool invalidData = false;
  std::vector<int64_t> progress;
  std::vector<int32_t> archivePercents;
  std::string lastLine;
};

Markers Scan(const std::string& output, size_t pieceSize) {
  Markers markers;
  process::LineSplitter lines([&markers](std::string_view line) {
    if (auto duration = DurationText(line)) markers.duration = duration;
    if (auto size = VideoFrameSize(line); size && !markers.frameSize) markers.frameSize = size;
    if (IsInvalidData(line)) markers.invalidData = true;
    if (auto seconds = ProgressSeconds(line)) markers.progress.push_back(*seconds);
    if (auto percent = ArchivePercent(line)) markers.archivePercents.push_back(*percent);
    markers.lastLine = line;
  });
  for (size_t at = 0; at < output.size(); at += pieceSize) lines.Feed(std::string_view(output).substr(at, pieceSize));
  lines.Finish();
  return markers;
}

TEST(ToolOutput, CapturedOutputsGiveTheirMarkersWhateverThePieces) {
  struct Case {
    const char* fixture;
    std::optional<std::string> duration;
    int32_t width, height;  // 0: no frame size
    bool invalidData;
    std::vector<int64_t> progress;
    std::vector<int32_t> archivePercents;
    const char* lastLine;
  } cases[] = {
      {"probe_dvd_vob.txt", "00:00:03", 720, 480, false, {}, {}, "At least one output file must be specified"},
      // The codec tag "(avc1 / 0x31637661)" comes before the real frame size.
      {"probe_mp4_codec_tags.txt", "00:00:02", 160, 120, false, {}, {}, "At least one output file must be specified"},
      // A raw stream has no duration: "Duration: N/A".
      {"probe_raw_h264.txt", "", 160, 120, false, {}, {}, "At least one output file must be specified"},
      {"probe_invalid_data.txt", std::nullopt, 0, 0, true, {}, {}, "junk.vob: Invalid data found when processing input"},
      {"probe_missing_file.txt", std::nullopt, 0, 0, false, {}, {}, "no such.vob: No such file or directory"},
      // Progress lines joined by "\r"; the last one runs past the sum of the two 3 s parts.
      {"convert_concat_mp4.txt", "00:00:03", 720, 480, false, {0, 0, 1, 1, 2, 3, 3, 4, 4, 6}, {}, "[aac @ 0x563c7b893440] Qavg: 118.782"},
      // 7-Zip redraws its percentage with backspaces.
      {"extract_dvd_bsp1.txt", std::nullopt, 0, 0, false, {}, {0, 0}, "Compressed: 1458176"},
  };
  for (const Case& c : cases) {
    std::string output = Fixture(c.fixture);
    for (size_t pieceSize : {size_t{1}, size_t{7}, size_t{4096}}) {
      SCOPED_TRACE(std::string(c.fixture) + " in pieces of " + std::to_string(pieceSize));
      Markers markers = Scan(output, pieceSize);
      EXPECT_EQ(markers.duration, c.duration);
      EXPECT_EQ(markers.frameSize ? markers.frameSize->width : 0, c.width);
      EXPECT_EQ(markers.frameSize ? markers.frameSize->height : 0, c.height);
      EXPECT_EQ(markers.invalidData, c.invalidData);
      EXPECT_EQ(markers.progress, c.progress);
      EXPECT_EQ(markers.archivePercents, c.archivePercents);
      EXPECT_EQ(markers.lastLine, c.lastLine);
    }
  }
}

TEST(ToolOutput, LinesThatLookLikeMarkersButAreNot) {
  EXPECT_EQ(ProgressSeconds("frame=    1 fps=0.0 q=0.0 size=       0kB time=N/A bitrate=N/A"), std::nullopt);
  EXPECT_EQ(ProgressSeconds("size=       0kB time=-00:00:00.03 bitrate=N/A"), std::nullopt);
  EXPECT_EQ(ProgressSeconds("size=  12kB time=01:02:03.50"), 3723);  // the line's end ends the time
  EXPECT_EQ(DurationText("  Duration: 00:0"), "");                   // cut short: nothing read past it
  EXPECT_EQ(VideoFrameSize("Stream #0:0: Video: h264 (avc1 / 0x31637661)"), std::nullopt);
  EXPECT_EQ(VideoFrameSize("Audio: aac, 48000 Hz, 2x3 "), std::nullopt);  // not a video line
  EXPECT_EQ(ArchivePercent("100% 5"), 100);
  EXPECT_EQ(ArchivePercent("  250% junk"), std::nullopt);
  EXPECT_EQ(ArchivePercent("Everything is Ok"), std::nullopt);
}

}  // namespace
}  // namespace ziduvo::tools
