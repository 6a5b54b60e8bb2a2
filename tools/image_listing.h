#pragma once
#include <functional>
#include <istream>
#include <string>
#include <string_view>

#include "platform/process/pipe_buffer.h"
#include "tools/image_entry.h"

// Browsing an ISO image level by level. The archive tool lists the whole image once into a
// listing file; every expand of a level re-reads that file. Inner paths name a level with the
// separator the tool prints: "/" for the top, "VIDEO_TS/" or "A/B/" below it ('\' is accepted
// and read as '/').
namespace ziduvo::tools {

// The listing of the currently loaded image. The listing file lives in a folder of its own,
// made for each listing run and removed when the next run succeeds, on Reset() and at the end,
// so a failed or half-written listing is never mistaken for the image's.
class ImageListing {
 public:
  // The listing folders are made inside `dataFolder` (created when missing).
  explicit ImageListing(std::string dataFolder);
  ~ImageListing();
  ImageListing(const ImageListing&) = delete;
  ImageListing& operator=(const ImageListing&) = delete;

  // Forgets the listing: the next ListImageLevel lists its image again. Called whenever
  // another image or folder is loaded.
  void Reset();

  bool listingDone() const { return !listingFile_.empty(); }
  // "…/extractiso.tmp" of the current listing; empty until a listing run succeeded.
  const std::string& listingFile() const { return listingFile_; }

  // Asked while the tool is quiet; true stops the listing run, which then fails.
  using CancelCheck = std::function<bool()>;

  // Runs the archive tool's listing of `imagePath` into a fresh listing file. On failure the
  // previous listing is gone too and `error` says why.
  bool RunImageListing(const std::string& archiveTool, const std::string& imagePath, std::string* error,
                       const CancelCheck& cancelled = {});

  // Lists the image once per loaded image, then appends the entries of `innerPath`.
  // 0, or -1 with `error` set when the image could not be listed.
  int ListImageLevel(const std::string& archiveTool, std::string_view innerPath,
                     const std::string& imagePath, ImageEntries* entries, std::string* error,
                     const CancelCheck& cancelled = {});

 private:
  std::string dataFolder_;
  std::string folder_;       // this listing's own folder
  std::string listingFile_;
  process::PipeBuffer buffer_;
};

// Appends the entries of one level from the listing file; false when it cannot be opened.
bool ReadListing(const std::string& listingFile, std::string_view innerPath, ImageEntries* entries);

// The same from a stream holding the tool's listing output. Lines before the first separator
// line and from the second one on are not entries; a listing without separators has none.
void ParseListing(std::istream& listing, std::string_view innerPath, ImageEntries* entries);

}  // namespace ziduvo::tools
