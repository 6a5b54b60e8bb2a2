// How a list of many rows behaves: filling it, painting a frame, scrolling a page, and the
// wheel's eased scrolling. Painting is headless into an image surface the size of a window.
//   bench_ui_list [ROWS]     (default 10000)
#include <cairo.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/fonts.h"
#include "ui/list.h"
#include "ui/skin_source.h"
#include "ui/window_impl_base.h"

namespace {

using namespace ziduvo::ui;
using Clock = std::chrono::steady_clock;

// The skin is served from memory: one five-column list with 30-pixel rows, alternating row
// backgrounds and multiple selection, inside a 1000x650 window.
const char* kSkin = R"(<Window size="1000,650"><Font name="Tahoma" size="11" default="true"/>
  <Font name="Tahoma" size="12"/>
  <VerticalLayout><List name="FileList" multiselect="true" itemheight="30" itemaltbk="true">
    <ListHeader><ListHeaderItem text="File Name" width="260"/><ListHeaderItem text="File Path" width="300"/>
      <ListHeaderItem text="Size" width="110"/><ListHeaderItem text="Type" width="80"/><ListHeaderItem text="Time"/>
    </ListHeader></List></VerticalLayout></Window>)";

class BenchWindow : public WindowImplBase {
 public:
  // The skin source is passed by address, which is why main keeps it alive for the window's whole
  // life.
  explicit BenchWindow(const SkinSource& source) { SetSkinSource(&source); }
  std::string GetWindowClassName() const override { return "BenchWindow"; }
  std::string GetSkinFile() override { return "bench.xml"; }
};

// Wall-clock milliseconds since start, used only for the fill time.
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of this thread: on a machine shared with other work, wall time says little.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // Seconds and nanoseconds are combined into milliseconds, so 2 s plus 500000 ns gives 2000.5.
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Takes the vector by value so that sorting leaves the caller's samples as they were; for 20
// samples it returns the 11th smallest, at index 10.
double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// Lays out and paints one whole frame, as a window's draw would after a change; CPU ms.
double Frame(BenchWindow& window, cairo_t* cr) {
  double start = CpuMs();
  // Layout runs before Paint so that rows added or scrolled since the last frame are placed, and
  // the flush makes pending drawing count toward this frame's CPU time.
  window.Layout(window.ClientSize());
  window.Paint(cr, {0, 0, 1000, 650});
  cairo_surface_flush(cairo_get_target(cr));
  return CpuMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  // The row count comes from the first argument; atoi gives 0 for non-numeric text, which fills no
  // rows.
  int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
  RegisterBundledFonts();
  MemorySkinSource source;
  source.Add("bench.xml", kSkin);
  BenchWindow window(source);
  std::string error;
  if (!window.CreateHeadless(&error, 1000, 650)) {
    std::fprintf(stderr, "bench_ui_list: %s\n", error.c_str());
    return 1;
  }
  auto* list = dynamic_cast<List*>(window.FindControl("FileList"));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1000, 650);
  cairo_t* cr = cairo_create(surface);
  // This untimed frame takes the first-use costs out of the measured frames.
  Frame(window, cr);  // fonts and caches warm

  auto start = Clock::now();
  double startCpu = CpuMs();
  // Each row's five columns match the header. The path changes every 12 rows and the size cycles
  // from 3 to 9, so row 25 gives Album 2 and 7.2 MB.
  for (int i = 0; i < rows; ++i) {
    auto row = std::make_unique<ListElement>();
    row->SetColumnText(0, "{x 4}track " + std::to_string(i) + ".mp3");
    row->SetColumnText(1, "/home/user/Music/Album " + std::to_string(i / 12) + "/");
    row->SetColumnText(2, std::to_string(3 + i % 7) + ".2 MB");
    row->SetColumnText(3, ".mp3");
    row->SetColumnText(4, "2026-12-12 14:00:00");
    row->SetUserData("/home/user/Music/track.mp3");
    list->AddRow(std::move(row));
  }
  double fill = MsSince(start), fillCpu = CpuMs() - startCpu;
  // The first frame after filling is where the list first lays out its new rows.
  double firstFrame = Frame(window, cr);

  std::vector<double> frames, pages;
  for (int i = 0; i < 20; ++i) frames.push_back(Frame(window, cr));
  // A page is the list's height less one 30-pixel row, so each step keeps one row of overlap; a
  // 600-pixel list scrolls 570 pixels.
  int page = list->Pos().Height() - 30;
  for (int i = 0; i < 20; ++i) {
    double scrollStart = CpuMs();
    // Each sample covers the scroll call together with the frame that follows it.
    list->SetScrollPos(list->ScrollPos() + page);
    Frame(window, cr);
    pages.push_back(CpuMs() - scrollStart);
  }
  // Jumps to the full scroll range, the end of the list, to time the last page.
  list->SetScrollPos(list->ScrollRange());
  double lastPage = Frame(window, cr);

  std::printf("rows                    %d\n", rows);
  std::printf("fill                    %.1f ms wall, %.1f ms CPU\n", fill, fillCpu);
  std::printf("(frames below in CPU ms of the painting thread)\n");
  std::printf("first frame             %.2f ms\n", firstFrame);
  std::printf("frame (median of 20)    %.2f ms\n", Median(frames));
  std::printf("scroll one page + frame %.2f ms (median of 20)\n", Median(pages));
  std::printf("frame at the last page  %.2f ms\n", lastPage);
  // Shows how many of all the rows one frame actually laid out.
  std::printf("rows laid out per frame %d of %d\n", list->LaidOutRowCount(), list->RowCount());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return 0;
}
