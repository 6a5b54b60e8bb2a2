#pragma once
#include <functional>

// Repeating timers on the user-interface thread's main context.
namespace ziduvo::winsys {

using TimerId = unsigned;

// Calls `tick` every `periodMs` until StopTimer; returns a non-zero id.
TimerId StartTimer(unsigned periodMs, std::function<void()> tick);
void StopTimer(TimerId id);

}  // namespace ziduvo::winsys
