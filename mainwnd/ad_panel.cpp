/*
 * Loads the welcome page's advertisement and paints its picture. ReadAdvertisement reads
 * "adConfig.xml" from the folder and parses it with tinyxml2. It then checks the first Ad
 * element's link and image name, and reads and decodes the image. Every failing step writes its
 * reason into `error`, when one is given, and returns nullopt. PictureControl draws the decoded
 * image scaled to fit and centered.
 */
#include "mainwnd/ad_panel.h"

#include <tinyxml2.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ui/image_cache.h"

namespace ziduvo {

namespace {

// Reads the whole file in binary mode, so no bytes are translated. Returns nullopt when the file
// cannot be opened.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool IsWebAddress(std::string_view link) { return link.starts_with("https://") || link.starts_with("http://"); }

// A bare file name: the image must lie in the advertisement's own folder.
bool IsPlainFileName(std::string_view name) {
  // Rejects both kinds of separator and the dot names, so folder + name always stays inside the
  // folder.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

}  // namespace

std::optional<Advertisement> ReadAdvertisement(const std::string& folder, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Advertisement> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // Plain concatenation, so `folder` must already end with a separator.
  const std::string configPath = folder + "adConfig.xml";
  std::optional<std::string> config = ReadFile(configPath);
  if (!config) return fail("no " + configPath);
  tinyxml2::XMLDocument document;
  if (document.Parse(config->data(), config->size()) != tinyxml2::XML_SUCCESS)
    return fail(configPath + ": " + document.ErrorStr());
  const tinyxml2::XMLElement* root = document.RootElement();
  // Only the root's first Ad element is read.
  const tinyxml2::XMLElement* ad = root ? root->FirstChildElement("Ad") : nullptr;
  if (!ad) return fail(configPath + ": no Ad element");
  const char* image = ad->Attribute("image");
  const char* link = ad->Attribute("link");
  const char* text = ad->Attribute("text");
  // The link is checked before the image, so a bad link is reported even when the image is also
  // wrong.
  if (!link || !IsWebAddress(link)) return fail(configPath + ": the link is not an http or https address");
  if (!image || !IsPlainFileName(image)) return fail(configPath + ": the image is not a file name");
  std::optional<std::string> bytes = ReadFile(folder + image);
  if (!bytes) return fail("no " + folder + image);
  std::string why;
  std::shared_ptr<const ui::Image> picture = ui::DecodeImage(*bytes, std::nullopt, why);
  if (!picture) return fail(folder + image + ": " + why);
  // A missing text attribute becomes an empty string.
  return Advertisement{std::move(picture), link, text ? text : ""};
}

void PictureControl::Paint(cairo_t* cr, const ui::Rect& dirty) {
  Control::Paint(cr, dirty);
  if (!image_ || image_->Width() <= 0 || image_->Height() <= 0 || pos_.Width() <= 0 || pos_.Height() <= 0) return;
  // The smaller ratio wins so the whole image fits. For example, a 400x100 image in a 200x200
  // rectangle scales by 0.5 to 200x50 and is placed 75 pixels below the top.
  double scale = std::min(static_cast<double>(pos_.Width()) / image_->Width(),
                          static_cast<double>(pos_.Height()) / image_->Height());
  double width = image_->Width() * scale, height = image_->Height() * scale;
  cairo_save(cr);
  cairo_translate(cr, pos_.left + (pos_.Width() - width) / 2, pos_.top + (pos_.Height() - height) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, image_->Surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace ziduvo
