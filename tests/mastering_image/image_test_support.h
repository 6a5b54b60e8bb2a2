#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mastering/image/file_system_image.h"
#include "platform/mastering/image_stream.h"
#include "tests/support/scratch_folder.h"

// Scratch folders, trees of files, images written to disk and read back by other programs.
namespace ziduvo::testing {

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Runs a bash command line; returns its exit status. Output goes to `output` when given.
int RunCommand(const std::string& commandLine, std::string* output = nullptr);
std::string Quote(const std::string& text);

// Whether the tests were built with AddressSanitizer (very slow cases are skipped there).
bool UnderSanitizer();

// What a folder holds: relative path -> contents digest ("dir" for folders).
using TreeListing = std::map<std::string, std::string>;
TreeListing ListTree(const std::string& root);
std::string Digest(const std::string& path);

// Lays out `root`'s contents (or `files` flat) with the given file systems and writes the
// image to `imagePath`, zero blocks as holes so that big sparse trees stay cheap.
void WriteImage(mastering::FileSystemImage& image, const std::string& imagePath);
void WriteStreamSparse(mastering::ImageStream& stream, const std::string& imagePath);

// Reads every byte of a stream, `readSize` bytes at a time; returns a digest of them.
std::string StreamDigest(mastering::ImageStream& stream, size_t readSize = 100'000);

// Extracts an image with an independent reader into `folder`; false when the reader fails.
enum class Reader { kSevenZipIso, kSevenZipUdf, kBsdtar, kOsirrox };
bool Extract(Reader reader, const std::string& imagePath, const std::string& folder);
const char* ReaderName(Reader reader);

}  // namespace ziduvo::testing
