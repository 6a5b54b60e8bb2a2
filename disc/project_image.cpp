/*
 * Builds file-system images and copies an image stream into a file. Both builders prepare a fresh
 * FileSystemImage with the request's file systems, volume name and media defaults, add content to
 * its root, and return the result image's stream. CopyImageToFile then reads that stream in fixed
 * steps, writes each step to the output descriptor and reports progress after every step.
 */
#include "disc/project_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/mastering/image/file_system_image.h"
#include "platform/mastering/image/fsi_types.h"

namespace ziduvo::disc {
namespace {

using mastering::FileSystemImage;
using mastering::FileSystemImageResult;

void PrepareImage(FileSystemImage& image, const ImageRequest& request) {
  image.SetFileSystemsToCreate(request.fileSystems);
  image.SetVolumeName(request.volumeName);
  image.ChooseImageDefaultsForMediaType(request.mediaType);
}

// If creating the result image fails, that failure is returned before any stream is requested, and
// *stream is left untouched.
HRESULT StreamOf(FileSystemImage& image, std::unique_ptr<mastering::ImageStream>* stream) {
  std::unique_ptr<FileSystemImageResult> result;
  if (HRESULT failure = image.CreateResultImage(&result); failure != 0) return failure;
  return result->ImageStream(stream);
}

// The name a file has on a disc of flat files: its last path component.
std::string LeafName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Reads until `size` bytes are in `buffer` or the stream ends.
HRESULT ReadFully(mastering::ImageStream& image, uint8_t* buffer, size_t size, size_t* done) {
  *done = 0;
  while (*done < size) {
    size_t got = 0;
    // Each read asks only for what is still missing. Bytes it delivered are counted even when it
    // also returns a failure.
    HRESULT result = image.Read(buffer + *done, size - *done, &got);
    *done += got;
    if (result != 0) return result;
    // A successful read of 0 bytes ends the stream, so a short image leaves *done below size with
    // result 0.
    if (got == 0) break;
  }
  return 0;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= size_t(written);
  }
  return true;
}

}  // namespace

std::string DescribeFailure(HRESULT result) { return StatusText(result); }

HRESULT BuildFlatImage(const std::vector<std::string>& files, const ImageRequest& request,
                       std::unique_ptr<mastering::ImageStream>* image, std::string* failedPath) {
  FileSystemImage fsi;
  PrepareImage(fsi, request);
  HRESULT remembered = 0;
  for (const std::string& path : files) {
    mastering::FileSource source;
    HRESULT result = mastering::FileSource::Open(path, &source);
    // Only the leaf name is used, so "a/x.txt" and "b/x.txt" both go into the root as x.txt.
    if (result == 0) result = fsi.Root().AddFile(LeafName(path), source);
    // Later files are still tried after a failure, but only the first failure and its path are
    // kept.
    if (result != 0 && remembered == 0) {
      remembered = result;
      if (failedPath != nullptr) *failedPath = path;
    }
  }
  if (remembered != 0) return remembered;
  return StreamOf(fsi, image);
}

HRESULT BuildFolderImage(const std::string& folder, bool includeFolder, const ImageRequest& request,
                         std::unique_ptr<mastering::ImageStream>* image) {
  FileSystemImage fsi;
  PrepareImage(fsi, request);
  if (HRESULT result = fsi.Root().AddTree(folder, includeFolder); result != 0) return result;
  return StreamOf(fsi, image);
}

int32_t CopyImageToFile(mastering::ImageStream& image, const std::string& outputPath,
                        const ProgressCallback& progress, void* context, std::string* error) {
  constexpr size_t kStep = 65'536;
  auto fail = [error](HRESULT result, std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return result;
  };
  int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(mastering::HresultFromErrno(errno), outputPath + ": " + std::strerror(errno));
  const uint64_t total = image.TotalBytes();
  std::vector<uint8_t> buffer(kStep);
  uint64_t copied = 0;
  int32_t result = 0;
  // An empty image writes nothing and leaves an empty file, so progress is never called with a
  // zero total.
  while (copied < total && result == 0) {
    // The last step is shorter. For example, a 150,000-byte image copies 65,536, then 65,536, then
    // 18,928 bytes.
    size_t chunk = size_t(std::min<uint64_t>(kStep, total - copied));
    size_t got = 0;
    if (HRESULT failure = ReadFully(image, buffer.data(), chunk, &got); failure != 0) {
      result = fail(failure, image.LastError());
      break;
    }
    if (got != chunk) {
      result = fail(mastering::kEFail, "the image ended before its announced size");
      break;
    }
    if (!WriteAll(fd, buffer.data(), chunk)) {
      result = fail(mastering::HresultFromErrno(errno), outputPath + ": " + std::strerror(errno));
      break;
    }
    copied += chunk;
    // Progress is a truncated percentage of the total; with the sizes above it is 43, then 87,
    // then 100. A non-zero return from the callback ends the loop and becomes the result.
    if (progress) result = progress(context, int32_t(copied * 100 / total));
  }
  // Once opened, the descriptor is closed on every path. A close failure replaces only a result of
  // 0.
  if (::close(fd) != 0 && result == 0) {
    result = fail(mastering::HresultFromErrno(errno), outputPath + ": " + std::strerror(errno));
  }
  return result;
}

}  // namespace ziduvo::disc
