// Counting a folder for the compilation, side by side with `du -sb` of the same tree:
//   count   FolderSize with the count window's per-file work, no window
//   window  the same folder added through the count window (worker, timers, modal loop)
//   bench_compilation FOLDER [RUNS]   (run under a display; run.sh makes the tree)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "disc/disc_project.h"
#include "mainwnd/count_file_process_wnd.h"
#include "platform/winsys/ui_thread.h"
#include "ui/fonts.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// What the window's callback does per file: add the bytes, leave the path for the label.
struct Counter {
  uint64_t bytes = 0;
  std::mutex lock;
  std::string latest;
};

double TimeDu(const std::string& folder) {
  std::string command = "du -sb '" + folder + "' > /dev/null";
  auto start = Clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "du failed\n");
  return MsSince(start);
}

double TimeCount(const std::string& folder, uint64_t* total) {
  Counter counter;
  ziduvo::disc::DiscProject project;
  auto start = Clock::now();
  ziduvo::disc::AddItem(project, {1, 0, folder}, &counter, [](void* context, const ziduvo::disc::ProjectItem& file) {
    auto* c = static_cast<Counter*>(context);
    c->bytes += file.sizeBytes;
    std::lock_guard guard(c->lock);
    c->latest = file.path;
    return 0;
  });
  double ms = MsSince(start);
  *total = project.items.back().sizeBytes;
  return ms;
}

double TimeWindow(const std::string& folder, uint64_t* total) {
  static const std::map<std::string, std::string> texts;
  ziduvo::disc::DiscProject project;
  auto start = Clock::now();
  auto* window = new ziduvo::CCountFileProcessWnd({{1, 0, folder}}, &project, texts, texts);
  window->Create(nullptr, 400, 200);
  int code = window->ShowModal();
  window->Delete();
  double ms = MsSince(start);
  if (code != ziduvo::CCountFileProcessWnd::kDone) std::fprintf(stderr, "count window ended with %d\n", code);
  *total = project.items.empty() ? 0 : project.items.back().sizeBytes;
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_compilation FOLDER [RUNS]\n");
    return 2;
  }
  std::string folder = argv[1];
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  std::string error;
  if (!ziduvo::winsys::OpenDisplay(error)) {
    std::fprintf(stderr, "bench_compilation: %s\n", error.c_str());
    return 1;
  }
  ziduvo::ui::RegisterBundledFonts();
  TimeDu(folder);  // warm the caches
  std::vector<double> du, count, window;
  uint64_t counted = 0, viaWindow = 0;
  for (int i = 0; i < runs; ++i) {
    du.push_back(TimeDu(folder));
    count.push_back(TimeCount(folder, &counted));
    window.push_back(TimeWindow(folder, &viaWindow));
  }
  double d = Median(du), c = Median(count), w = Median(window);
  std::printf("bytes counted: %llu (window: %llu)\n", static_cast<unsigned long long>(counted),
              static_cast<unsigned long long>(viaWindow));
  std::printf("du -sb          %8.1f ms\n", d);
  std::printf("FolderSize      %8.1f ms   %.2fx du   (aim <= 1.2x)\n", c, c / d);
  std::printf("count window    %8.1f ms   %.2fx no window   (aim <= 1.3x)\n", w, w / c);
  return 0;
}
