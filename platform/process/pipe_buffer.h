#pragma once
#include <cstdint>
#include <memory>

// The read buffer of a drained tool run. Its owner keeps it across runs so that large outputs
// pass in few reads; the runner grows it when more is waiting than it holds.
namespace ziduvo::process {

inline constexpr uint32_t kPipeBufferSize = 10'485'760;  // 10 MiB

struct PipeBuffer {
  uint32_t capacity = 0;
  std::unique_ptr<char[]> data;

  // The block is not touched here, so an idle buffer costs address space, not memory.
  static PipeBuffer Make(uint32_t capacity = kPipeBufferSize) {
    return PipeBuffer{capacity, std::unique_ptr<char[]>(new char[capacity])};
  }
};

}  // namespace ziduvo::process
