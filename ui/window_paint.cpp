// Layout and painting of a skinned window, on screen and into image files.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/winsys/ui_thread.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

// The host size is used only when both sides are positive; otherwise the last laid-out size, else
// the headless size.
Size WindowImplBase::ClientSize() const {
  if (host_) {
    Size size;
    host_->ClientSize(size.cx, size.cy);
    if (size.cx > 0 && size.cy > 0) return size;
  }
  return laidOut_.cx > 0 ? laidOut_ : headlessSize_;
}

void WindowImplBase::Layout(Size size) {
  laidOut_ = size;
  layoutDirty_ = false;
  if (root_) root_->SetPos({0, 0, size.cx, size.cy});
}

void WindowImplBase::NeedUpdate() {
  layoutDirty_ = true;
  Invalidate();
}

void WindowImplBase::Invalidate() {
  // Off the UI thread only a repaint message is posted, so host_ is touched only on the UI thread.
  if (!winsys::IsUiThread()) {
    PostMessage(kMsgRepaint);
    return;
  }
  if (host_) host_->Invalidate();
}

void WindowImplBase::InvalidateControl(const Control& control) {
  if (!winsys::IsUiThread()) {
    PostMessage(kMsgRepaint);  // a worker may not read the control's position
    return;
  }
  if (!host_) return;
  const Rect& r = control.Pos();
  // An empty control rectangle repaints the whole window rather than nothing.
  if (r.IsEmpty()) host_->Invalidate();
  else host_->Invalidate(r.left, r.top, r.Width(), r.Height());
}

void WindowImplBase::HostResized(int width, int height) {
  if (width != laidOut_.cx || height != laidOut_.cy) Layout({width, height});
}

namespace {
// With ZIDUVO_REPORT_FIRST_FRAME set, the first painted frame of the process prints how long
// after the process started it came (kernel start time, 10 ms ticks), for the start-up bench.
void ReportFirstFrame() {
  static bool reported = false;
  // The flag is set before /proc is read, so a failed read is not retried.
  if (reported || !std::getenv("ZIDUVO_REPORT_FIRST_FRAME")) return;
  reported = true;
  std::FILE* stat = std::fopen("/proc/self/stat", "r");
  if (!stat) return;
  char buffer[1024] = {};
  size_t got = std::fread(buffer, 1, sizeof(buffer) - 1, stat);
  std::fclose(stat);
  buffer[got] = 0;
  // Field 22 (start time) counts from the end of the command name, which may hold spaces.
  const char* field = std::strrchr(buffer, ')');
  // From the last ')', each step moves to the next space; after twenty steps field points at the
  // space before field 22.
  for (int i = 2; field && i < 22; ++i) field = std::strchr(field + 1, ' ');
  if (!field) return;
  // The start time in ticks divided by ticks per second gives seconds since boot, which matches
  // CLOCK_BOOTTIME.
  double started = std::strtod(field + 1, nullptr) / sysconf(_SC_CLK_TCK);
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  std::fprintf(stderr, "first-frame-ms %.0f\n", (now.tv_sec + now.tv_nsec / 1e9 - started) * 1000);
}
}  // namespace

void WindowImplBase::HostPaint(cairo_t* cr, int width, int height) {
  if (layoutDirty_ || width != laidOut_.cx || height != laidOut_.cy) Layout({width, height});
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  // Far edges are rounded up and near edges truncated, so a clip from 10.5 to 20.2 becomes 10 to
  // 21 and covers every touched pixel.
  Paint(cr, {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 + 0.999), static_cast<int>(y2 + 0.999)});
  ReportFirstFrame();
}

void WindowImplBase::Paint(cairo_t* cr, const Rect& dirty) {
  // A pending layout reuses the last laid-out size when there is one, else ClientSize.
  if (layoutDirty_) Layout(laidOut_.cx > 0 ? laidOut_ : ClientSize());
  cairo_save(cr);
  // The dirty area is cleared to white before the tree paints over it; save and restore keep the
  // source and path from leaking into the caller's context.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, dirty.left, dirty.top, dirty.Width(), dirty.Height());
  cairo_fill(cr);
  if (root_) root_->Paint(cr, dirty);
  cairo_restore(cr);
}

bool WindowImplBase::RenderPng(const std::string& path, std::string* error) {
  Size size = ClientSize();
  if (size.cx <= 0 || size.cy <= 0) {
    if (error) *error = "the window has no size";
    return false;
  }
  // The tree is laid out at the client size before painting the whole off-screen ARGB surface.
  if (layoutDirty_ || !(size == laidOut_)) Layout(size);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.cx, size.cy);
  cairo_t* cr = cairo_create(surface);
  Paint(cr, {0, 0, size.cx, size.cy});
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  // Only a failed write is reported, with cairo's status text naming the cause.
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = std::string("cannot write '") + path + "': " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace ziduvo::ui
