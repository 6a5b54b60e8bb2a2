#pragma once
#include <cairo.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ui/attributes.h"

// Decoded skin images, shared process-wide: each file is decoded once (per mask colour).
namespace ziduvo::ui {

class SkinSource;

class Image {
 public:
  explicit Image(cairo_surface_t* surface);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  cairo_surface_t* Surface() const { return surface_; }
  int Width() const;
  int Height() const;

 private:
  cairo_surface_t* surface_;
};

// Decodes PNG (or any format stb_image reads) into a premultiplied ARGB surface; pixels of
// `mask` become transparent. Returns null with `error` set when the bytes are not an image.
std::shared_ptr<const Image> DecodeImage(std::string_view bytes, std::optional<Color> mask, std::string& error);

class ImageCache {
 public:
  static ImageCache& Instance();

  // The image at `path` of `source`, decoded on first request. Null with `error` set when the
  // file is missing or undecodable. Safe to call from any thread.
  std::shared_ptr<const Image> Get(const SkinSource& source, std::string_view path, std::optional<Color> mask,
                                   std::string* error = nullptr);
  size_t DecodeCount() const;

 private:
  struct Key {
    const SkinSource* source;
    std::string path;
    int64_t mask;
    auto operator<=>(const Key&) const = default;
  };
  mutable std::mutex mutex_;
  std::map<Key, std::shared_ptr<const Image>> images_;
  size_t decodes_ = 0;
};

}  // namespace ziduvo::ui
