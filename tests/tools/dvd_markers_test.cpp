// The DVD stages' reading of the tools' lines and the transcoder arguments chosen from them.

#include <ctime>

#include "gtest/gtest.h"
#include "tools/dvd_authoring.h"
#include "tools/dvd_markers.h"
#include "tools/video_disc_job.h"

namespace ziduvo::tools {
namespace {

TEST(DvdMarkers, AuthoringProgressLines) {
  struct Case {
    const char* line;
    bool seen;
    AuthoringStep::Kind kind;
    int64_t value;
  };
  // The value is megabytes for muxing, a percentage for fixing, and seconds for time. For example,
  // "S, 00:01:02" gives 1×60+2 = 62.
  const Case cases[] = {
      {"STAT: VOBU 400 at 35MB, 1 PGCs", true, AuthoringStep::kMuxing, 35},
      {"STAT: VOBU 8 at 0MB, 1 PGCs", true, AuthoringStep::kMuxing, 0},
      {"STAT: fixing VOBU at 35MB (401/400, 100%)", true, AuthoringStep::kFixing, 100},
      {"STAT: fixing VOBU at 3MB (20/400, 5%)", true, AuthoringStep::kFixing, 5},
      {"S, 00:01:02", true, AuthoringStep::kTime, 62},
      {"STAT: Processing /tmp/a S, b.mpg...", false, AuthoringStep::kTime, 0},
      {"STAT: Picking VTS 01", false, AuthoringStep::kTime, 0},
      {"STAT: fixed 8 VOBUs", false, AuthoringStep::kTime, 0},
      {"STAT: fixing VOBU at 35MB (401/400, 100", false, AuthoringStep::kTime, 0},
      // The marker at the end of a line: nothing past the line is read.
      {"INFO: S, 00:0", false, AuthoringStep::kTime, 0},
      {"S, ", false, AuthoringStep::kTime, 0},
      {"STAT: VOBU 400 at MB", false, AuthoringStep::kTime, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<AuthoringStep> step = AuthoringProgress(c.line);
    // ASSERT ends this case early, so a missing step is never dereferenced.
    ASSERT_EQ(step.has_value(), c.seen);
    if (!step) continue;
    EXPECT_EQ(step->kind, c.kind);
    EXPECT_EQ(step->value, c.value);
  }
  EXPECT_TRUE(IsAuthoringError("ERR:  Partial sector read (904 bytes at inoffset 0)"));
  EXPECT_FALSE(IsAuthoringError("WARN: Discontinuity of 25 in audio channel 0"));
}

TEST(DvdMarkers, PictureShapeAndDvdFrameSizes) {
  const std::string line = "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
                           "640x360 [SAR 1:1 DAR 16:9], 62 kb/s, 30 fps";
  // The DAR field decides the result, not the pixel size.
  EXPECT_DOUBLE_EQ(DisplayAspect(line), 16.0 / 9.0);
  EXPECT_DOUBLE_EQ(DisplayAspect("Stream #0:0: Video: mpeg4, yuv420p, 720x576 [SAR 16:15 DAR 4:3], 25 fps"), 4.0 / 3.0);
  // Without a DAR, with DAR 0:0, or on an audio stream, the aspect is 0.
  EXPECT_EQ(DisplayAspect("Stream #0:0: Video: rawvideo, 320x240, 25 fps"), 0);
  EXPECT_EQ(DisplayAspect("Stream #0:0: Video: h264, 320x240 [SAR 1:1 DAR 0:0]"), 0);
  EXPECT_EQ(DisplayAspect("Stream #0:1: Audio: aac, DAR 16:9"), 0);

  // The display aspect is used when it is nonzero; otherwise the frame size decides. 1280x720
  // gives 16:9, 720x576 gives 4:3, and a 9:16 portrait video falls to 4:3.
  EXPECT_EQ(DvdAspectFor(16.0 / 9.0, {}), "16:9");
  EXPECT_EQ(DvdAspectFor(0, {1280, 720}), "16:9");
  EXPECT_EQ(DvdAspectFor(0, {720, 576}), "4:3");
  EXPECT_EQ(DvdAspectFor(9.0 / 16.0, {1080, 1920}), "4:3");  // a portrait phone video

  // The NTSC DVD frame sizes, including half and quarter frames.
  for (FrameSize size : {FrameSize{720, 480}, FrameSize{704, 480}, FrameSize{352, 480}, FrameSize{352, 240}})
    EXPECT_TRUE(IsNtscDvdFrameSize(size)) << size.width << "x" << size.height;
  for (FrameSize size : {FrameSize{1280, 720}, FrameSize{720, 576}, FrameSize{640, 480}, FrameSize{0, 0}})
    EXPECT_FALSE(IsNtscDvdFrameSize(size)) << size.width << "x" << size.height;
}

// What follows "-threads 4" on the transcoder's command line.
std::vector<std::string> Tail(const SourcePicture& source, const std::string& discAspect) {
  std::vector<std::string> args = DvdTranscodeArguments("tool.exe", "in put.mp4", source, discAspect, "out.mpg.part");
  // The first seven arguments are fixed whatever the source, and Tail checks them every time.
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 7),
            (std::vector<std::string>{"tool.exe", "-i", "in put.mp4", "-target", "ntsc-dvd", "-threads", "4"}));
  return std::vector<std::string>(args.begin() + 7, args.end());
}

TEST(DvdMarkers, TranscodeArgumentsKeepTheDvdFrameAndShape) {
  using V = std::vector<std::string>;
  // A size no DVD carries is left to -target; the shape always comes from the disc.
  EXPECT_EQ(Tail({{1280, 720}, 16.0 / 9.0}, "16:9"), (V{"-aspect", "16:9", "out.mpg.part", "-y"}));
  EXPECT_EQ(Tail({{640, 360}, 0}, "16:9"), (V{"-aspect", "16:9", "out.mpg.part", "-y"}));
  // 352x240 is an NTSC DVD size and already matches the disc's shape, so it is kept with -s.
  EXPECT_EQ(Tail({{352, 240}, 4.0 / 3.0}, "4:3"), (V{"-s", "352x240", "-aspect", "4:3", "out.mpg.part", "-y"}));
  // Other shapes get black bars: 4:3 on a 16:9 disc, 16:9 on a 4:3 one, portrait on either.
  EXPECT_EQ(Tail({{720, 576}, 4.0 / 3.0}, "16:9"),
            (V{"-vf", "scale=540:480,pad=720:480:(ow-iw)/2:(oh-ih)/2", "-aspect", "16:9", "out.mpg.part", "-y"}));
  EXPECT_EQ(Tail({{1920, 1080}, 16.0 / 9.0}, "4:3"),
            (V{"-vf", "scale=720:360,pad=720:480:(ow-iw)/2:(oh-ih)/2", "-aspect", "4:3", "out.mpg.part", "-y"}));
  EXPECT_EQ(Tail({{1080, 1920}, 0}, "16:9"),
            (V{"-vf", "scale=226:480,pad=720:480:(ow-iw)/2:(oh-ih)/2", "-aspect", "16:9", "out.mpg.part", "-y"}));

  // In both lists the disc takes the shape that most of the videos have. The first has two 16:9
  // videos and one 4:3; the second has two 4:3 videos and one 16:9.
  EXPECT_EQ(DiscAspectFor({{{640, 360}, 0}, {{1280, 720}, 0}, {{720, 576}, 4.0 / 3.0}}), "16:9");
  EXPECT_EQ(DiscAspectFor({{{720, 576}, 4.0 / 3.0}, {{640, 480}, 0}, {{1280, 720}, 0}}), "4:3");
}

TEST(DvdMarkers, FolderStampHasMillisecondsOfTwoDigitsAtLeast) {
  std::tm time{};
  // tm_year counts from 1900 (119 is 2019), and tm_mon counts from zero (10 is November).
  time.tm_year = 119;
  time.tm_mon = 10;
  time.tm_mday = 19;
  time.tm_hour = 14;
  time.tm_min = 5;
  time.tm_sec = 9;
  EXPECT_EQ(DvdFolderStamp(time, 372), "2019-11-19-14-05-09-372");
  // 7 ms is padded to "07", not to three digits.
  EXPECT_EQ(DvdFolderStamp(time, 7), "2019-11-19-14-05-09-07");
}

}  // namespace
}  // namespace ziduvo::tools
