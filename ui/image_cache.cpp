/*
 * Decodes image bytes with stb_image into premultiplied ARGB cairo surfaces. It caches the
 * results, keyed by source, normalized path and mask colour, behind one mutex. Get looks up the
 * key, then reads and decodes on a miss. Only successes are stored, so a failing image is tried
 * again on each request.
 */
#include "ui/image_cache.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#include "ui/skin_source.h"

namespace ziduvo::ui {

Image::Image(cairo_surface_t* surface) : surface_(surface) {}
Image::~Image() { cairo_surface_destroy(surface_); }
int Image::Width() const { return cairo_image_surface_get_width(surface_); }
int Image::Height() const { return cairo_image_surface_get_height(surface_); }

std::shared_ptr<const Image> DecodeImage(std::string_view bytes, std::optional<Color> mask, std::string& error) {
  int width = 0, height = 0, channels = 0;
  // The final 4 asks stb_image for RGBA whatever the file's channel count, so each pixel below is
  // four bytes.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (!pixels) {
    error = std::string("not a decodable image (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  unsigned char* out = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out + y * stride);
    for (int x = 0; x < width; ++x) {
      const stbi_uc* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
      uint32_t r = p[0], g = p[1], b = p[2], a = p[3];
      // Only the low 24 bits of the mask are compared, so its alpha byte is ignored. A matching
      // pixel gets alpha 0.
      if (mask && ((*mask & 0xFFFFFF) == ((r << 16) | (g << 8) | b))) a = 0;
      // Cairo's ARGB32 wants premultiplied colour: a red of 200 at alpha 128 is stored as 200 *
      // 128 / 255 = 100.
      row[x] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
    }
  }
  stbi_image_free(pixels);
  // Required after writing the surface's pixels directly.
  cairo_surface_mark_dirty(surface);
  return std::make_shared<Image>(surface);
}

ImageCache& ImageCache::Instance() {
  static ImageCache cache;
  return cache;
}

std::shared_ptr<const Image> ImageCache::Get(const SkinSource& source, std::string_view path,
                                             std::optional<Color> mask, std::string* error) {
  // An absent mask is keyed as -1, which no 24-bit colour equals, so masked and unmasked decodes
  // of one file are cached apart.
  Key key{&source, NormalizeSkinPath(path), mask ? static_cast<int64_t>(*mask & 0xFFFFFF) : -1};
  std::lock_guard lock(mutex_);
  if (auto it = images_.find(key); it != images_.end()) return it->second;
  std::string reason;
  std::shared_ptr<const Image> image;
  if (std::optional<std::string> bytes = source.Read(key.path)) {
    image = DecodeImage(*bytes, mask, reason);
    // Counts every decode attempt, failed ones included.
    ++decodes_;
  } else {
    reason = "no such image in the skin";
  }
  if (!image) {
    if (error) *error = reason;
    return nullptr;
  }
  images_[key] = image;
  return image;
}

size_t ImageCache::DecodeCount() const {
  std::lock_guard lock(mutex_);
  return decodes_;
}

}  // namespace ziduvo::ui
