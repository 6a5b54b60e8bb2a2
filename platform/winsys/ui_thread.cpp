#include "platform/winsys/ui_thread.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ziduvo::winsys {

namespace {

std::atomic<std::thread::id> g_uiThread{};

struct MainLoopState {
  GMainLoop* loop = nullptr;
  int code = 0;
};
MainLoopState g_mainLoop;

// GLib's queue hands a task over under its own lock, which ThreadSanitizer cannot see in an
// uninstrumented GLib; this counter makes the hand-over visible (a release sequence of RMWs).
std::atomic<unsigned> g_handOver{0};

gboolean RunTask(gpointer data) {
  g_handOver.load(std::memory_order_acquire);
  auto* task = static_cast<std::function<void()>*>(data);
  (*task)();
  return G_SOURCE_REMOVE;
}

void DeleteTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

bool OpenDisplay(std::string& error) {
  MarkUiThread();
  // Windows are painted with Cairo into plain surfaces: GTK's GL probe (software Mesa on
  // virtual displays) and the accessibility bus bridge only cost start-up time. A user's own
  // settings win.
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* name = g_getenv("DISPLAY");
    error = std::string("cannot open display") + (name ? std::string(" '") + name + "'" : "") +
            ": a graphical session (X11 or Wayland) is needed";
    return false;
  }
  return true;
}

void MarkUiThread() { g_uiThread.store(std::this_thread::get_id()); }

bool IsUiThread() {
  std::thread::id ui = g_uiThread.load();
  return ui == std::thread::id{} || ui == std::this_thread::get_id();
}

void RunOnUiThread(std::function<void()> task) {
  auto* handed = new std::function<void()>(std::move(task));
  g_handOver.fetch_add(1, std::memory_order_release);
  g_idle_add_full(G_PRIORITY_DEFAULT, RunTask, handed, DeleteTask);
}

void RunOnUiThreadAndWait(const std::function<void()>& task) {
  if (IsUiThread()) {
    task();
    return;
  }
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  RunOnUiThread([&] {
    task();
    std::lock_guard lock(mutex);
    finished = true;
    done.notify_one();
  });
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return finished; });
}

namespace {
gboolean FdReadable(gint, GIOCondition condition, gpointer data) {
  if (condition & (G_IO_ERR | G_IO_HUP | G_IO_NVAL)) return G_SOURCE_REMOVE;
  return (*static_cast<std::function<bool()>*>(data))() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}
void DeleteWatch(gpointer data) { delete static_cast<std::function<bool()>*>(data); }
}  // namespace

void WatchFd(int fd, std::function<bool()> onReadable) {
  if (fd < 0) return;
  g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd, G_IO_IN, FdReadable, new std::function<bool()>(std::move(onReadable)),
                     DeleteWatch);
}

int RunMainLoop() {
  g_mainLoop.loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(g_mainLoop.loop);
  g_main_loop_unref(g_mainLoop.loop);
  g_mainLoop.loop = nullptr;
  return g_mainLoop.code;
}

void QuitMainLoop(int code) {
  g_mainLoop.code = code;
  if (g_mainLoop.loop) g_main_loop_quit(g_mainLoop.loop);
}

void DrainPendingEvents() {
  // Bounded: a source that is always ready must not hold the caller for ever.
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

}  // namespace ziduvo::winsys
