#pragma once
#include <cstdint>
#include <ctime>

// Times as the file systems record them, always in UTC.
namespace ziduvo::mastering {

// ISO 9660 directory record: 7 bytes, years since 1900 to seconds, zone offset 0.
void PutIsoRecordTime(uint8_t* out, const timespec& time);
// ISO 9660 volume descriptor: 17 bytes, "YYYYMMDDHHMMSScc" and zone offset 0. A zero time
// writes the "not specified" form (all '0' digits).
void PutIsoVolumeTime(uint8_t* out, const timespec& time);
// UDF timestamp: 12 bytes, type 1 (local time) with zone offset 0.
void PutUdfTimestamp(uint8_t* out, const timespec& time);

}  // namespace ziduvo::mastering
