#pragma once
#include <string>

#include "tests/mastering_image/image_test_support.h"

// A small DVD made with the real ffmpeg and dvdauthor, imaged by our own image builder, and a
// data folder of its own in which the shipped launchers and the deployed transcoder run.
namespace ziduvo::testing {

struct SmallDvd {
  static constexpr double kSeconds = 3.0;
  std::string folder;  // holds VIDEO_TS and AUDIO_TS
  std::string image;   // UDF + ISO 9660 image of it
};

// Made once per test program, in a scratch folder removed at exit.
const SmallDvd& TheSmallDvd();

// The data folder every tool test uses (XDG_DATA_HOME points at its parent), with the
// transcoder deployed.
const std::string& TestDataFolder();

// ffprobe's view of a video: "h264,aac" and the duration in seconds.
struct VideoFacts {
  std::string codecs;
  double seconds = 0;
};
VideoFacts ProbeWithFfprobe(const std::string& path);

// Names in `folder`, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

}  // namespace ziduvo::testing
