/*
 * Supplies skin files by normalised relative path, either from a ZIP archive in memory or from a
 * map of files. The ZIP source copies the bytes, opens them with libzip and puts every archive
 * access under one mutex. The process-wide package is opened once, on first use, from the
 * executable's linked resource. Lookups try the exact name first and then a case-insensitive
 * match.
 */
#include "ui/skin_source.h"

#include <zip.h>

#include "ui/resources.h"

namespace ziduvo::ui {

std::string NormalizeSkinPath(std::string_view path) {
  std::string normal(path);
  for (char& c : normal) {
    // Backslashes are turned round first so that ".\\" prefixes are stripped too: ".\\xml\\a.xml"
    // becomes "./xml/a.xml" and then "xml/a.xml".
    if (c == '\\') c = '/';
  }
  while (normal.starts_with("./")) normal.erase(0, 2);
  while (normal.starts_with('/')) normal.erase(0, 1);
  return normal;
}

std::unique_ptr<ZipSkinSource> ZipSkinSource::Open(std::string_view bytes, std::string& error) {
  std::unique_ptr<ZipSkinSource> source(new ZipSkinSource);
  // The copy is owned by this object; the buffer source reads from it for the archive's whole
  // life.
  source->bytes_.assign(bytes.begin(), bytes.end());
  if (source->bytes_.empty()) {
    error = "the skin package is empty";
    return nullptr;
  }
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* zipSource =
      zip_source_buffer_create(source->bytes_.data(), source->bytes_.size(), 0, &zipError);
  if (zipSource) source->archive_ = zip_open_from_source(zipSource, ZIP_RDONLY, &zipError);
  if (!source->archive_) {
    error = std::string("the skin package is not a readable ZIP archive: ") + zip_error_strerror(&zipError);
    // When opening fails the source still belongs to us and is freed here; when it succeeds the
    // archive owns it.
    if (zipSource) zip_source_free(zipSource);
    zip_error_fini(&zipError);
    return nullptr;
  }
  zip_error_fini(&zipError);
  return source;
}

ZipSkinSource::~ZipSkinSource() {
  if (archive_) zip_discard(archive_);
}

std::optional<std::string> ZipSkinSource::Read(std::string_view path) const {
  std::string name = NormalizeSkinPath(path);
  std::lock_guard lock(mutex_);
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
  // The exact name is tried first, so when names differ only in case the exact one wins.
  if (index < 0) index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  zip_stat_t stat;
  // The size must be known to allocate the buffer before reading.
  if (index < 0 || zip_stat_index(archive_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
    return std::nullopt;
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  if (!file) return std::nullopt;
  std::string bytes(stat.size, '\0');
  zip_int64_t read = zip_fread(file, bytes.data(), bytes.size());
  zip_fclose(file);
  // A short read counts as a missing file.
  if (read != static_cast<zip_int64_t>(bytes.size())) return std::nullopt;
  return bytes;
}

bool ZipSkinSource::Exists(std::string_view path) const {
  std::string name = NormalizeSkinPath(path);
  std::lock_guard lock(mutex_);
  return zip_name_locate(archive_, name.c_str(), 0) >= 0 || zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

const ZipSkinSource* ZipSkinSource::Package(std::string* error) {
  static std::string openError;
  // A function-local static, so initialisation runs once and is thread-safe; the error is kept so
  // that every later caller sees it.
  static std::unique_ptr<ZipSkinSource> package = [] {
    auto resource = FindResource(kSkinResourceType, kSkinResourceId);
    if (!resource) {
      openError = "the executable has no skin package resource";
      return std::unique_ptr<ZipSkinSource>();
    }
    // The resource bytes are viewed as chars only; Open copies them.
    return Open({reinterpret_cast<const char*>(resource->data()), resource->size()}, openError);
  }();
  if (!package && error) *error = openError;
  return package.get();
}

void MemorySkinSource::Add(std::string_view path, std::string bytes) {
  // A second Add of the same normalised path replaces the first.
  files_[NormalizeSkinPath(path)] = std::move(bytes);
}

std::optional<std::string> MemorySkinSource::Read(std::string_view path) const {
  auto it = files_.find(NormalizeSkinPath(path));
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

}  // namespace ziduvo::ui
