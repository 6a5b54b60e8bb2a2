/*
 * Holds the settings and tree of an image being composed and lays it out on request.
 * CreateResultImage checks the settings, freezes the tree, builds an ImageLayout over it and hands
 * that to a FileSystemImageResult.
 */
#include "platform/mastering/image/file_system_image.h"

#include "platform/mastering/image/image_layout.h"
#include "platform/mastering/media_types.h"

namespace ziduvo::mastering {
namespace {

// A UDF file entry holds its extents in one block: 234 extents of just under 1 GiB.
constexpr uint64_t kMaxUdfFileBytes = 234ull * 0x3FFFF800;

// Depth-first over every file at and below the folder, stopping at the first one larger than the
// limit.
bool HasFileOver(const FsiDirectoryItem& folder, uint64_t limit) {
  for (const auto& file : folder.Files()) {
    if (file.size > limit) return true;
  }
  for (const auto& sub : folder.Directories()) {
    if (HasFileOver(*sub, limit)) return true;
  }
  return false;
}

}  // namespace

FileSystemImage::FileSystemImage() : root_(std::make_shared<FsiDirectoryItem>("")) {}
FileSystemImage::~FileSystemImage() = default;

HRESULT FileSystemImage::SetFileSystemsToCreate(uint32_t fileSystems) {
  // Unknown bits, such as 8, are refused; 0 is accepted and fails only later, in
  // CreateResultImage.
  if ((fileSystems & ~kFsiAllFileSystems) != 0) return kFsiInvalidParam;
  fileSystems_ = fileSystems;
  return 0;
}

HRESULT FileSystemImage::ChooseImageDefaultsForMediaType(MediaType mediaType) {
  // Only adds UDF; a file system chosen earlier is never removed.
  if (media::IsDvdOrLarger(mediaType)) fileSystems_ |= kFsiUdf;
  freeMediaBlocks_ = mediaType == MediaType::kDisk ? 0 : media::NominalSectors(mediaType);
  return 0;
}

HRESULT FileSystemImage::SetVolumeName(const std::string& name) {
  volumeName_ = name;
  return 0;
}

HRESULT FileSystemImage::SetFreeMediaBlocks(uint32_t blocks) {
  freeMediaBlocks_ = blocks;
  return 0;
}

HRESULT FileSystemImage::CreateResultImage(std::unique_ptr<FileSystemImageResult>* result) {
  result->reset();
  if (fileSystems_ == 0) return kFsiNoOutput;
  if ((fileSystems_ & kFsiUdf) && HasFileOver(*root_, kMaxUdfFileBytes)) return kFsiImageTooBig;
  // Freezing comes before the size check, so the tree is read-only from here whatever this call
  // returns. The block total is known only once the layout is built.
  root_->Freeze();
  auto layout = std::make_shared<const ImageLayout>(root_, fileSystems_, volumeName_);
  if (freeMediaBlocks_ != 0 && layout->TotalBlocks() > freeMediaBlocks_) return kFsiImageTooBig;
  *result = std::make_unique<FileSystemImageResult>(std::move(layout));
  return 0;
}

}  // namespace ziduvo::mastering
