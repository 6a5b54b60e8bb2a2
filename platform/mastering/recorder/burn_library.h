#pragma once
#include <mutex>
#include <string>
#include <vector>

// libburn as the process uses it: initialised once, silent on the terminal, its messages
// collected for the last-error texts.
namespace ziduvo::mastering::burnlib {

// Initialises libburn on first use; false when it cannot start.
bool Ready();

// Serialises libburn's drive scans and grabs, which share global state.
std::mutex& DriveListMutex();

// libburn's code for a write refused because the drive's previous job has not quite ended.
inline constexpr int kDriveStillBusy = 0x20102;

// Empties libburn's message queue and returns the failures in it ("SORRY" and worse), one per
// line, oldest first; empty when there were none. `codes`, if given, receives every message's
// code.
std::string DrainMessages(std::vector<int>* codes = nullptr);

}  // namespace ziduvo::mastering::burnlib
