#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

// How a tool job reports to its progress window or terminal. Called on the worker thread.
namespace ziduvo::tools {

// `percent` is 0..100; `secondsLeft` is -1 while unknown. Returns 0 to go on, or kCancelled.
using JobProgress = std::function<int32_t(void* context, int32_t percent, int64_t secondsLeft)>;

// Turns "done so far of a total" into a percentage and a time left from the rate since start.
class ProgressEstimate {
 public:
  explicit ProgressEstimate(int64_t total) : total_(total > 0 ? total : 1), start_(Clock::now()) {}

  // Clamped to 0..100.
  int32_t Percent(int64_t done) const;
  // Seconds left at the rate so far; -1 before anything is done or within the first second.
  int64_t SecondsLeft(int64_t done) const;

 private:
  using Clock = std::chrono::steady_clock;
  int64_t total_;
  Clock::time_point start_;
};

}  // namespace ziduvo::tools
