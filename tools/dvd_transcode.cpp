/*
 * Builds NTSC DVD transcoder commands and runs them, one at a time or several side by side.
 * DvdTranscodeArguments keeps or letterboxes the picture for the chosen disc aspect, and
 * DiscAspectFor picks that aspect by majority. RunDvdTranscode runs one task into a ".part" file
 * that is renamed to its output on success. RunDvdTranscodes hands tasks to worker threads from a
 * shared index. SharedRuns averages each task's share into one reported fraction and keeps the
 * first failure, which stops new tasks from starting.
 */
#include "tools/dvd_transcode.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numeric>
#include <thread>

#include "base/status.h"
#include "platform/process/line_splitter.h"
#include "platform/process/run.h"
#include "tools/dvd_markers.h"
#include "tools/tool_paths.h"

namespace ziduvo::tools {

namespace {

process::Verdict VerdictFor(int32_t status) {
  if (status == 0) return process::Verdict::kGoOn;
  return status == kToolFailed ? process::Verdict::kEnough : process::Verdict::kCancel;
}

// A signal outranks lastWords, which outranks the exit code.
std::string EndedBadly(const process::RunResult& run, const std::string& lastWords) {
  if (WIFSIGNALED(run.waitStatus)) return std::string("the video transcoder was ended by signal ") + ::strsignal(WTERMSIG(run.waitStatus));
  if (!lastWords.empty()) return lastWords;
  return "the video transcoder ended with exit code " + std::to_string(run.ExitCode());
}

// The runs going side by side: each one's share, and the first failure, behind one lock.
class SharedRuns {
 public:
  SharedRuns(size_t count, const ShareReport& report) : shares_(count, 0.0), report_(report) {}

  int32_t Update(size_t task, double share) {
    std::lock_guard<std::mutex> lock(mutex_);
    // After a failure or cancel, every update returns that status without reporting, so each
    // running task sees it and stops.
    if (status_ != 0) return status_;
    shares_[task] = std::clamp(share, 0.0, 1.0);
    // With three tasks at 1.0, 0.5 and 0, the overall share is 0.5. The report callback runs under
    // the lock, so reports never overlap.
    double all = std::accumulate(shares_.begin(), shares_.end(), 0.0) / static_cast<double>(shares_.size());
    if (report_) status_ = report_(all);
    return status_;
  }
  void Fail(int32_t status, const std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first status is kept; a later failure only fills the error if the first one left it
    // empty.
    if (status_ == 0) {
      status_ = status;
      error_ = error;
    } else if (error_.empty()) {
      error_ = error;
    }
  }
  int32_t Status(std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (error != nullptr) *error = error_;
    return status_;
  }

 private:
  std::mutex mutex_;
  std::vector<double> shares_;
  // Held by reference, so the ShareReport must outlive this object, as it does in
  // RunDvdTranscodes.
  const ShareReport& report_;
  int32_t status_ = 0;
  std::string error_;
};

}  // namespace

std::vector<std::string> DvdTranscodeArguments(const std::string& transcoder, const std::string& videoPath,
                                               const SourcePicture& source, const std::string& discAspect,
                                               const std::string& outputPath) {
  std::vector<std::string> args{transcoder, "-i", videoPath, "-target", "ntsc-dvd", "-threads", "4"};
  const FrameSize& size = source.size;
  // The source shape is the display aspect, else width/height, else 0 for unknown.
  double shape = source.displayAspect > 0 ? source.displayAspect
                 : size.height > 0        ? double(size.width) / double(size.height)
                                          : 0;
  double ratio = shape / (discAspect == "16:9" ? 16.0 / 9.0 : 4.0 / 3.0);
  // Within 3% of the disc aspect, or when the shape is unknown, the picture is left to the DVD
  // target. Its size is kept only when it is already an NTSC DVD size.
  if (shape <= 0 || std::abs(ratio - 1) < 0.03) {
    if (IsNtscDvdFrameSize(size)) args.insert(args.end(), {"-s", std::to_string(size.width) + "x" + std::to_string(size.height)});
  } else {
    // The picture's share of the 720 x 480 frame, in even numbers.
    int width = ratio > 1 ? 720 : std::max(2, static_cast<int>(720 * ratio / 2) * 2);
    int height = ratio > 1 ? std::max(2, static_cast<int>(480 / ratio / 2) * 2) : 480;
    args.insert(args.end(), {"-vf", "scale=" + std::to_string(width) + ":" + std::to_string(height) +
                                        ",pad=720:480:(ow-iw)/2:(oh-ih)/2"});
  }
  args.insert(args.end(), {"-aspect", discAspect, outputPath, "-y"});
  return args;
}

std::string DiscAspectFor(const std::vector<SourcePicture>& sources) {
  size_t wide = 0;
  for (const SourcePicture& source : sources) wide += DvdAspectFor(source.displayAspect, source.size) == "16:9";
  // Ties go to 16:9, and so does an empty list, since 0 >= 0.
  return wide * 2 >= sources.size() ? "16:9" : "4:3";
}

int32_t RunDvdTranscode(const DvdTranscode& task, const ShareReport& report, std::string* error) {
  const std::string partial = task.output + ".part";
  // Progress is measured against at least one second, so the share's division always has a
  // positive divisor.
  const int64_t duration = task.seconds > 0 ? task.seconds : 1;
  int32_t status = 0;
  double share = 0;
  std::string lastWords;
  auto tell = [&] {
    if (status == 0 && report) status = report(share);
  };
  process::LineSplitter lines([&](std::string_view line) {
    // Once the run has failed or been cancelled, the rest of the output is ignored, so the first
    // error stays.
    if (status != 0) return;
    if (IsInvalidData(line)) {
      status = kToolFailed;
      *error = task.video + ": " + std::string(line);
    } else if (std::optional<int64_t> seconds = ProgressSeconds(line)) {
      // The transcoder's time may run past the probed length; the share stays at most 1.
      share = static_cast<double>(std::min(*seconds, duration)) / static_cast<double>(duration);
      tell();
    } else if (line != "Conversion failed!") {
      lastWords = line;
    }
  });
  process::RunOptions options;
  options.stopAction = process::StopAction::kSoft;
  process::RunResult run = process::RunAndScan(
      DvdTranscodeArguments(task.transcoder, task.video, task.picture, task.discAspect, partial),
      [&](std::string_view chunk) {
        lines.Feed(chunk);
        return VerdictFor(status);
      },
      [&] {
        tell();
        return VerdictFor(status);
      },
      options);
  lines.Finish();

  // Checked in order: a start failure, then a bad exit, then a failed rename. A status already set
  // by the output or by the report keeps its own error.
  if (!run.started) {
    status = kToolStartFailed;
    *error = DescribeStartFailure("video transcoder", task.transcoder, run.error);
  } else if (status == 0 && !run.Succeeded()) {
    status = kToolFailed;
    *error = task.video + ": " + EndedBadly(run, lastWords);
  } else if (status == 0 && std::rename(partial.c_str(), task.output.c_str()) != 0) {
    status = kToolFailed;
    *error = task.output + ": " + std::strerror(errno);
  }
  // The partial file is removed for every non-zero status, and a cancel replaces any error text
  // with "cancelled".
  if (status != 0) {
    std::remove(partial.c_str());
    if (status == kCancelled) *error = "cancelled";
  }
  return status;
}

int32_t RunDvdTranscodes(const std::vector<DvdTranscode>& tasks, int atOnce, const ShareReport& report,
                         std::string* error) {
  if (tasks.empty()) return 0;
  SharedRuns shared(tasks.size(), report);
  std::mutex queue;
  size_t next = 0;
  auto work = [&] {
    for (;;) {
      size_t task;
      {
        std::lock_guard<std::mutex> lock(queue);
        // No task starts once any has failed or been cancelled; tasks already running stop at
        // their next Update.
        if (next == tasks.size() || shared.Status(nullptr) != 0) return;
        task = next++;
      }
      std::string why;
      // A failure is recorded with the task's own error; a success pushes that task's share to
      // exactly 1.
      int32_t status = RunDvdTranscode(tasks[task], [&](double share) { return shared.Update(task, share); }, &why);
      if (status != 0) shared.Fail(status, why);
      else shared.Update(task, 1.0);
    }
  };
  // Helpers number atOnce - 1 but never more than tasks - 1, and the calling thread works too.
  // atOnce 4 with 2 tasks gives one helper; atOnce 0 or less counts as 1.
  size_t helpers = std::min<size_t>(static_cast<size_t>(std::max(1, atOnce)), tasks.size()) - 1;
  std::vector<std::thread> threads;
  for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  // Returns the first failure with its error, or 0 with *error set to the empty kept error.
  return shared.Status(error);
}

}  // namespace ziduvo::tools
