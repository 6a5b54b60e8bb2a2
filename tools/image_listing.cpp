/*
 * Lists an ISO image once with the archive tool into a file inside a fresh job folder, then parses
 * that file level by level on each request. RunImageListing drains the tool's output straight into
 * the file and keeps the folder only on success. ListImageLevel runs it when no listing is held,
 * then reads the file through ReadListing and ParseListing. Entry lines between the first two
 * separator lines are cut at fixed columns, and only names lying directly in the requested level
 * are kept.
 */
#include "tools/image_listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/process/run.h"
#include "tools/job_folder.h"
#include "tools/tool_output.h"
#include "tools/tool_paths.h"

namespace ziduvo::tools {

namespace {

// The dashed line printed above and below the entries; it is matched anywhere within a line.
constexpr std::string_view kSeparator =
    "------------------- ----- ------------ ------------  ------------------------";
constexpr const char* kListingName = "extractiso.tmp";

// Fixed columns of an entry line.
constexpr size_t kStampEnd = 19;
// Matching the separator: the date fills columns 0 to 18, the attributes start at 20 with 'D' for
// a folder, the right-aligned sizes are read from 26 and 39, and the name starts at 53.
constexpr size_t kAttributes = 20;
constexpr size_t kSize = 26;
constexpr size_t kPackedSize = 39;
constexpr size_t kName = 53;

// Decimal digits from `pos` after leading blanks; 0 when there are none or the line is shorter.
int64_t ReadSize(std::string_view line, size_t pos) {
  while (pos < line.size() && line[pos] == ' ') ++pos;
  // A field of blanks, or a line ending inside the blanks, gives 0.
  int64_t value = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') value = value * 10 + (line[pos++] - '0');
  return value;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The compare folds ASCII letters only; other bytes must match exactly.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

// "/" (or "" or "\") for the top level, otherwise the level with '/' separators and a '/' at its end.
std::string NormalInnerPath(std::string_view innerPath) {
  std::string path(innerPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  // "" and "\" give "/", "VIDEO_TS" gives "VIDEO_TS/", and "A\B" gives "A/B/".
  if (path.empty() || path == "/") return "/";
  if (path.back() != '/') path += '/';
  return path;
}

// The name below `level` when `fullName` lies directly in it, else nothing.
std::optional<std::string_view> NameInLevel(std::string_view fullName, std::string_view level) {
  // At the top level the full name is taken whole. Below it, the level prefix must match in any
  // ASCII letter case and is cut off, so "video_ts/VTS_01_0.VOB" is found under "VIDEO_TS/".
  if (level != "/") {
    if (!StartsWithIgnoringCase(fullName, level)) return std::nullopt;
    fullName.remove_prefix(level.size());
  }
  // A rest still holding '/' lies deeper, and an empty rest names the level itself; both are
  // skipped.
  if (fullName.empty() || fullName.find('/') != std::string_view::npos) return std::nullopt;
  return fullName;
}

// The archive tool's own words when the listing failed.
std::string ListingFailure(const std::string& listingFile) {
  std::ifstream in(listingFile, std::ios::binary);
  ArchiveComplaint complaint;
  for (std::string line; std::getline(in, line);) {
    // The file is read in binary, so a CRLF line end leaves a '\r' to drop.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    complaint.Add(line);
  }
  return complaint.Text();
}

}  // namespace

ImageListing::ImageListing(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

ImageListing::~ImageListing() { Reset(); }

void ImageListing::Reset() {
  if (!folder_.empty()) RemoveJobFolder(folder_);
  folder_.clear();
  listingFile_.clear();
}

bool ImageListing::RunImageListing(const std::string& archiveTool, const std::string& imagePath,
                                   std::string* error, const CancelCheck& cancelled) {
  // Reset comes first, so after a failure listingDone() is false and the next request lists again.
  Reset();
  // Until Release, the JobFolder removes its folder when it goes, so each early return below also
  // deletes the half-made folder and file.
  std::unique_ptr<JobFolder> folder = JobFolder::Create(dataFolder_, "extractiso-", error);
  if (!folder) return false;
  std::string listingFile = folder->path() + kListingName;
  // O_EXCL fails rather than reuse an existing file, and 0600 limits the file to its owner.
  int sink = ::open(listingFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (sink < 0) {
    *error = "cannot create " + listingFile + ": " + std::strerror(errno);
    return false;
  }
  // The pipe buffer is made once and reused by later runs.
  if (!buffer_.data) buffer_ = process::PipeBuffer::Make();
  auto onIdle = [&cancelled] { return cancelled && cancelled() ? process::Verdict::kCancel : process::Verdict::kGoOn; };
  process::RunResult run = process::RunAndDrain({archiveTool, "l", "--", imagePath}, buffer_, sink, onIdle, {});
  // The sink is closed before any check, so each return path releases it; a failed close counts as
  // a write failure below.
  bool closed = ::close(sink) == 0;
  if (!run.started) {
    *error = DescribeStartFailure("archive tool", archiveTool, run.error);
    return false;
  }
  // A stop by the cancel check fails with "cancelled"; RunListing tells it apart by asking the
  // check again.
  if (run.stopped) {
    *error = "cancelled";
    return false;
  }
  if (!run.error.empty() || !closed) {
    *error = "cannot write " + listingFile + ": " + (run.error.empty() ? std::strerror(errno) : run.error);
    return false;
  }
  if (!run.Succeeded()) {
    std::string words = ListingFailure(listingFile);
    if (words.empty()) words = "the archive tool could not list it";
    *error = words.find(imagePath) != std::string::npos ? words : imagePath + ": " + words;
    return false;
  }
  // Only now does the folder leave JobFolder's care; from here Reset or the destructor removes it.
  folder_ = folder->Release();
  listingFile_ = folder_ + kListingName;
  return true;
}

int ImageListing::ListImageLevel(const std::string& archiveTool, std::string_view innerPath,
                                 const std::string& imagePath, ImageEntries* entries, std::string* error,
                                 const CancelCheck& cancelled) {
  // The tool runs only when no listing is held, so each level of one image reuses the same file
  // until Reset.
  if (!listingDone() && !RunImageListing(archiveTool, imagePath, error, cancelled)) return -1;
  if (!ReadListing(listingFile_, innerPath, entries)) {
    *error = "cannot read the listing " + listingFile_;
    return -1;
  }
  return 0;
}

bool ReadListing(const std::string& listingFile, std::string_view innerPath, ImageEntries* entries) {
  if (listingFile.empty()) return false;
  std::ifstream listing(listingFile, std::ios::binary);
  if (!listing) return false;
  ParseListing(listing, innerPath, entries);
  return true;
}

void ParseListing(std::istream& listing, std::string_view innerPath, ImageEntries* entries) {
  const std::string level = NormalInnerPath(innerPath);
  bool inEntries = false;
  std::string line;
  while (std::getline(listing, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(kSeparator) != std::string::npos) {
      // The second separator ends the entries; nothing after it is read.
      if (inEntries) return;
      inEntries = true;
      continue;
    }
    // A line no longer than column 53 holds no name and is skipped, which also keeps the
    // fixed-column reads below inside the line.
    if (!inEntries || line.size() <= kName) continue;
    std::optional<std::string_view> name = NameInLevel(std::string_view(line).substr(kName), level);
    if (!name) continue;
    ImageEntry entry;
    entry.isDirectory = line[kAttributes] == 'D' ? 1 : 0;
    entry.size = ReadSize(line, kSize);
    entry.packedSize = ReadSize(line, kPackedSize);
    entry.dateTime = line.substr(0, kStampEnd);
    // The name is cut to kEntryNameCharacters only after matching, so the level test sees the full
    // path.
    entry.name = EntryName(*name);
    entries->push_back(std::move(entry));
  }
}

}  // namespace ziduvo::tools
