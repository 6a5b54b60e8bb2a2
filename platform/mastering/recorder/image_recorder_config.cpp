/*
 * Reads image recorder definitions from a settings section. Each line has the form name=type,path;
 * the path is made absolute and normal. Malformed lines are skipped, and so are later lines that
 * resolve to a path already listed.
 */
#include "platform/mastering/recorder/image_recorder_config.h"

#include <filesystem>

#include "base/paths.h"
#include "platform/mastering/media_types.h"

namespace ziduvo::mastering {

namespace {

constexpr size_t kSectionChars = 32767;

// Only spaces and tabs are trimmed; an all-blank text gives an empty view.
std::string_view Trim(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// Absolute and normal, so that one file always has one id.
std::string ResolvePath(std::string_view path, const std::string& dataFolder) {
  std::string absolute;
  // substr(1) keeps the slash, so "~/a.iso" becomes HomeFolder() + "/a.iso". Relative paths are
  // joined to dataFolder with no separator added, so they rely on it ending in '/'; with "/d/x/",
  // "../img/a.iso" normalises to "/d/img/a.iso".
  if (path.starts_with("~/")) {
    absolute = paths::HomeFolder() + std::string(path.substr(1));
  } else if (path.starts_with("/")) {
    absolute = std::string(path);
  } else {
    absolute = dataFolder + std::string(path);
  }
  return std::filesystem::path(absolute).lexically_normal().string();
}

}  // namespace

bool ParseImageRecorderLine(std::string_view name, std::string_view value, const std::string& dataFolder,
                            ImageRecorderConfig* out) {
  // Only the first comma splits, so the path may itself contain commas.
  size_t comma = value.find(',');
  if (comma == std::string_view::npos) return false;
  auto type = media::FromConfigName(Trim(value.substr(0, comma)));
  std::string_view path = Trim(value.substr(comma + 1));
  // A bare "~/" is refused, as are an unknown type name, an empty path and a blank name.
  if (!type || path.empty() || path == "~/" || Trim(name).empty()) return false;
  out->name = std::string(Trim(name));
  out->mediaType = *type;
  out->path = ResolvePath(path, dataFolder);
  return true;
}

std::vector<ImageRecorderConfig> ReadImageRecorders(const Settings& settings, const std::string& dataFolder) {
  std::vector<ImageRecorderConfig> recorders;
  for (const std::string& line : settings.ReadSection(kImageRecordersSection, kSectionChars)) {
    size_t equals = line.find('=');
    // Lines without '=' are skipped.
    if (equals == std::string::npos) continue;
    ImageRecorderConfig config;
    std::string_view text = line;
    if (!ParseImageRecorderLine(text.substr(0, equals), text.substr(equals + 1), dataFolder, &config)) continue;
    bool listed = false;
    // Resolved paths are compared, so "~/a.iso" and the same file given as an absolute path count
    // once, and the first line wins.
    for (const ImageRecorderConfig& r : recorders) listed = listed || r.path == config.path;
    if (!listed) recorders.push_back(std::move(config));
  }
  return recorders;
}

}  // namespace ziduvo::mastering
