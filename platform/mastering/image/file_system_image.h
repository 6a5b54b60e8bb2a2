#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "base/status.h"
#include "platform/mastering/image/file_system_image_result.h"
#include "platform/mastering/image/fsi_directory_item.h"
#include "platform/mastering/image/fsi_types.h"
#include "platform/mastering/media_types.h"

namespace ziduvo::mastering {

// A file-system image being composed: which file systems, the volume name, the tree under
// Root(). CreateResultImage lays it out once; the bytes are produced later, by the result's
// stream. One file's bytes are shared by every file system of the image.
//
// Usage:
//   FileSystemImage image;
//   image.SetFileSystemsToCreate(kFsiIso9660 | kFsiJoliet);
//   image.SetVolumeName("Music");
//   image.Root().AddTree("/home/me/Music", false);
//   std::unique_ptr<FileSystemImageResult> result;
//   if (image.CreateResultImage(&result) == 0) result->ImageStream(&stream);
class FileSystemImage {
 public:
  FileSystemImage();
  ~FileSystemImage();

  // Any combination of FsiFileSystems; 0 makes CreateResultImage fail with kFsiNoOutput.
  // Joliet is written with ISO 9660, whose primary descriptor readers start from.
  HRESULT SetFileSystemsToCreate(uint32_t fileSystems);
  uint32_t FileSystemsToCreate() const { return fileSystems_; }

  // Defaults for a physical media type (MediaType::kCdR, ...): the free blocks become the media's
  // nominal size (unlimited for kDisk and unknown types) and DVD, HD DVD and Blu-ray types add
  // UDF to the chosen file systems, as DVD players and those media expect. Always 0.
  HRESULT ChooseImageDefaultsForMediaType(MediaType mediaType);

  // The name as given; each file system stores what its rules allow (ISO 9660: 32
  // d-characters, Joliet: 16 UCS-2 characters, UDF: 30 and 126 characters).
  HRESULT SetVolumeName(const std::string& name);
  const std::string& VolumeName() const { return volumeName_; }

  // Blocks the image may fill; 0 means no limit.
  HRESULT SetFreeMediaBlocks(uint32_t blocks);
  uint32_t FreeMediaBlocks() const { return freeMediaBlocks_; }

  FsiDirectoryItem& Root() { return *root_; }

  // Lays out the image. 0; kFsiNoOutput; kFsiImageTooBig when over FreeMediaBlocks or, with
  // UDF, for a file of more than 234 GiB (what one UDF file entry can describe). The result
  // reads the tree under Root() rather than copying it, so from here on the tree is
  // read-only (additions return kFsiReadOnly).
  HRESULT CreateResultImage(std::unique_ptr<FileSystemImageResult>* result);

 private:
  uint32_t fileSystems_ = kFsiIso9660 | kFsiJoliet;
  uint32_t freeMediaBlocks_ = 0;
  std::string volumeName_;
  std::shared_ptr<FsiDirectoryItem> root_;  // shared with the results made from it
};

}  // namespace ziduvo::mastering
