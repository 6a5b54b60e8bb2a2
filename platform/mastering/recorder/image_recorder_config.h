#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The "ImageRecorders" section of config.ini: recorders backed by an image file, one line each,
// "Name=MEDIA,PATH". PATH may start with "~/"; a relative PATH lies in the data folder.
namespace ziduvo::mastering {

struct ImageRecorderConfig {
  std::string name;
  int32_t mediaType = 0;
  std::string path;  // absolute
};

inline constexpr std::string_view kImageRecordersSection = "ImageRecorders";

// The image recorders of `configFile` in file order. Lines with an unknown media name or no
// path are left out; so is a second line for a path already listed.
std::vector<ImageRecorderConfig> ReadImageRecorders(const std::string& configFile);

// One line's value ("DVD+R,~/x.iso") read into `*out`; false when it names no known media or
// no path.
bool ParseImageRecorderLine(std::string_view name, std::string_view value, ImageRecorderConfig* out);

}  // namespace ziduvo::mastering
