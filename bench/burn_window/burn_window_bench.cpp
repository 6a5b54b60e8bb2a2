// "Burn CD" through the page action and its burn window onto the shipped image recorder, timed
// as a whole, with the CPU the user-interface thread spent meanwhile. Prints one line:
// "WALL_SECONDS UI_CPU_SECONDS PROCESS_CPU_SECONDS RESULT". Run under a display (xvfb-run).
//
// usage: bench_burn_window IMAGE_PATH FILE...
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "base/paths.h"
#include "base/settings.h"
#include "disc/burn_data_disc_page.h"
#include "platform/mastering/recorder/libburn_service.h"
#include "platform/shell/shell_open.h"
#include "platform/winsys/ui_thread.h"
#include "reports/report_writer.h"
#include "ui/fonts.h"

namespace {

// CPU time of the calling thread alone; called from main, it measures the thread that calls
// BurnDataDisc.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// User plus system CPU of the whole process, every thread included, so it also counts work done
// off the calling thread.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ziduvo;
  // Needs the image path and at least one file; a usage error exits with 2, a setup failure with
  // 1.
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s IMAGE_PATH FILE...\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!winsys::OpenDisplay(error)) {
    std::fprintf(stderr, "bench_burn_window: %s\n", error.c_str());
    return 1;
  }
  ui::RegisterBundledFonts();
  Catalogue catalogue(Settings::ForUser(), paths::ProgramFolder() + "Languages/");
  // The service is installed before the recorders are enumerated, and uninstalled before main
  // returns because it lives on main's stack.
  mastering::LibburnRecorderService service(catalogue.settings(), paths::DataFolder());
  mastering::InstallRecorderService(&service);
  shell::SetShellOpenHandler([](const std::string&) { return true; });  // no browser in a benchmark
  CReportWriter reports(paths::DataFolder() + "Report/", paths::ProgramFolder(), {[](const std::string&) {}, {}});

  std::vector<disc::RecorderEntry> recorders;
  disc::EnumerateRecorders(&recorders);
  const disc::RecorderEntry* recorder = nullptr;
  // Image recorders are matched by "stdio:" plus the image path as given; the last match wins. For
  // example, out.iso matches stdio:out.iso.
  for (const disc::RecorderEntry& r : recorders)
    if (r.uniqueId == "stdio:" + std::string(argv[1])) recorder = &r;
  if (!recorder) {
    std::fprintf(stderr, "bench_burn_window: no image recorder for %s\n", argv[1]);
    return 1;
  }

  disc::DiscProject project;
  disc::DataDiscRequest request;
  for (int i = 2; i < argc; ++i) {
    // std::filesystem::file_size throws for a missing file, ending the run before any timing
    // starts.
    const std::string path = std::filesystem::absolute(argv[i]).string();
    disc::AddItem(project, {0, std::filesystem::file_size(path), path}, nullptr, {});
    request.rows.push_back(path);
  }
  std::vector<disc::MediaCapacity> capacities;
  disc::QuerySupportedMedia(recorder->uniqueId, project, &capacities);
  // Without a reported capacity the request keeps its default mediaCapacity; otherwise the first
  // listed medium sets it.
  if (!capacities.empty()) request.mediaCapacity = capacities.front().capacityBytes;
  request.messages = &catalogue.section("Messages");
  request.burnWindowTexts = &catalogue.section("BurnISOWnd");
  request.project = &project;
  request.recorder = recorder;
  request.volumeLabel = "Bench";
  request.eject = false;
  request.reports = &reports;

  // Timing starts after all setup, so only the burn itself is measured.
  const auto start = std::chrono::steady_clock::now();
  const double uiStart = ThreadCpuSeconds();
  const double processStart = ProcessCpuSeconds();
  std::optional<int32_t> result = disc::BurnDataDisc(request);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A burn that returns no result prints -1 as RESULT.
  std::printf("%.3f %.3f %.3f %d\n", wall, ThreadCpuSeconds() - uiStart, ProcessCpuSeconds() - processStart,
              result ? *result : -1);
  mastering::InstallRecorderService(nullptr);
  // An empty optional compares unequal to 0, so no result also exits with 1.
  return result == 0 ? 0 : 1;
}
