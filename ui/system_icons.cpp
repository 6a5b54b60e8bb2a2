/*
 * Maps image names "sysicon/<content type>" to the icon theme's 16-pixel PNGs, and builds the
 * image attribute that places such an icon at the left of a list cell.
 */
#include "ui/system_icons.h"

#include "platform/winsys/file_icons.h"

namespace ziduvo::ui {

namespace {

constexpr int kIconSize = 16;

class IconThemeSource : public SkinSource {
 public:
  std::optional<std::string> Read(std::string_view path) const override {
    std::string_view prefix = kSystemIconPrefix;
    // Names without the prefix get no answer, so other sources can be asked for them.
    if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
    return winsys::ContentTypeIconPng(std::string(path.substr(prefix.size())), kIconSize);
  }
};

}  // namespace

const SkinSource& SystemIconSource() {
  static const IconThemeSource source;
  return source;
}

std::string SystemIconImage(const std::string& path, bool isFolder, int rowHeight) {
  // The icon is centred vertically: a 24-pixel row gives top 4 and dest 6,4,22,20; rows of 16
  // pixels or less start at 0.
  int top = rowHeight > kIconSize ? (rowHeight - kIconSize) / 2 : 0;
  return "file='" + std::string(kSystemIconPrefix) + winsys::ContentTypeOf(path, isFolder) + "' dest='6," +
         std::to_string(top) + ",22," + std::to_string(top + kIconSize) + "'";
}

}  // namespace ziduvo::ui
