/*
 * Keeps the disc project's item list and turns it into images. AddItem stores the per-file
 * callback on the project and sizes folder items through the folder walk, which reports every
 * regular file it finds to that callback. BuildDiscImage lays out a data project's items, or a
 * video project's authored folders, as an image stream for the burn; CreateIsoFile images one
 * folder's contents and copies the stream to a file with progress. Both builders take their file
 * systems from the pages' ISO-type option.
 */
#include "disc/disc_project.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <memory>

#include "disc/project_image.h"
#include "platform/mastering/image/file_system_image.h"
#include "platform/mastering/image/fsi_types.h"
#include "platform/mastering/media_types.h"

namespace ziduvo::disc {

namespace {
uint64_t WalkFolder(const std::string& folder, DiscProject& project, int32_t* stoppedWith);
}  // namespace

// Any value but 1 or 2 selects ISO 9660 plus Joliet, so out-of-range options behave like 0.
uint32_t FileSystemsForIsoType(int32_t isoType) {
  switch (isoType) {
    case kIsoTypeIso9660: return mastering::kFsiIso9660;
    case kIsoTypeUdf: return mastering::kFsiUdf;
    default: return mastering::kFsiIso9660 | mastering::kFsiJoliet;
  }
}

// The callbacks are stored even when the item turns out to be a duplicate, so later folder walks
// use them.
int32_t AddItem(DiscProject& project, const ProjectItem& item, void* context, PerFileCallback perFileCallback) {
  project.perFileCallback = std::move(perFileCallback);
  project.perFileContext = context;
  auto samePath = [&item](const ProjectItem& existing) { return existing.path == item.path; };
  // Exact string comparison: two spellings of one path both get added.
  if (std::any_of(project.items.begin(), project.items.end(), samePath)) return 1;
  ProjectItem added = item;
  int32_t result = 0;
  // A folder's size is the walk's total; the files inside, not the folder, go to the per-file
  // callback.
  if (added.isFolder != 0) {
    added.sizeBytes = FolderSize(added.path, project);
  } else if (project.perFileCallback) {
    result = project.perFileCallback(context, added);
  }
  project.items.push_back(std::move(added));
  return result;
}

int32_t RemoveItem(DiscProject& project, const ProjectItem& item) {
  auto samePath = [&item](const ProjectItem& existing) { return existing.path == item.path; };
  auto found = std::find_if(project.items.begin(), project.items.end(), samePath);
  if (found != project.items.end()) project.items.erase(found);
  return 0;
}

namespace {

// The folders a queued folder lies in, itself included: a link to one of them is not
// followed, as the image builder does not follow it.
struct FolderChain {
  dev_t device;
  ino_t inode;
  // Shared with sibling subfolders' chains, so each queued folder adds one node instead of a copy
  // of its ancestry.
  std::shared_ptr<const FolderChain> up;

  // Walks up to the walk's root; true when the folder is the same device and inode as any link in
  // the chain, e.g. a link back to a parent.
  static bool Holds(const FolderChain* chain, const struct stat& folder) {
    for (; chain != nullptr; chain = chain->up.get()) {
      if (chain->device == folder.st_dev && chain->inode == folder.st_ino) return true;
    }
    return false;
  }
};

}  // namespace

uint64_t FolderSize(const std::string& folder, DiscProject& project) { return WalkFolder(folder, project, nullptr); }

namespace {

// FolderSize; a per-file callback answering kCancelled ends the walk, and `stoppedWith` (when
// given) then says so, so that a count of a huge folder can be stopped.
uint64_t WalkFolder(const std::string& folder, DiscProject& project, int32_t* stoppedWith) {
  struct Pending {
    std::string path;
    std::shared_ptr<const FolderChain> chain;
  };
  struct stat status {};
  // A path that cannot be stat'ed or is not a folder totals 0 and calls no callback.
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return 0;
  uint64_t total = 0;
  std::deque<Pending> queue;
  // The root's chain holds only the root, so a link back to it from inside is skipped.
  queue.push_back({folder, std::make_shared<const FolderChain>(FolderChain{status.st_dev, status.st_ino, nullptr})});
  while (!queue.empty()) {
    Pending current = std::move(queue.front());
    queue.pop_front();
    DIR* listing = ::opendir(current.path.c_str());
    if (listing == nullptr) continue;
    // Avoids a doubled slash when the starting folder already ends in '/'.
    std::string prefix = current.path.back() == '/' ? current.path : current.path + "/";
    while (dirent* entry = ::readdir(listing)) {
      if (entry->d_name[0] == '.') continue;
      // Links are followed, to folders too; links that lead nowhere count nothing.
      if (::fstatat(::dirfd(listing), entry->d_name, &status, 0) != 0) continue;
      std::string path = prefix + entry->d_name;
      if (S_ISDIR(status.st_mode)) {
        // Only ancestors count as loops; one folder reached through two separate branches is
        // counted both times.
        if (FolderChain::Holds(current.chain.get(), status)) continue;
        queue.push_back({std::move(path), std::make_shared<const FolderChain>(
                                              FolderChain{status.st_dev, status.st_ino, current.chain})});
      } else if (S_ISREG(status.st_mode)) {
        // Flags 0 make fstatat follow links, so a link's size is its target's.
        total += uint64_t(status.st_size);
        if (project.perFileCallback &&
            project.perFileCallback(project.perFileContext, {0, uint64_t(status.st_size), path}) == kCancelled) {
          ::closedir(listing);
          if (stoppedWith) *stoppedWith = kCancelled;
          return total;
        }
      }
    }
    ::closedir(listing);
  }
  return total;
}

}  // namespace

HRESULT BuildDiscImage(const DiscProject& project, int32_t isoType, const std::string& volumeName, mastering::MediaType mediaType,
                       std::unique_ptr<mastering::ImageStream>* image) {
  image->reset();
  const uint32_t fileSystems = FileSystemsForIsoType(isoType);
  mastering::FileSystemImage fsi;
  fsi.SetFileSystemsToCreate(fileSystems);
  // The requested file systems are set again after the generic disk defaults, and the drive's
  // media type is applied last, so its defaults come after both.
  fsi.ChooseImageDefaultsForMediaType(mastering::MediaType::kDisk);
  fsi.SetFileSystemsToCreate(fileSystems);
  fsi.SetVolumeName(volumeName);
  fsi.ChooseImageDefaultsForMediaType(mediaType);

  HRESULT remembered = 0;
  // Keeps only the first failure, so the remaining items are still added and the caller hears of
  // the earliest.
  auto remember = [&remembered](HRESULT result) {
    if (result != 0 && remembered == 0) remembered = result;
  };
  if (project.kind == kDataProject) {
    for (const ProjectItem& item : project.items) {
      // A folder the user added goes on the disc as a folder of the root, with its contents.
      if (item.isFolder == 1) {
        // true puts the folder itself under the root; CreateIsoFile passes false to add only the
        // contents.
        remember(fsi.Root().AddTree(item.path, true));
        continue;
      }
      mastering::FileSource source;
      HRESULT result = mastering::FileSource::Open(item.path, &source);
      // With no '/' find_last_of gives npos, npos + 1 wraps to 0, and the whole path becomes the
      // name.
      if (result == 0) result = fsi.Root().AddFile(item.path.substr(item.path.find_last_of('/') + 1), source);
      remember(result);
    }
  } else {
    // An authored folder that cannot be read whole would make a disc that does not play.
    for (const ProjectItem& item : project.authoredItems) {
      if (item.isFolder == 1) remember(fsi.Root().AddTree(item.path, true));
    }
  }
  std::unique_ptr<mastering::FileSystemImageResult> result;
  // Layout runs even after an item failed, and its own failure is returned before the remembered
  // one.
  if (HRESULT failure = fsi.CreateResultImage(&result); failure != 0) return failure;
  if (remembered != 0) return remembered;
  return result->ImageStream(image);
}

int32_t CreateIsoFile(void* progressContext, const std::string& sourceFolder, int32_t isoType,
                      const std::string& outputPath, const ProgressCallback& progress,
                      std::vector<mastering::SkippedSource>* skipped) {
  const uint32_t fileSystems = FileSystemsForIsoType(isoType);
  mastering::FileSystemImage fsi;
  fsi.SetFileSystemsToCreate(fileSystems);
  fsi.ChooseImageDefaultsForMediaType(mastering::MediaType::kDisk);
  fsi.SetFileSystemsToCreate(fileSystems);
  fsi.SetVolumeName("CreateIso");
  fsi.ChooseImageDefaultsForMediaType(mastering::MediaType::kDisk);
  // Unlike BuildDiscImage, a failing tree stops here at once; entries left out are listed instead.
  if (HRESULT failure = fsi.Root().AddTree(sourceFolder, false, skipped); failure != 0) return failure;
  std::unique_ptr<mastering::FileSystemImageResult> result;
  if (HRESULT failure = fsi.CreateResultImage(&result); failure != 0) return failure;
  fsi.SetFreeMediaBlocks(52'428'800);  // 100 GiB; set after the result, so it limits nothing
  std::unique_ptr<mastering::ImageStream> stream;
  if (HRESULT failure = result->ImageStream(&stream); failure != 0) return failure;
  return CopyImageToFile(*stream, outputPath, progress, progressContext);
}

std::string DefaultVolumeLabel() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char label[32];
  std::strftime(label, sizeof label, "%Y%m%d%H%M%S", &local);
  return label;
}

}  // namespace ziduvo::disc
