#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Building blocks of UDF 1.02 (ECMA-167) descriptors.
namespace ziduvo::mastering::udf {

inline constexpr uint16_t kUdfRevision = 0x0102;

enum TagId : uint16_t {
  kPrimaryVolume = 1,
  kAnchor = 2,
  kImplementationUse = 4,
  kPartition = 5,
  kLogicalVolume = 6,
  kUnallocatedSpace = 7,
  kTerminating = 8,
  kIntegrity = 9,
  kFileSet = 256,
  kFileIdentifier = 257,
  kFileEntry = 261,
};

// CRC-ITU-T (polynomial 0x1021, initial 0) over `size` bytes.
uint16_t Crc(const uint8_t* data, size_t size);

// Fills the 16-byte tag at the start of a `size`-byte descriptor, whose body is already
// written: identifier, version 2, checksum, serial, CRC of the body, location (the block,
// as the reader addresses it: absolute for volume structures, partition-relative inside).
void FinishTag(uint8_t* descriptor, size_t size, TagId id, uint32_t location);

// regid: an entity identifier ("*OSTA UDF Compliant", "+NSR02", ...) and its suffix. Domain
// and UDF identifiers carry the UDF revision; implementation identifiers the OS class.
enum class Suffix { kNone, kDomain, kUdf, kImplementation };
void PutRegid(uint8_t* out, std::string_view identifier, Suffix suffix);
inline constexpr std::string_view kImplementationId = "*Tarnwell Ziduvo";

// charspec CS0 "OSTA Compressed Unicode" (64 bytes).
void PutCharspec(uint8_t* out);

// dstring of `size` bytes: the CS0 name (compression id and characters), cut to fit, with
// its used length in the last byte. `cs0` comes from names::UdfCs0.
void PutDstring(uint8_t* out, size_t size, std::string_view cs0);

// The CS0 text of a UTF-8 name shortened to `maxChars` characters of the compression it needs.
std::string VolumeCs0(std::string_view utf8, size_t maxNarrowChars);

void PutShortAd(uint8_t* out, uint32_t length, uint32_t block);
void PutLongAd(uint8_t* out, uint32_t length, uint32_t block, uint32_t uniqueId = 0);

}  // namespace ziduvo::mastering::udf
