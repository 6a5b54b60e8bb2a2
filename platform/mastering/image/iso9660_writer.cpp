/*
 * Writes one ISO 9660 or Joliet hierarchy in two phases. ReserveMetadata walks folders
 * breadth-first, builds each directory once only to learn its size, then takes blocks for the two
 * path tables and every directory in path-table order. AddSections lists the descriptor, path
 * tables and directories as sections. While the image is read, Generate rebuilds each structure
 * with the same sorted entries, so its bytes match the size reserved, and file records take their
 * blocks from TreeFile::dataBlock at that time. The terminator writer emits one block closing the
 * descriptor set.
 */
#include "platform/mastering/image/iso9660_writer.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/mastering/image/byte_order.h"
#include "platform/mastering/image/file_names.h"
#include "platform/mastering/image/fsi_types.h"
#include "platform/mastering/image/image_time.h"

namespace ziduvo::mastering {
namespace {

constexpr uint8_t kFlagDirectory = 0x02;
constexpr uint8_t kFlagMultiExtent = 0x80;
// A record's data length is 32 bits: larger files take several records, each extent but the
// last a whole number of blocks.
constexpr uint64_t kMaxExtentBytes = 0xFFFFF800;

// Joliet identifiers are UCS-2 big-endian: u"AB" becomes the four bytes 0, 'A', 0, 'B'.
std::string Ucs2BigEndian(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out += char(c >> 8);
    out += char(c & 0xFF);
  }
  return out;
}

// Gives ISO names a u16string sort key, so both name kinds sort through one Entry comparison.
std::u16string Widen(std::string_view text) { return std::u16string(text.begin(), text.end()); }

void AppendRecord(std::vector<uint8_t>* out, std::string_view identifier, uint32_t extent, uint32_t size,
                  const timespec& time, uint8_t flags) {
  // 33 fixed bytes plus the identifier, padded to an even length: "README.TXT;1" (12 bytes) gives
  // 46, a one-byte "\0" or "\1" gives 34.
  size_t length = 33 + identifier.size() + (identifier.size() % 2 == 0 ? 1 : 0);
  size_t used = out->size() % kBlockSize;
  // Example: with 2030 bytes used in a block, a 46-byte record would cross it, so the block is
  // zero-filled to its end and the record starts the next one.
  if (used + length > kBlockSize) out->resize(out->size() + kBlockSize - used);  // records never straddle blocks
  size_t at = out->size();
  out->resize(at + length);
  uint8_t* record = out->data() + at;
  record[0] = uint8_t(length);
  bytes::PutBoth32(record + 2, extent);
  bytes::PutBoth32(record + 10, size);
  PutIsoRecordTime(record + 18, time);
  record[25] = flags;
  bytes::PutBoth16(record + 28, 1);
  record[32] = uint8_t(identifier.size());
  std::memcpy(record + 33, identifier.data(), identifier.size());
}

// Fills an a-/d-character field with spaces (UCS-2 spaces for Joliet).
void FillSpaces(uint8_t* field, size_t size, bool joliet) {
  // For Joliet, even bytes are 0 and odd bytes ' ', which reads as UCS-2 big-endian spaces.
  for (size_t i = 0; i < size; ++i) field[i] = (joliet && i % 2 == 0) ? 0 : ' ';
}

void PutText(uint8_t* field, size_t size, std::string_view text, bool joliet) {
  FillSpaces(field, size, joliet);
  // Longer text is cut at the field size; shorter text leaves the trailing spaces.
  std::memcpy(field, text.data(), std::min(size, text.size()));
}

}  // namespace

IsoTreeWriter::IsoTreeWriter(const ImageContext& context, Names names)
    : context_(context), joliet_(names == Names::kJoliet) {}

std::vector<IsoTreeWriter::Entry> IsoTreeWriter::SortedEntries(uint32_t directory) const {
  const ImageTree& tree = context_.tree;
  const TreeDirectory& folder = tree.Directories()[directory];
  std::vector<Entry> entries;
  entries.reserve(folder.directoryCount + folder.fileCount);
  // k indexes names as UserNames returned them, folders first, so k below directoryCount maps into
  // the sub-folder range and the rest into the file range.
  auto add = [&](size_t k, std::string identifier, std::u16string sortKey) {
    bool isDirectory = k < folder.directoryCount;
    uint32_t index = isDirectory ? folder.firstDirectory + uint32_t(k) : folder.firstFile + uint32_t(k - folder.directoryCount);
    entries.push_back({std::move(identifier), std::move(sortKey), index, isDirectory});
  };
  if (joliet_) {
    std::vector<std::u16string> names = tree.JolietNames(directory);
    for (size_t k = 0; k < names.size(); ++k) {
      std::string identifier = Ucs2BigEndian(names[k]);
      add(k, std::move(identifier), std::move(names[k]));
    }
  } else {
    std::vector<std::string> names = tree.IsoNames(directory);
    for (size_t k = 0; k < names.size(); ++k) {
      bool isFile = k >= folder.directoryCount;
      // A file's identifier always has the '.' separator and the version.
      std::string identifier = !isFile ? names[k] : names[k] + (names[k].find('.') == std::string::npos ? ".;1" : ";1");
      // Sorting uses the name without the version suffix added above.
      add(k, std::move(identifier), Widen(names[k]));
    }
  }
  // Folders and files sort together by key, not folders first.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.sortKey < b.sortKey; });
  return entries;
}

void IsoTreeWriter::ReserveDescriptors(BlockCursor& cursor) { descriptorBlock_ = cursor.Take(1); }

void IsoTreeWriter::ReserveMetadata(BlockCursor& cursor) {
  const auto& directories = context_.tree.Directories();
  number_.assign(directories.size(), 0);
  extent_.assign(directories.size(), 0);
  size_.assign(directories.size(), 0);
  // The root's path-table identifier is the single byte 0; every other folder's is set when its
  // parent is dequeued, before the folder itself is reached.
  pathIdentifier_.assign(directories.size(), std::string(1, '\0'));

  // Path-table order: breadth-first, each folder's sub-folders in identifier order. Sizes
  // come on the way (they do not depend on where things are), places after.
  std::deque<uint32_t> queue{0};
  pathTableBytes_ = 0;
  std::vector<uint8_t> scratch;
  while (!queue.empty()) {
    uint32_t directory = queue.front();
    queue.pop_front();
    pathOrder_.push_back(directory);
    // Numbers start at 1 in dequeue order, so the root is 1 and, being its own parent, names 1 as
    // parent too.
    number_[directory] = static_cast<uint32_t>(pathOrder_.size());
    std::vector<Entry> entries = SortedEntries(directory);
    for (const Entry& entry : entries) {
      if (!entry.isDirectory) continue;
      queue.push_back(entry.index);
      pathIdentifier_[entry.index] = entry.identifier;
    }
    size_t identifierLength = pathIdentifier_[directory].size();
    // Each path-table record is 8 bytes plus the identifier, padded to even: the root ("\0") takes
    // 10 bytes, "DOCS" takes 12.
    pathTableBytes_ += uint32_t(8 + identifierLength + identifierLength % 2);
    scratch.clear();
    // Sizing run: extents are still 0 here, but record lengths do not depend on them, so the size
    // is final.
    MakeDirectory(directory, entries, &scratch);
    size_[directory] = static_cast<uint32_t>(scratch.size());
  }
  pathTableL_ = cursor.Take(BlocksFor(pathTableBytes_));
  pathTableM_ = cursor.Take(BlocksFor(pathTableBytes_));
  // size_ is a whole number of blocks because MakeDirectory pads, so the division is exact;
  // directories follow both path tables in path-table order.
  for (uint32_t directory : pathOrder_) extent_[directory] = uint32_t(cursor.Take(size_[directory] / kBlockSize));
}

void IsoTreeWriter::MakeDirectory(uint32_t directory, const std::vector<Entry>& entries,
                                  std::vector<uint8_t>* out) const {
  const ImageTree& tree = context_.tree;
  const TreeDirectory& folder = tree.Directories()[directory];
  // The "\0" self record and "\1" parent record come first; for the root, whose parent is itself,
  // both point at the root.
  AppendRecord(out, std::string_view("\0", 1), extent_[directory], size_[directory], tree.Modified(directory),
               kFlagDirectory);
  AppendRecord(out, "\1", extent_[folder.parent], size_[folder.parent], tree.Modified(folder.parent), kFlagDirectory);
  for (const Entry& entry : entries) {
    if (entry.isDirectory) {
      AppendRecord(out, entry.identifier, extent_[entry.index], size_[entry.index], tree.Modified(entry.index),
                   kFlagDirectory);
      continue;
    }
    const TreeFile& file = tree.Files()[entry.index];
    uint64_t remaining = file.item->size;
    uint64_t block = file.dataBlock;
    // A do/while, so an empty file still gets one record of size 0. A 5,368,709,120-byte file gets
    // a multi-extent record of 4,294,965,248 bytes, then one of 1,073,743,872 bytes starting
    // 2,097,151 blocks later.
    do {
      uint64_t piece = std::min(remaining, kMaxExtentBytes);
      remaining -= piece;
      AppendRecord(out, entry.identifier, uint32_t(block), uint32_t(piece), file.item->modified,
                   remaining > 0 ? kFlagMultiExtent : 0);
      block += piece / kBlockSize;
    } while (remaining > 0);
  }
  // The size_ reserved for this directory relies on this padding to whole blocks.
  out->resize(BlocksFor(out->size()) * kBlockSize);
}

void IsoTreeWriter::MakePathTable(bool bigEndian, std::vector<uint8_t>* out) const {
  const auto& directories = context_.tree.Directories();
  for (uint32_t directory : pathOrder_) {
    const std::string& identifier = pathIdentifier_[directory];
    size_t at = out->size();
    out->resize(at + 8 + identifier.size() + identifier.size() % 2);
    uint8_t* record = out->data() + at;
    record[0] = uint8_t(identifier.size());
    // Parent numbers are 16 bits; beyond 65,535 folders readers go by the directory records.
    auto parent = uint16_t(std::min<uint32_t>(number_[directories[directory].parent], 0xFFFF));
    if (bigEndian) {
      bytes::Put32BE(record + 2, extent_[directory]);
      bytes::Put16BE(record + 6, parent);
    } else {
      bytes::Put32LE(record + 2, extent_[directory]);
      bytes::Put16LE(record + 6, parent);
    }
    std::memcpy(record + 8, identifier.data(), identifier.size());
  }
}

void IsoTreeWriter::MakeVolumeDescriptor(std::vector<uint8_t>* out) const {
  out->assign(kBlockSize, 0);
  uint8_t* d = out->data();
  // Type 1 is the primary volume descriptor, type 2 the supplementary one that carries Joliet.
  d[0] = joliet_ ? 2 : 1;
  std::memcpy(d + 1, "CD001", 5);
  d[6] = 1;
  std::string volume = joliet_ ? Ucs2BigEndian(names::JolietVolumeName(context_.volumeName))
                               : names::IsoVolumeName(context_.volumeName);
  std::string application = joliet_ ? Ucs2BigEndian(u"TARNWELL ZIDUVO") : "TARNWELL ZIDUVO";
  PutText(d + 8, 32, "", joliet_);
  PutText(d + 40, 32, volume, joliet_);
  // The volume size is the whole image, known only once every writer has reserved its blocks.
  bytes::PutBoth32(d + 80, uint32_t(context_.totalBlocks));
  if (joliet_) std::memcpy(d + 88, "%/E", 3);  // UCS-2 level 3
  bytes::PutBoth16(d + 120, 1);
  bytes::PutBoth16(d + 124, 1);
  bytes::PutBoth16(d + 128, kBlockSize);
  bytes::PutBoth32(d + 132, pathTableBytes_);
  bytes::Put32LE(d + 140, uint32_t(pathTableL_));
  bytes::Put32BE(d + 148, uint32_t(pathTableM_));
  std::vector<uint8_t> root;
  // The one-byte "\0" identifier makes this the 34-byte root record copied below.
  AppendRecord(&root, std::string_view("\0", 1), extent_[0], size_[0], context_.tree.Modified(0), kFlagDirectory);
  std::memcpy(d + 156, root.data(), 34);
  PutText(d + 190, 128, "", joliet_);  // volume set
  PutText(d + 318, 128, "", joliet_);  // publisher
  PutText(d + 446, 128, "", joliet_);  // data preparer
  PutText(d + 574, 128, application, joliet_);
  PutText(d + 702, 37 * 3, "", joliet_);  // copyright, abstract, bibliographic files
  if (joliet_) d[702 + 37 * 3 - 1] = 0;    // odd field end: keep the last byte zero
  PutIsoVolumeTime(d + 813, context_.created);
  PutIsoVolumeTime(d + 830, context_.created);
  // The expiration time gets the "not specified" form.
  PutIsoVolumeTime(d + 847, {});
  PutIsoVolumeTime(d + 864, context_.created);
  d[881] = 1;
}

void IsoTreeWriter::AddSections(std::vector<ImageSection>* sections) const {
  sections->push_back({descriptorBlock_, kBlockSize, this, kDescriptor, 0});
  sections->push_back({pathTableL_, pathTableBytes_, this, kPathTableL, 0});
  sections->push_back({pathTableM_, pathTableBytes_, this, kPathTableM, 0});
  for (uint32_t directory : pathOrder_) {
    sections->push_back({extent_[directory], size_[directory], this, kDirectory, directory});
  }
}

void IsoTreeWriter::Generate(uint32_t kind, uint32_t index, std::vector<uint8_t>* out) const {
  switch (kind) {
    case kDescriptor: return MakeVolumeDescriptor(out);
    case kPathTableL: return MakePathTable(false, out);
    case kPathTableM: return MakePathTable(true, out);
    // Directories are rebuilt on demand with freshly computed, sorted entries rather than kept
    // from ReserveMetadata.
    default: return MakeDirectory(index, SortedEntries(index), out);
  }
}

void IsoTerminatorWriter::AddSections(std::vector<ImageSection>* sections) const {
  sections->push_back({block_, kBlockSize, this, 0, 0});
}

void IsoTerminatorWriter::Generate(uint32_t, uint32_t, std::vector<uint8_t>* out) const {
  // One block of descriptor type 255 with the standard identifier and version ends the descriptor
  // set.
  out->assign(kBlockSize, 0);
  (*out)[0] = 255;
  std::memcpy(out->data() + 1, "CD001", 5);
  (*out)[6] = 1;
}

}  // namespace ziduvo::mastering
