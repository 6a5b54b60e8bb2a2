#pragma once
#include <cstdint>
#include <string>

// Size queries that work on block devices and on image files alike.
namespace ziduvo::storage {

// 0 and the exact length in bytes of the open device or file; otherwise an errno value.
int DeviceLength(int fd, uint64_t* bytes);

// 0 and the length of the device or file at `path`; otherwise an errno value.
int DeviceLengthAt(const std::string& path, uint64_t* bytes);

// The device's logical sector size; 512 for a regular file or when the device does not say.
uint32_t LogicalSectorSize(int fd);

}  // namespace ziduvo::storage
