#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;

// Where skin files come from: the package inside the executable, or files given directly
// (tests). Paths are relative and may use '\' or '/'.
namespace ziduvo::ui {

// "xml\\skin.xml", "./xml/skin.xml" -> "xml/skin.xml".
std::string NormalizeSkinPath(std::string_view path);

class SkinSource {
 public:
  virtual ~SkinSource() = default;
  // The file's bytes, or nothing when it does not exist. Safe to call from any thread.
  virtual std::optional<std::string> Read(std::string_view path) const = 0;
  // Whether the file exists, without reading it.
  virtual bool Exists(std::string_view path) const { return Read(path).has_value(); }
};

// A ZIP archive read from memory with libzip.
class ZipSkinSource : public SkinSource {
 public:
  // Copies `bytes`; returns null with `error` set when they are not a readable archive.
  static std::unique_ptr<ZipSkinSource> Open(std::string_view bytes, std::string& error);
  ~ZipSkinSource() override;
  std::optional<std::string> Read(std::string_view path) const override;
  bool Exists(std::string_view path) const override;

  // The process-wide package of the executable's ("ZIPRES", 101) resource, opened on first use
  // and kept until exit; null with `error` set when the resource is missing or unreadable.
  static const ZipSkinSource* Package(std::string* error = nullptr);

 private:
  ZipSkinSource() = default;
  std::vector<char> bytes_;
  zip_t* archive_ = nullptr;
  mutable std::mutex mutex_;  // libzip archives are not safe for concurrent use
};

// Files held in memory, keyed by normalised path.
class MemorySkinSource : public SkinSource {
 public:
  void Add(std::string_view path, std::string bytes);
  std::optional<std::string> Read(std::string_view path) const override;

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace ziduvo::ui
