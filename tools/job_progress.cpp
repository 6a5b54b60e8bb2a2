/*
 * Derives a clamped percentage and a remaining-time estimate from work done against the total
 * fixed at construction.
 */
#include "tools/job_progress.h"

#include <algorithm>

namespace ziduvo::tools {

int32_t ProgressEstimate::Percent(int64_t done) const {
  if (done <= 0) return 0;
  if (done >= total_) return 100;
  return static_cast<int32_t>(done * 100 / total_);
}

int64_t ProgressEstimate::SecondsLeft(int64_t done) const {
  double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
  if (done <= 0 || elapsed < 1.0) return -1;
  if (done >= total_) return 0;
  // This rounds to the nearest second: 30 s elapsed with 25 of 100 done gives 30 * 75 / 25 = 90.
  return static_cast<int64_t>(elapsed * static_cast<double>(total_ - done) / static_cast<double>(done) + 0.5);
}

}  // namespace ziduvo::tools
