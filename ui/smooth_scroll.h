#pragma once

// The eased wheel scrolling of tree lists. A notch sets a signed velocity (up positive) and a
// number of ticks; each tick yields a step that shrinks along the curve
// ease(x) = 2x^2 for x < 0.5, else 1 - 2(1 - x)^2. One notch from rest moves 9, 9, 8, 7, 6, 5,
// 3, 2 and 1 pixels, then stops.
namespace ziduvo::ui {

double Ease(double x);

class SmoothScroll {
 public:
  enum class Direction { kUp, kDown };

  // A wheel notch: the new velocity keeps what is left of the current one.
  void Notch(Direction direction);
  // The next step in pixels (positive: toward the top), 0 when the motion is over.
  int Tick();
  void Stop() { velocity_ = total_ = remaining_ = 0; }
  bool IsMoving() const { return remaining_ > 0; }
  int Velocity() const { return velocity_; }
  int TotalTicks() const { return total_; }
  int RemainingTicks() const { return remaining_; }

 private:
  int velocity_ = 0;   // -100..100
  int total_ = 0;
  int remaining_ = 0;
};

}  // namespace ziduvo::ui
