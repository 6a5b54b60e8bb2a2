#pragma once
#include <mutex>
#include <string>

// libburn as the process uses it: initialised once, silent on the terminal, its messages
// collected for the last-error texts.
namespace ziduvo::mastering::burnlib {

// Initialises libburn on first use; false when it cannot start.
bool Ready();

// Serialises libburn's drive scans and grabs, which share global state.
std::mutex& DriveListMutex();

// Empties libburn's message queue and returns the failures in it ("SORRY" and worse), one per
// line, oldest first; empty when there were none.
std::string DrainMessages();

}  // namespace ziduvo::mastering::burnlib
