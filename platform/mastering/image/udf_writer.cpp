/*
 * Lays out and encodes a UDF file system inside an image shared with other writers. The three
 * Reserve calls, in order, take blocks from a shared cursor and record where each structure lives.
 * AddSections then lists those blocks as sections tagged with a Kind and an index, and Generate
 * builds one section's bytes on demand from the recorded positions and the tree. Volume structures
 * are addressed by absolute block, and everything inside the partition by its distance from
 * partitionStart_. Unique ids go to the root (0), then to the other directories from 16, then to
 * the files after the last directory.
 */
#include "platform/mastering/image/udf_writer.h"

#include <cstring>

#include "platform/mastering/image/byte_order.h"
#include "platform/mastering/image/file_names.h"
#include "platform/mastering/image/fsi_types.h"
#include "platform/mastering/image/image_time.h"
#include "platform/mastering/image/udf_descriptors.h"

namespace ziduvo::mastering {
namespace {

using bytes::Put16LE;
using bytes::Put32LE;
using bytes::Put64LE;

constexpr uint64_t kSequenceBlocks = 16;  // the least a descriptor sequence extent may span
constexpr uint64_t kAnchorBlock = 256;
// A short allocation descriptor holds 30 bits of length; extents but the last are whole blocks.
constexpr uint64_t kMaxShortAdBytes = 0x3FFFF800;
// Allocation descriptors start at this byte of a file entry, after its fixed fields.
constexpr size_t kEntryHeader = 176;
constexpr uint8_t kFidDirectory = 0x02;
constexpr uint8_t kFidParent = 0x08;
// r-x for everyone on folders, r-- on files: the media is read-only.
constexpr uint32_t kFolderPermissions = 0x14A5;
constexpr uint32_t kFilePermissions = 0x1084;

// A file identifier is 38 fixed bytes plus the name, padded to a multiple of 4. An 11-byte name
// takes 52 bytes; the nameless parent entry takes 40.
size_t FidBytes(size_t nameBytes) { return (38 + nameBytes + 3) / 4 * 4; }

}  // namespace

UdfWriter::UdfWriter(const ImageContext& context) : context_(context) {}

// Directory 1 gets 16, so ids 1 to 15 are never given out.
uint64_t UdfWriter::DirectoryUniqueId(uint32_t directory) const { return directory == 0 ? 0 : 15 + directory; }
// Files follow the directories without a gap: with 5 directories the last one gets 19 and file 0
// gets 20.
uint64_t UdfWriter::FileUniqueId(uint32_t file) const { return 16 + (context_.tree.Directories().size() - 1) + file; }

// The folder's own entry counts once, plus the parent identifier inside each subfolder.
uint32_t UdfWriter::DirectoryLinks(uint32_t directory) const {
  return 1 + context_.tree.Directories()[directory].directoryCount;
}

// The order of the Take calls fixes where each structure lands: recognition first, then the
// sequences and integrity extent from block 32, then the anchor at block 256 and the partition
// right after it.
void UdfWriter::ReserveDescriptors(BlockCursor& cursor) {
  recognition_ = cursor.Take(3);
  cursor.SkipTo(32);
  // Each sequence gets 16 blocks, though MakeVolumeSequence fills only 6.
  mainSequence_ = cursor.Take(kSequenceBlocks);
  reserveSequence_ = cursor.Take(kSequenceBlocks);
  integrity_ = cursor.Take(2);
  cursor.SkipTo(kAnchorBlock);
  anchor_ = cursor.Take(1);
  partitionStart_ = cursor.Next();
  // Readers with simple UDF code look for the file set at the partition's first block, where
  // the logical volume descriptor points; it goes there with its terminator.
  fileSet_ = cursor.Take(2);
}

void UdfWriter::ReserveMetadata(BlockCursor& cursor) {
  const ImageTree& tree = context_.tree;
  size_t count = tree.Directories().size();
  directoryEntry_.assign(count, 0);
  directoryData_.assign(count, 0);
  directoryBytes_.assign(count, 0);
  for (uint32_t directory = 0; directory < count; ++directory) {
    // Each folder's data starts with the nameless parent identifier, then holds one identifier per
    // child. These sizes must match what MakeDirectoryData writes from the same names. Example:
    // names of 9 and 11 CS0 bytes give 40 + 48 + 52 = 140 bytes.
    uint64_t bytes = FidBytes(0);
    for (const std::u16string& name : tree.UdfNames(directory)) bytes += FidBytes(names::UdfCs0(name).size());
    directoryBytes_[directory] = bytes;
    directoryEntry_[directory] = cursor.Take(1);
    directoryData_[directory] = cursor.Take(BlocksFor(bytes));
  }
  // File entries take one block each, consecutive in file order, which FileEntryBlock relies on.
  firstFileEntry_ = cursor.Take(tree.Files().size());
}

void UdfWriter::ReserveTail(BlockCursor& cursor) {
  // The partition covers every block the cursor handed out since partitionStart_. The closing
  // anchor, taken next, lies past its end.
  partitionBlocks_ = cursor.Next() - partitionStart_;
  closingAnchor_ = cursor.Take(1);
}

// Each block holds structure type 0, a five-letter identifier and version 1.
void UdfWriter::MakeRecognitionSequence(std::vector<uint8_t>* out) const {
  out->assign(3 * kBlockSize, 0);
  const char* identifiers[] = {"BEA01", "NSR02", "TEA01"};
  for (int i = 0; i < 3; ++i) {
    uint8_t* d = out->data() + i * kBlockSize;
    std::memcpy(d + 1, identifiers[i], 5);
    d[6] = 1;
  }
}

// Built twice, for the main and the reserve sequence, each from its own first block, so the two
// differ only in the locations in their tags.
void UdfWriter::MakeVolumeSequence(uint64_t first, std::vector<uint8_t>* out) const {
  out->assign(6 * kBlockSize, 0);
  auto block = [&](int i) { return out->data() + i * kBlockSize; };
  const std::string& volume = context_.volumeName;

  uint8_t* d = block(0);  // primary volume descriptor
  Put32LE(d + 16, 0);
  Put32LE(d + 20, 0);
  udf::PutDstring(d + 24, 32, udf::VolumeCs0(volume, 30));
  Put16LE(d + 56, 1);
  Put16LE(d + 58, 1);
  Put16LE(d + 60, 2);
  Put16LE(d + 62, 2);
  Put32LE(d + 64, 1);
  Put32LE(d + 68, 1);
  // Sixteen hex digits of the creation seconds, then a space and the volume name if there is one.
  // tv_sec 255 and "Docs" give "00000000000000FF Docs", cut to 126 narrow characters if needed.
  char volumeSet[64];
  std::snprintf(volumeSet, sizeof volumeSet, "%016llX%s", static_cast<unsigned long long>(context_.created.tv_sec),
                volume.empty() ? "" : " ");
  udf::PutDstring(d + 72, 128, udf::VolumeCs0(std::string(volumeSet) + volume, 126));
  udf::PutCharspec(d + 200);
  udf::PutCharspec(d + 264);
  udf::PutRegid(d + 344, "", udf::Suffix::kNone);
  PutUdfTimestamp(d + 376, context_.created);
  udf::PutRegid(d + 388, udf::kImplementationId, udf::Suffix::kImplementation);
  udf::FinishTag(d, 512, udf::kPrimaryVolume, uint32_t(first));

  d = block(1);  // implementation use volume descriptor
  Put32LE(d + 16, 1);
  udf::PutRegid(d + 20, "*UDF LV Info", udf::Suffix::kUdf);
  udf::PutCharspec(d + 52);
  udf::PutDstring(d + 116, 128, udf::VolumeCs0(volume, 126));
  udf::PutRegid(d + 352, udf::kImplementationId, udf::Suffix::kImplementation);
  udf::FinishTag(d, 512, udf::kImplementationUse, uint32_t(first + 1));

  d = block(2);  // partition descriptor
  Put32LE(d + 16, 2);
  Put16LE(d + 20, 1);
  Put16LE(d + 22, 0);
  udf::PutRegid(d + 24, "+NSR02", udf::Suffix::kNone);
  Put32LE(d + 184, 1);  // read-only
  // Start and length were recorded by ReserveDescriptors and ReserveTail, so both must have run
  // before a sequence is generated.
  Put32LE(d + 188, uint32_t(partitionStart_));
  Put32LE(d + 192, uint32_t(partitionBlocks_));
  udf::PutRegid(d + 196, udf::kImplementationId, udf::Suffix::kImplementation);
  udf::FinishTag(d, 512, udf::kPartition, uint32_t(first + 2));

  d = block(3);  // logical volume descriptor
  Put32LE(d + 16, 3);
  udf::PutCharspec(d + 20);
  udf::PutDstring(d + 84, 128, udf::VolumeCs0(volume, 126));
  Put32LE(d + 212, kBlockSize);
  udf::PutRegid(d + 216, "*OSTA UDF Compliant", udf::Suffix::kDomain);
  // Points at the file set and its terminator, two blocks at the partition's first block,
  // addressed partition-relative.
  udf::PutLongAd(d + 248, 2 * kBlockSize, Relative(fileSet_));
  Put32LE(d + 264, 6);
  Put32LE(d + 268, 1);
  udf::PutRegid(d + 272, udf::kImplementationId, udf::Suffix::kImplementation);
  // The integrity extent holds the integrity descriptor and its terminator, given by absolute
  // block.
  Put32LE(d + 432, 2 * kBlockSize);
  Put32LE(d + 436, uint32_t(integrity_));
  d[440] = 1;  // type 1 partition map: volume 1, partition 0
  d[441] = 6;
  Put16LE(d + 442, 1);
  Put16LE(d + 444, 0);
  // The descriptor ends right after its single six-byte partition map at byte 440, so only 446
  // bytes are tagged.
  udf::FinishTag(d, 446, udf::kLogicalVolume, uint32_t(first + 3));

  d = block(4);  // unallocated space descriptor: none on read-only media
  Put32LE(d + 16, 4);
  // Only the sequence number is filled in, with no extents listed after it, so just 24 bytes are
  // tagged.
  udf::FinishTag(d, 24, udf::kUnallocatedSpace, uint32_t(first + 4));

  udf::FinishTag(block(5), 512, udf::kTerminating, uint32_t(first + 5));
}

void UdfWriter::MakeIntegrity(std::vector<uint8_t>* out) const {
  out->assign(2 * kBlockSize, 0);
  uint8_t* d = out->data();
  const ImageTree& tree = context_.tree;
  PutUdfTimestamp(d + 16, context_.created);
  Put32LE(d + 28, 1);  // closed
  // The id one past the last file's: FileUniqueId of the file count is the first unused id.
  Put64LE(d + 40, FileUniqueId(uint32_t(tree.Files().size())));  // next unique id
  Put32LE(d + 72, 1);
  Put32LE(d + 76, 46);
  Put32LE(d + 80, 0);  // free blocks
  // No free blocks on read-only media, and the size is the whole partition.
  Put32LE(d + 84, uint32_t(partitionBlocks_));
  udf::PutRegid(d + 88, udf::kImplementationId, udf::Suffix::kImplementation);
  Put32LE(d + 120, uint32_t(tree.Files().size()));
  Put32LE(d + 124, uint32_t(tree.Directories().size()));
  Put16LE(d + 128, udf::kUdfRevision);
  Put16LE(d + 130, udf::kUdfRevision);
  Put16LE(d + 132, udf::kUdfRevision);
  udf::FinishTag(d, 134, udf::kIntegrity, uint32_t(integrity_));
  udf::FinishTag(d + kBlockSize, 512, udf::kTerminating, uint32_t(integrity_ + 1));
}

// Both extents span the 16 blocks reserved per sequence, though only 6 carry descriptors. The tag
// carries the anchor's own block.
void UdfWriter::MakeAnchor(uint64_t block, std::vector<uint8_t>* out) const {
  out->assign(kBlockSize, 0);
  uint8_t* d = out->data();
  Put32LE(d + 16, uint32_t(kSequenceBlocks * kBlockSize));
  Put32LE(d + 20, uint32_t(mainSequence_));
  Put32LE(d + 24, uint32_t(kSequenceBlocks * kBlockSize));
  Put32LE(d + 28, uint32_t(reserveSequence_));
  udf::FinishTag(d, 512, udf::kAnchor, uint32_t(block));
}

// Points the root at directory 0's entry. Both tags carry partition-relative locations.
void UdfWriter::MakeFileSet(std::vector<uint8_t>* out) const {
  out->assign(2 * kBlockSize, 0);
  uint8_t* d = out->data();
  PutUdfTimestamp(d + 16, context_.created);
  Put16LE(d + 28, 3);
  Put16LE(d + 30, 3);
  Put32LE(d + 32, 1);
  Put32LE(d + 36, 1);
  udf::PutCharspec(d + 48);
  udf::PutDstring(d + 112, 128, udf::VolumeCs0(context_.volumeName, 126));
  udf::PutCharspec(d + 240);
  udf::PutDstring(d + 304, 32, udf::VolumeCs0(context_.volumeName, 30));
  udf::PutLongAd(d + 400, kBlockSize, Relative(directoryEntry_[0]));
  udf::PutRegid(d + 416, "*OSTA UDF Compliant", udf::Suffix::kDomain);
  udf::FinishTag(d, 512, udf::kFileSet, Relative(fileSet_));
  udf::FinishTag(d + kBlockSize, 512, udf::kTerminating, Relative(fileSet_ + 1));
}

// Fills one block: the fixed fields, then one 8-byte short allocation descriptor per extent from
// byte 176. Their total length goes at byte 172, and the tag covers only the header and the
// descriptors, so a file with no bytes gets no extent and a 176-byte tag.
void UdfWriter::MakeEntry(uint64_t block, bool isDirectory, uint64_t bytes, const std::vector<Extent>& extents,
                          const timespec& modified, uint64_t uniqueId, uint32_t links,
                          std::vector<uint8_t>* out) const {
  out->assign(kBlockSize, 0);
  uint8_t* d = out->data();
  Put16LE(d + 20, 4);  // strategy 4: a single entry
  Put16LE(d + 24, 1);
  d[27] = isDirectory ? 4 : 5;
  Put16LE(d + 34, 0);  // short allocation descriptors
  Put32LE(d + 36, 0xFFFFFFFF);  // no owner or group recorded
  Put32LE(d + 40, 0xFFFFFFFF);
  Put32LE(d + 44, isDirectory ? kFolderPermissions : kFilePermissions);
  // Links are cut to 16 bits.
  Put16LE(d + 48, uint16_t(links));
  Put64LE(d + 56, bytes);
  // Records the blocks the bytes need; for a folder this equals what ReserveMetadata reserved.
  Put64LE(d + 64, BlocksFor(bytes));
  PutUdfTimestamp(d + 72, modified);
  PutUdfTimestamp(d + 84, modified);
  PutUdfTimestamp(d + 96, modified);
  Put32LE(d + 108, 1);
  udf::PutRegid(d + 128, udf::kImplementationId, udf::Suffix::kImplementation);
  Put64LE(d + 160, uniqueId);
  size_t at = kEntryHeader;
  for (const Extent& extent : extents) {
    udf::PutShortAd(d + at, uint32_t(extent.bytes), Relative(extent.block));
    at += 8;
  }
  Put32LE(d + 172, uint32_t(at - kEntryHeader));
  udf::FinishTag(d, at, udf::kFileEntry, Relative(block));
}

// A folder's identifiers sit in one extent at its reserved data blocks.
void UdfWriter::MakeDirectoryEntry(uint32_t directory, std::vector<uint8_t>* out) const {
  MakeEntry(directoryEntry_[directory], true, directoryBytes_[directory],
            {{directoryBytes_[directory], directoryData_[directory]}}, context_.tree.Modified(directory),
            DirectoryUniqueId(directory), DirectoryLinks(directory), out);
}

// Writes the parent identifier first, then the names in the tree's order. The first directoryCount
// names are subfolders, numbered from firstDirectory; the rest are files, numbered from firstFile.
void UdfWriter::MakeDirectoryData(uint32_t directory, std::vector<uint8_t>* out) const {
  const ImageTree& tree = context_.tree;
  const TreeDirectory& folder = tree.Directories()[directory];
  out->clear();
  out->reserve(directoryBytes_[directory]);
  auto append = [&](uint8_t characteristics, const std::string& cs0, uint64_t entryBlock, uint64_t uniqueId) {
    size_t at = out->size();
    size_t size = FidBytes(cs0.size());
    out->resize(at + size);
    uint8_t* d = out->data() + at;
    Put16LE(d + 16, 1);
    d[18] = characteristics;
    d[19] = uint8_t(cs0.size());
    // Only the unique id's low 32 bits fit in the long allocation descriptor.
    udf::PutLongAd(d + 20, kBlockSize, Relative(entryBlock), uint32_t(uniqueId));
    Put16LE(d + 36, 0);
    std::memcpy(d + 38, cs0.data(), cs0.size());
    // The tag carries the block the identifier starts in, found from its byte offset within the
    // folder's data.
    udf::FinishTag(d, size, udf::kFileIdentifier, Relative(directoryData_[directory] + at / kBlockSize));
  };
  append(kFidDirectory | kFidParent, "", directoryEntry_[folder.parent], DirectoryUniqueId(folder.parent));
  std::vector<std::u16string> names = tree.UdfNames(directory);
  for (uint32_t k = 0; k < names.size(); ++k) {
    if (k < folder.directoryCount) {
      uint32_t child = folder.firstDirectory + k;
      append(kFidDirectory, names::UdfCs0(names[k]), directoryEntry_[child], DirectoryUniqueId(child));
    } else {
      uint32_t file = folder.firstFile + (k - folder.directoryCount);
      append(0, names::UdfCs0(names[k]), FileEntryBlock(file), FileUniqueId(file));
    }
  }
}

void UdfWriter::MakeFileEntry(uint32_t file, std::vector<uint8_t>* out) const {
  const TreeFile& entry = context_.tree.Files()[file];
  const FsiDirectoryItem::File& source = *entry.item;
  std::vector<Extent> extents;
  uint64_t remaining = source.size;
  // The extents follow each other from dataBlock. Every piece but the last is a whole number of
  // blocks, so the next starts piece / kBlockSize blocks on. Example: 2,000,000,000 bytes give
  // 1,073,739,776 then 926,260,224.
  uint64_t block = entry.dataBlock;
  while (remaining > 0) {
    uint64_t piece = std::min(remaining, kMaxShortAdBytes);
    extents.push_back({piece, block});
    remaining -= piece;
    block += piece / kBlockSize;
  }
  MakeEntry(FileEntryBlock(file), false, source.size, extents, source.modified, FileUniqueId(file), 1, out);
}

void UdfWriter::AddSections(std::vector<ImageSection>* sections) const {
  auto add = [this, sections](uint64_t block, uint64_t bytes, Kind kind, uint32_t index = 0) {
    sections->push_back({block, bytes, this, kind, index});
  };
  // Sections are listed in the order ReserveDescriptors, ReserveMetadata and ReserveTail took
  // their blocks.
  add(recognition_, 3 * kBlockSize, kRecognition);
  add(mainSequence_, 6 * kBlockSize, kMainSequence);
  add(reserveSequence_, 6 * kBlockSize, kReserveSequence);
  add(integrity_, 2 * kBlockSize, kIntegrity);
  add(anchor_, kBlockSize, kAnchor);
  add(fileSet_, 2 * kBlockSize, kFileSet);
  for (uint32_t directory = 0; directory < directoryEntry_.size(); ++directory) {
    add(directoryEntry_[directory], kBlockSize, kDirectoryEntry, directory);
    add(directoryData_[directory], directoryBytes_[directory], kDirectoryData, directory);
  }
  // Files' entries go in runs, each made in one piece: one section per file would cost more
  // memory than the entries' own description.
  const auto files = uint32_t(context_.tree.Files().size());
  // Example: 130 files give runs at 0, 64 and 128 holding 64, 64 and 2 entries.
  for (uint32_t first = 0; first < files; first += kEntriesPerSection) {
    add(FileEntryBlock(first), uint64_t(std::min(kEntriesPerSection, files - first)) * kBlockSize, kFileEntries, first);
  }
  add(closingAnchor_, kBlockSize, kClosingAnchor);
}

size_t UdfWriter::SectionCount() const {
  // Must equal what AddSections pushes: seven fixed sections, two per folder, and one per run of
  // up to 64 file entries, rounded up.
  return 7 + 2 * directoryEntry_.size() + (context_.tree.Files().size() + kEntriesPerSection - 1) / kEntriesPerSection;
}

void UdfWriter::Generate(uint32_t kind, uint32_t index, std::vector<uint8_t>* out) const {
  switch (kind) {
    case kRecognition: return MakeRecognitionSequence(out);
    case kMainSequence: return MakeVolumeSequence(mainSequence_, out);
    case kReserveSequence: return MakeVolumeSequence(reserveSequence_, out);
    case kIntegrity: return MakeIntegrity(out);
    case kAnchor: return MakeAnchor(anchor_, out);
    case kFileSet: return MakeFileSet(out);
    case kClosingAnchor: return MakeAnchor(closingAnchor_, out);
    case kDirectoryEntry: return MakeDirectoryEntry(index, out);
    case kDirectoryData: return MakeDirectoryData(index, out);
    // The remaining kind, kFileEntries: index is the run's first file, and each file in the run
    // appends its one-block entry in order.
    default: {
      const auto files = uint32_t(context_.tree.Files().size());
      std::vector<uint8_t> entry;
      for (uint32_t file = index; file < std::min(index + kEntriesPerSection, files); ++file) {
        MakeFileEntry(file, &entry);
        out->insert(out->end(), entry.begin(), entry.end());
      }
    }
  }
}

}  // namespace ziduvo::mastering
