#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/status.h"
#include "disc/recorders.h"
#include "platform/mastering/image/fsi_directory_item.h"
#include "platform/mastering/image_stream.h"

// The disc project: what the main window collects for a disc, and the two image builders over
// it. Items and the project are plain records shared by the pages, the count window, the burn
// worker and the video stages.
namespace ziduvo::disc {

struct ProjectItem {
  int32_t isFolder = 0;    // 1 folder, 0 file
  uint64_t sizeBytes = 0;  // the file's size, or the total of all files below the folder
  std::string path;        // full local path, UTF-8
};

inline constexpr uint8_t kVideoProject = 0;
inline constexpr uint8_t kDataProject = 1;

// Progress in percent; 0 to go on, anything else stops the operation with that value.
using ProgressCallback = std::function<int32_t(void* context, int32_t percent)>;
// Called for every file a project learns about; the count window counts with it.
using PerFileCallback = std::function<int32_t(void* context, const ProjectItem& item)>;

struct DiscProject {
  uint8_t kind = kDataProject;  // kDataProject: items are files; kVideoProject: videos to author
  MediaClasses mediaClasses;    // cd, dvd, dvdDualLayer, hdDvd, bluRay (QuerySupportedMedia)
  void* progressContext = nullptr;
  ProgressCallback progressCallback;
  std::vector<ProjectItem> items;          // the compilation, in the order added
  std::vector<ProjectItem> authoredItems;  // authored DVD folders (isFolder = 1) to burn
  PerFileCallback perFileCallback;
  void* perFileContext = nullptr;
  int32_t basePercent = 100;
  int32_t percentPerItem = 100;
  uint64_t totalDuration = 0;  // seconds, summed by transcoding
  std::string workFolder;
  std::string frameSize;
  std::vector<std::string> convertedFiles;
};

// The volume label a new disc gets: the local time as YYYYMMDDhhmmss.
std::string DefaultVolumeLabel();

// ISO-type option of the pages: 0 ISO 9660 + Joliet, 1 ISO 9660, 2 UDF; others as 0.
inline constexpr int32_t kIsoTypeJoliet = 0;
inline constexpr int32_t kIsoTypeIso9660 = 1;
inline constexpr int32_t kIsoTypeUdf = 2;
// The FsiFileSystems bits an option value requests.
uint32_t FileSystemsForIsoType(int32_t isoType);

// Sets the per-file callback and context, then adds a copy of `item` unless an item with the
// same path (exact comparison) is there: returns 1 then. A folder gets its size from
// FolderSize and returns 0, or kCancelled when the callback answered so and the walk stopped
// there (the folder is then added with the size counted so far); a file returns what the
// per-file callback returned (the item is added either way).
int32_t AddItem(DiscProject& project, const ProjectItem& item, void* context,
                PerFileCallback perFileCallback);

// Removes the first item with the given item's path; always 0.
int32_t RemoveItem(DiscProject& project, const ProjectItem& item);

// Total size of the files below `folder`, breadth-first; names starting with '.' are skipped,
// folders that cannot be listed are dropped. Symbolic links are followed, to folders too,
// except to a folder the link lies in (a loop): the files counted are the files an image of
// the folder holds. Calls the per-file callback for every file; an answer of kCancelled ends
// the walk with the total so far.
uint64_t FolderSize(const std::string& folder, DiscProject& project);

// The image stream to burn. A data project puts its file items flat in the root under their
// file names and each folder item (isFolder = 1) as a folder of the root with its contents; a
// video project adds each authored folder (isFolder = 1) as a folder of the root.
// `mediaType` is the physical media type of the disc in the drive (MediaType::kDvdPlusR, ...):
// DVD and Blu-ray types add UDF, and the image must fit the media's nominal size. Returns 0
// with `*image` set, the HRESULT of the first item that could not be added (unreadable file,
// a name already in the root, a file item that names a folder) after still adding the others,
// or the failure of laying out the image; `*image` stays empty on failure.
HRESULT BuildDiscImage(const DiscProject& project, int32_t isoType, const std::string& volumeName,
                       mastering::MediaType mediaType, std::unique_ptr<mastering::ImageStream>* image);

// Images the contents of `sourceFolder` (the folder itself not included) with the volume name
// "CreateIso" into `outputPath`, in 65,536-byte steps with one progress call per step. 0, an
// HRESULT, or the non-zero value the callback returned (the copy stops after that step and
// the partly written file stays). Entries of the folder left out (pipes, sockets, devices,
// links that lead nowhere) are listed in `skipped` when given.
int32_t CreateIsoFile(void* progressContext, const std::string& sourceFolder, int32_t isoType,
                      const std::string& outputPath, const ProgressCallback& progress,
                      std::vector<mastering::SkippedSource>* skipped = nullptr);

}  // namespace ziduvo::disc
