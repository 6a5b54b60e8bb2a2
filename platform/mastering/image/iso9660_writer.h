#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mastering/image/image_layout.h"
#include "platform/mastering/image/image_section.h"

namespace ziduvo::mastering {

// An ISO 9660 directory hierarchy: the primary volume descriptor with ISO 9660 names, or the
// Joliet supplementary descriptor with UCS-2 names. Each writes its own path tables and
// directories; file records point at the shared file extents. Trees deeper than eight levels
// are written as they are (readers follow them) rather than dropping files.
class IsoTreeWriter : public ImageWriter {
 public:
  enum class Names { kIso9660, kJoliet };
  IsoTreeWriter(const ImageContext& context, Names names);

  void ReserveDescriptors(BlockCursor& cursor) override;
  void ReserveMetadata(BlockCursor& cursor) override;
  void AddSections(std::vector<ImageSection>* sections) const override;
  void Generate(uint32_t kind, uint32_t index, std::vector<uint8_t>* out) const override;
  size_t SectionCount() const override { return 3 + pathOrder_.size(); }

 private:
  enum Kind : uint32_t { kDescriptor, kPathTableL, kPathTableM, kDirectory };
  struct Entry {
    std::string identifier;  // as recorded
    std::u16string sortKey;
    uint32_t index;          // of the directory or file
    bool isDirectory;
  };

  std::vector<Entry> SortedEntries(uint32_t directory) const;
  void MakeDirectory(uint32_t directory, const std::vector<Entry>& entries, std::vector<uint8_t>* out) const;
  void MakePathTable(bool bigEndian, std::vector<uint8_t>* out) const;
  void MakeVolumeDescriptor(std::vector<uint8_t>* out) const;

  const ImageContext& context_;
  bool joliet_;
  uint64_t descriptorBlock_ = 0;
  uint64_t pathTableL_ = 0;
  uint64_t pathTableM_ = 0;
  uint32_t pathTableBytes_ = 0;
  std::vector<uint32_t> pathOrder_;  // directories in path-table order
  std::vector<uint32_t> number_;     // directory -> its path-table number
  std::vector<uint32_t> extent_;     // directory -> first block
  std::vector<uint32_t> size_;       // directory -> bytes, whole blocks
  std::vector<std::string> pathIdentifier_;  // directory -> identifier in the path table
};

// The volume descriptor set terminator after the ISO 9660 and Joliet descriptors.
class IsoTerminatorWriter : public ImageWriter {
 public:
  void ReserveDescriptors(BlockCursor& cursor) override { block_ = cursor.Take(1); }
  void AddSections(std::vector<ImageSection>* sections) const override;
  void Generate(uint32_t kind, uint32_t index, std::vector<uint8_t>* out) const override;
  size_t SectionCount() const override { return 1; }

 private:
  uint64_t block_ = 0;
};

}  // namespace ziduvo::mastering
