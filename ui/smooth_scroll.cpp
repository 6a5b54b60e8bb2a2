/*
 * Eased wheel scrolling. Notch folds the step still in progress into a new velocity and tick
 * count; Tick counts down and scales the velocity by Ease of the fraction of ticks left.
 */
#include "ui/smooth_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ziduvo::ui {

double Ease(double x) { return x < 0.5 ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x); }

void SmoothScroll::Notch(Direction direction) {
  // The step the next tick would give, so the new velocity starts from the current speed; 0 when
  // at rest.
  int current = total_ > 0 ? static_cast<int>(Ease(static_cast<double>(remaining_) / total_) * velocity_) : 0;
  // Turning round answers faster than speeding up.
  if (direction == Direction::kUp) velocity_ = current + (velocity_ < 0 ? 16 : 10);
  else velocity_ = current - (velocity_ > 0 ? 16 : 10);
  velocity_ = std::clamp(velocity_, -100, 100);
  // Ticks grow with the square root of the speed: from rest a notch gives velocity 10, and 4 *
  // (int)sqrt(10) = 12 ticks.
  total_ = remaining_ = 4 * static_cast<int>(std::sqrt(std::abs(velocity_)));
}

int SmoothScroll::Tick() {
  if (remaining_ == 0) {
    Stop();
    return 0;
  }
  --remaining_;
  int step = static_cast<int>(Ease(static_cast<double>(remaining_) / total_) * velocity_);
  // A step truncated to 0 ends the motion, possibly before all ticks are used.
  if (step == 0) Stop();
  return step;
}

}  // namespace ziduvo::ui
