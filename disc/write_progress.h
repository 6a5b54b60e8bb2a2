#pragma once
#include <cstdint>
#include <functional>

#include "platform/mastering/recorder/recorder.h"

// What a disc write tells the burn window at each step.
namespace ziduvo::disc {

// Sent synchronously to the notification window for every write step: wParam = the write
// action (0-6), lParam = address of a WriteProgress valid during the call. The window answers
// non-zero to go on and 0 to cancel the write.
inline constexpr unsigned int WM_DISC_WRITE_PROGRESS = 0x834A;

// Fields not filled for an action are 0: the times for actions 4 and 5, the rest for 4 only.
struct WriteProgress {
  int32_t elapsedTime = 0;    // seconds
  int32_t remainingTime = 0;  // seconds
  int32_t totalTime = 0;      // seconds
  int32_t startLba = 0;
  int32_t sectorCount = 0;
  int32_t lastReadLba = 0;
  int32_t lastWrittenLba = 0;
  int32_t totalSystemBuffer = 0;
  int32_t usedSystemBuffer = 0;
  int32_t freeSystemBuffer = 0;
};

// The notification window as the writer sees it: delivers the message and returns the
// window's answer. The burn window backs it with SendMessage(WM_DISC_WRITE_PROGRESS).
using NotificationWindow = std::function<intptr_t(mastering::WriteAction action, const WriteProgress& progress)>;

// The record a notification carries for a write step.
WriteProgress MakeWriteProgress(const mastering::WriteStatus& status);

}  // namespace ziduvo::disc
