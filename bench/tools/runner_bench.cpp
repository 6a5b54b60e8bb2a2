// The runner's cost on a long transcoder run: the same ffmpeg command started by the shell and
// by RunAndScan (reading and scanning every progress line), in turns. Prints the wall-time ratio
// and the CPU our own process spent while the tool ran.
// Usage: bench_tools_runner [VIDEO_SECONDS=20] [ROUNDS=3]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process/line_splitter.h"
#include "platform/process/run.h"
#include "tools/tool_output.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Sums user and system CPU of this process; RUSAGE_SELF leaves out child processes such as ffmpeg,
// so only the reading and scanning are counted.
double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Takes the upper middle for an even count; the vector is passed by value, so the caller's order
// is kept.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ziduvo;
  int videoSeconds = argc > 1 ? std::atoi(argv[1]) : 20;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  std::vector<std::string> command = {"/usr/bin/ffmpeg", "-y", "-f", "lavfi", "-i",
                                      "testsrc=size=640x360:rate=30", "-t", std::to_string(videoSeconds),
                                      "-c:v", "libx264", "-preset", "veryfast", "-f", "null", "-"};
  std::string shellLine;
  // Each argument is wrapped in single quotes so the shell takes it whole; none of them holds a
  // quote.
  for (const std::string& arg : command) shellLine += "'" + arg + "' ";
  // The shell run discards all output while the runner run reads it, so the ratio prices the
  // reading and scanning.
  shellLine += "</dev/null >/dev/null 2>&1";

  std::vector<double> shellTimes, runnerTimes, cpuShares;
  double ownCpu = 0;
  int64_t progressLines = 0;
  // The two runs alternate within each round so that drift in machine load falls on both alike.
  for (int round = 0; round < rounds; ++round) {
    auto start = Clock::now();
    if (std::system(shellLine.c_str()) != 0) {
      std::fprintf(stderr, "ffmpeg failed from the shell\n");
      return 1;
    }
    shellTimes.push_back(Seconds(Clock::now() - start));

    // CPU and wall time are taken around the runner only; the shell run is timed by wall clock
    // alone.
    double cpuBefore = OwnCpuSeconds();
    start = Clock::now();
    // The splitter cuts fed chunks into lines; each line that ProgressSeconds accepts counts as
    // one progress line.
    process::LineSplitter lines([&](std::string_view line) {
      if (tools::ProgressSeconds(line)) ++progressLines;
    });
    process::RunOptions options;
    options.stopAction = process::StopAction::kSoft;
    process::RunResult run = process::RunAndScan(
        command,
        [&](std::string_view chunk) {
          lines.Feed(chunk);
          // Both callbacks always answer kGoOn, so nothing here stops ffmpeg early.
          return process::Verdict::kGoOn;
        },
        [] { return process::Verdict::kGoOn; }, options);
    double wall = Seconds(Clock::now() - start);
    double cpu = OwnCpuSeconds() - cpuBefore;
    if (!run.Succeeded()) {
      std::fprintf(stderr, "ffmpeg failed from the runner\n");
      return 1;
    }
    runnerTimes.push_back(wall);
    // Share of one core over the run: e.g. 0.05 s of CPU in 10 s of wall time is 0.005, printed as
    // 0.500 %.
    cpuShares.push_back(cpu / wall);
    ownCpu += cpu;
  }
  double shell = Median(shellTimes), runner = Median(runnerTimes);
  std::printf("ffmpeg, %d s of 640x360 video to libx264, %d rounds (medians)\n", videoSeconds, rounds);
  std::printf("  shell   %.3f s\n  runner  %.3f s\n  ratio   %.4f (runner / shell)\n", shell, runner, runner / shell);
  std::printf("  our own CPU while the tool ran: %.1f ms in all, %.3f %% of the wall time (median)\n",
              ownCpu * 1000, Median(cpuShares) * 100);
  // The count covers all rounds together.
  std::printf("  progress lines scanned: %lld\n", static_cast<long long>(progressLines));
  return 0;
}
