/*
 * Encodes a timespec, broken down in UTC by one shared helper, into three on-disc layouts: the
 * 7-byte binary ISO 9660 record time, the 17-byte digit string of ISO 9660 volume descriptors and
 * the 12-byte UDF timestamp.
 */
#include "platform/mastering/image/image_time.h"

#include <cstdio>
#include <cstring>

#include "platform/mastering/image/byte_order.h"

namespace ziduvo::mastering {
namespace {

tm Utc(const timespec& time) {
  tm parts{};
  gmtime_r(&time.tv_sec, &parts);
  return parts;
}

}  // namespace

void PutIsoRecordTime(uint8_t* out, const timespec& time) {
  tm parts = Utc(time);
  // The year field holds 1900..2155.
  int year = parts.tm_year < 0 ? 0 : parts.tm_year > 255 ? 255 : parts.tm_year;
  out[0] = uint8_t(year);
  out[1] = uint8_t(parts.tm_mon + 1);
  out[2] = uint8_t(parts.tm_mday);
  out[3] = uint8_t(parts.tm_hour);
  out[4] = uint8_t(parts.tm_min);
  out[5] = uint8_t(parts.tm_sec);
  out[6] = 0;
}

void PutIsoVolumeTime(uint8_t* out, const timespec& time) {
  char text[32];
  if (time.tv_sec == 0 && time.tv_nsec == 0) {
    std::memset(out, '0', 16);
  } else {
    tm parts = Utc(time);
    // Hundredths come from nanoseconds: tv_nsec 123456789 gives 12. The year is cut to four digits
    // so exactly 16 digits are copied.
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%02d", (parts.tm_year + 1900) % 10000,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  int(time.tv_nsec / 10'000'000));
    std::memcpy(out, text, 16);
  }
  out[16] = 0;
}

void PutUdfTimestamp(uint8_t* out, const timespec& time) {
  tm parts = Utc(time);
  // tv_nsec 123456789 gives micro 123456, stored below as 12 centiseconds, 34 hundreds of
  // microseconds and 56 microseconds.
  long micro = time.tv_nsec / 1000;
  bytes::Put16LE(out, 0x1000);  // type 1, offset 0 minutes
  bytes::Put16LE(out + 2, uint16_t(parts.tm_year + 1900));
  out[4] = uint8_t(parts.tm_mon + 1);
  out[5] = uint8_t(parts.tm_mday);
  out[6] = uint8_t(parts.tm_hour);
  out[7] = uint8_t(parts.tm_min);
  out[8] = uint8_t(parts.tm_sec);
  out[9] = uint8_t(micro / 10000);
  out[10] = uint8_t(micro / 100 % 100);
  out[11] = uint8_t(micro % 100);
}

}  // namespace ziduvo::mastering
