#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/status.h"
#include "disc/disc_project.h"
#include "platform/mastering/image_stream.h"

// The building blocks of the disc project's image builders, for callers that choose the file
// systems and volume name themselves (ziduvo-cli).
namespace ziduvo::disc {

struct ImageRequest {
  uint32_t fileSystems = 0;  // FsiFileSystems bits
  std::string volumeName;
  mastering::MediaType mediaType = mastering::MediaType::kDisk;  // no size limit, no file systems added
};

// Files flat in the root under their file names. Every file is tried; the first failure is
// returned (and no image) when any could not be added, with its path in `failedPath`.
HRESULT BuildFlatImage(const std::vector<std::string>& files, const ImageRequest& request,
                       std::unique_ptr<mastering::ImageStream>* image, std::string* failedPath = nullptr);

// A failure of the builders in words ("a name occurs twice in one folder", ...).
std::string DescribeFailure(HRESULT result);

// The contents of `folder`, or with `includeFolder` the folder itself, as the root.
HRESULT BuildFolderImage(const std::string& folder, bool includeFolder, const ImageRequest& request,
                         std::unique_ptr<mastering::ImageStream>* image);

// Copies `image` into `outputPath` (created or overwritten) in 65,536-byte steps: one progress
// call and one flush to the file per step. 0, an HRESULT, or the callback's non-zero value;
// a stopped or failed copy leaves the partly written file. `error`, if given, receives the
// reason in words.
int32_t CopyImageToFile(mastering::ImageStream& image, const std::string& outputPath,
                        const ProgressCallback& progress, void* context,
                        std::string* error = nullptr);

}  // namespace ziduvo::disc
