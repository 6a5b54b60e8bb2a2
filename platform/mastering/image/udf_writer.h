#pragma once
#include <cstdint>
#include <vector>

#include "platform/mastering/image/image_layout.h"
#include "platform/mastering/image/image_section.h"

namespace ziduvo::mastering {

// UDF 1.02 over the shared layout: the volume recognition sequence after the ISO 9660
// descriptors, main and reserve volume descriptor sequences, the integrity descriptor, the
// anchor at block 256 and again at the last block. One read-only partition runs from block
// 257 to the end of the file data; it opens with the file set descriptor and its terminator,
// and holds for each folder its file entry and identifiers, then one file entry per file
// pointing at the shared extent.
class UdfWriter : public ImageWriter {
 public:
  explicit UdfWriter(const ImageContext& context);

  void ReserveDescriptors(BlockCursor& cursor) override;
  void ReserveMetadata(BlockCursor& cursor) override;
  void ReserveTail(BlockCursor& cursor) override;
  void AddSections(std::vector<ImageSection>* sections) const override;
  void Generate(uint32_t kind, uint32_t index, std::vector<uint8_t>* out) const override;
  size_t SectionCount() const override;

 private:
  enum Kind : uint32_t {
    kRecognition, kMainSequence, kReserveSequence, kIntegrity, kAnchor, kFileSet, kClosingAnchor,
    kDirectoryEntry, kDirectoryData, kFileEntries,
  };
  static constexpr uint32_t kEntriesPerSection = 64;
  struct Extent {
    uint64_t bytes;
    uint64_t block;  // absolute
  };

  uint32_t Relative(uint64_t block) const { return uint32_t(block - partitionStart_); }
  uint64_t DirectoryUniqueId(uint32_t directory) const;
  uint64_t FileUniqueId(uint32_t file) const;
  uint32_t DirectoryLinks(uint32_t directory) const;
  uint64_t FileEntryBlock(uint32_t file) const { return firstFileEntry_ + file; }

  void MakeRecognitionSequence(std::vector<uint8_t>* out) const;
  void MakeVolumeSequence(uint64_t first, std::vector<uint8_t>* out) const;
  void MakeIntegrity(std::vector<uint8_t>* out) const;
  void MakeAnchor(uint64_t block, std::vector<uint8_t>* out) const;
  void MakeFileSet(std::vector<uint8_t>* out) const;
  void MakeEntry(uint64_t block, bool isDirectory, uint64_t bytes, const std::vector<Extent>& extents,
                 const timespec& modified, uint64_t uniqueId, uint32_t links, std::vector<uint8_t>* out) const;
  void MakeDirectoryEntry(uint32_t directory, std::vector<uint8_t>* out) const;
  void MakeDirectoryData(uint32_t directory, std::vector<uint8_t>* out) const;
  void MakeFileEntry(uint32_t file, std::vector<uint8_t>* out) const;

  const ImageContext& context_;
  uint64_t recognition_ = 0;
  uint64_t mainSequence_ = 0;
  uint64_t reserveSequence_ = 0;
  uint64_t integrity_ = 0;
  uint64_t anchor_ = 0;
  uint64_t partitionStart_ = 0;
  uint64_t partitionBlocks_ = 0;
  uint64_t closingAnchor_ = 0;
  uint64_t fileSet_ = 0;
  std::vector<uint64_t> directoryEntry_;
  std::vector<uint64_t> directoryData_;
  std::vector<uint64_t> directoryBytes_;
  uint64_t firstFileEntry_ = 0;  // files' entries are consecutive, in file order
};

}  // namespace ziduvo::mastering
