#pragma once
#include <functional>
#include <string>

// The user-interface thread and its GLib main context. Everything that touches GTK runs on
// this thread; other threads hand work to it with the functions below.
namespace ziduvo::winsys {

// Opens the display (GTK init) and marks the calling thread as the user-interface thread.
// On failure returns false and sets `error` to one line saying why.
bool OpenDisplay(std::string& error);

// Marks the calling thread as the user-interface thread without opening a display (headless
// painting, tests that only run the main context).
void MarkUiThread();

// True on the user-interface thread, and on every thread while none has been marked.
bool IsUiThread();

// Queues `task` to run on the user-interface thread on a later iteration of its main context.
void RunOnUiThread(std::function<void()> task);

// Runs `task` on the user-interface thread and waits until it has returned; runs it at once
// when called on that thread.
void RunOnUiThreadAndWait(const std::function<void()>& task);

// Calls `onReadable` on the user-interface thread whenever `fd` has data, until the callback
// returns false or the descriptor fails or closes.
void WatchFd(int fd, std::function<bool()> onReadable);

// Runs the process's main loop until QuitMainLoop; returns the code given to it.
int RunMainLoop();
void QuitMainLoop(int code);

// Runs the main context's pending work without blocking (at most a bounded number of turns).
void DrainPendingEvents();

}  // namespace ziduvo::winsys
