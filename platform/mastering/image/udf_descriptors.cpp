/*
 * Encodes the low-level parts of UDF descriptors: a table-driven CRC, the tag that closes each
 * descriptor, and fixed-size fields for identifiers, character sets, names and allocation
 * descriptors. Each is written at the pointer the caller gives.
 */
#include "platform/mastering/image/udf_descriptors.h"

#include <array>
#include <cstring>

#include "platform/mastering/image/byte_order.h"
#include "platform/mastering/image/file_names.h"

namespace ziduvo::mastering::udf {
namespace {

// Entry i is the CRC register after byte i has been shifted through eight steps, so Crc handles
// one byte per lookup.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t crc = uint16_t(i << 8);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    table[i] = crc;
  }
  return table;
}

constexpr auto kCrcTable = MakeCrcTable();

}  // namespace

uint16_t Crc(const uint8_t* data, size_t size) {
  uint16_t crc = 0;
  // The register's high byte, mixed with the next data byte, picks the table entry.
  for (size_t i = 0; i < size; ++i) crc = uint16_t((crc << 8) ^ kCrcTable[((crc >> 8) ^ data[i]) & 0xFF]);
  return crc;
}

// Order matters: the CRC, length and location are written first, because the checksum in byte 4
// sums the other fifteen tag bytes, these included.
void FinishTag(uint8_t* descriptor, size_t size, TagId id, uint32_t location) {
  bytes::Put16LE(descriptor, id);
  bytes::Put16LE(descriptor + 2, 2);
  descriptor[5] = 0;
  bytes::Put16LE(descriptor + 6, 1);
  bytes::Put16LE(descriptor + 8, Crc(descriptor + 16, size - 16));
  bytes::Put16LE(descriptor + 10, uint16_t(size - 16));
  bytes::Put32LE(descriptor + 12, location);
  uint8_t sum = 0;
  for (int i = 0; i < 16; ++i) {
    if (i != 4) sum = uint8_t(sum + descriptor[i]);
  }
  descriptor[4] = sum;
}

void PutRegid(uint8_t* out, std::string_view identifier, Suffix suffix) {
  std::memset(out, 0, 32);
  // Byte 0 stays zero, and an identifier longer than 23 bytes is cut.
  std::memcpy(out + 1, identifier.data(), std::min<size_t>(identifier.size(), 23));
  uint8_t* tail = out + 24;
  switch (suffix) {
    case Suffix::kNone: break;
    case Suffix::kDomain:
      bytes::Put16LE(tail, kUdfRevision);
      break;
    case Suffix::kUdf:
      bytes::Put16LE(tail, kUdfRevision);
      tail[2] = 4;  // OS class: UNIX
      tail[3] = 5;  // OS identifier: Linux
      break;
    case Suffix::kImplementation:
      tail[0] = 4;
      tail[1] = 5;
      break;
  }
}

void PutCharspec(uint8_t* out) {
  std::memset(out, 0, 64);
  std::memcpy(out + 1, "OSTA Compressed Unicode", 23);
}

void PutDstring(uint8_t* out, size_t size, std::string_view cs0) {
  std::memset(out, 0, size);
  // A CS0 string that is empty or holds only its compression byte leaves the field all zero, with
  // length 0.
  if (cs0.size() <= 1) return;
  size_t used = std::min(cs0.size(), size - 1);
  // A 16-bit name is one compression byte plus two per character, an odd total. An even cut would
  // split a character, so one more byte is dropped.
  if (cs0[0] == 16 && used % 2 == 0) --used;  // whole 16-bit characters only
  std::memcpy(out, cs0.data(), used);
  out[size - 1] = uint8_t(used);
}

std::string VolumeCs0(std::string_view utf8, size_t maxNarrowChars) {
  std::u16string name = names::UdfName(utf8);
  std::string cs0 = names::UdfCs0(name);
  // The whole name's compression decides the limit. Unless it is 8, maxNarrowChars 30 allows only
  // 15 characters.
  size_t maxChars = cs0[0] == 8 ? maxNarrowChars : maxNarrowChars / 2;
  return names::UdfCs0(name.substr(0, maxChars));
}

void PutShortAd(uint8_t* out, uint32_t length, uint32_t block) {
  bytes::Put32LE(out, length);
  bytes::Put32LE(out + 4, block);
}

void PutLongAd(uint8_t* out, uint32_t length, uint32_t block, uint32_t uniqueId) {
  std::memset(out, 0, 16);
  bytes::Put32LE(out, length);
  bytes::Put32LE(out + 4, block);
  bytes::Put16LE(out + 8, 0);  // partition reference
  bytes::Put32LE(out + 12, uniqueId);  // implementation use: flags (2 bytes), UDF unique id
}

}  // namespace ziduvo::mastering::udf
