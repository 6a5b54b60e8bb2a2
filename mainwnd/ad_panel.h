#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/control.h"

// The welcome page's advertisement: an image and a link described by "adConfig.xml" in the
// data folder's "AdData" folder:
//   <AdConfig><Ad image="banner.png" link="https://..." text="What the link says"/></AdConfig>
// The image is a PNG or JPEG beside the file; the link must be an http or https address.
namespace ziduvo {

namespace ui {
class Image;
}

struct Advertisement {
  std::shared_ptr<const ui::Image> image;
  std::string link;
  std::string text;
};

// The advertisement in `folder` (ending with '/'), or nullopt with `error` saying what is
// missing or broken.
std::optional<Advertisement> ReadAdvertisement(const std::string& folder, std::string* error);

// Paints a picture kept in memory, scaled to fit its rectangle with its proportions kept.
class PictureControl : public ui::Control {
 public:
  explicit PictureControl(std::shared_ptr<const ui::Image> image) : image_(std::move(image)) {}
  std::string_view ClassName() const override { return "PictureUI"; }
  void Paint(cairo_t* cr, const ui::Rect& dirty) override;

 private:
  std::shared_ptr<const ui::Image> image_;
};

}  // namespace ziduvo
