#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "platform/mastering/media_types.h"

// The "ImageRecorders" section of the settings: recorders backed by an image file, one line
// each, "Name=MEDIA,PATH". PATH may start with "~/" (the home folder); a relative PATH lies in
// the data folder the caller names.
namespace ziduvo::mastering {

struct ImageRecorderConfig {
  std::string name;
  MediaType mediaType = MediaType::kUnknown;
  std::string path;  // absolute
};

inline constexpr std::string_view kImageRecordersSection = "ImageRecorders";

// The image recorders of `settings` in file order. Lines with an unknown media name or no
// path are left out; so is a second line for a path already listed. `dataFolder` ends with '/'.
std::vector<ImageRecorderConfig> ReadImageRecorders(const Settings& settings, const std::string& dataFolder);

// One line's value ("DVD+R,~/x.iso") read into `*out`; false when it names no known media or
// no path.
bool ParseImageRecorderLine(std::string_view name, std::string_view value, const std::string& dataFolder,
                            ImageRecorderConfig* out);

}  // namespace ziduvo::mastering
