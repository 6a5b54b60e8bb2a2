#pragma once
#include <cstdint>

// Little-, big- and both-endian fields of the on-disc structures. ISO 9660 stores many numbers
// twice, little-endian first ("both-byte order").
namespace ziduvo::mastering::bytes {

inline void Put16LE(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void Put16BE(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
inline void Put32LE(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void Put32BE(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * (3 - i)));
}
inline void Put64LE(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void PutBoth16(uint8_t* p, uint16_t v) {
  Put16LE(p, v);
  Put16BE(p + 2, v);
}
inline void PutBoth32(uint8_t* p, uint32_t v) {
  Put32LE(p, v);
  Put32BE(p + 4, v);
}

}  // namespace ziduvo::mastering::bytes
