#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/fonts.h"
#include "ui/geometry.h"

// What a window's descriptions declare besides controls: the root Window's attributes, the
// numbered fonts, default attributes per element name and named styles.
namespace ziduvo::ui {

using AttributeList = std::vector<std::pair<std::string, std::string>>;

struct WindowAttributes {
  Size size;         // initial client size
  Rect caption;      // left inset, top, right inset, bottom: the band that drags the window
  Rect sizeBox;      // widths of the resize borders
  Size roundCorner;  // corner ellipse of the window shape
  Size minInfo;      // minimum size
  Size maxInfo;      // maximum size (0: none)
};

struct SkinResources {
  WindowAttributes window;
  FontTable fonts;
  std::map<std::string, AttributeList> defaults;  // element name -> attributes
  std::map<std::string, AttributeList> styles;    // style name -> attributes
};

}  // namespace ziduvo::ui
