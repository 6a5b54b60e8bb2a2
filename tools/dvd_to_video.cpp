/*
 * Converts a DVD folder or image into one H.264/AAC video file. ConvertDvdFolder checks the format
 * and the output folder, finds the VIDEO_TS folder and its title video objects, and probes their
 * durations for a progress total. It then picks an unused time-stamped name and runs one
 * transcoder over the joined objects into a ".part" file, renamed on success and removed on
 * failure. ConvertDvdImage first extracts the image into a JobFolder inside the work folder, then
 * hands that folder to ConvertDvdFolder. The progress callback can cancel at each probe and each
 * transcoder report, and job.onStage, when set, hears each stage before it begins.
 */
#include "tools/dvd_to_video.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "base/format.h"
#include "base/status.h"
#include "platform/process/line_splitter.h"
#include "platform/process/run.h"
#include "tools/image_extract.h"
#include "tools/job_folder.h"
#include "tools/tool_output.h"
#include "tools/video_probe.h"

namespace ziduvo::tools {

namespace {

// Matches the parts anywhere in the name, in only the two letter cases listed. "VTS_01_1.VOB" and
// "vts_01_1.vob" pass, while VIDEO_TS.VOB and mixed-case names such as "Vts_01_1.Vob" do not.
bool IsTitleVob(std::string_view name) {
  auto has = [name](const char* part) { return name.find(part) != std::string_view::npos; };
  return (has(".VOB") || has(".vob")) && (has("VTS_") || has("vts_"));
}

// Only the four uppercase names are accepted; "mp4" fails.
bool IsVideoFormat(const std::string& format) {
  return format == "MP4" || format == "MKV" || format == "AVI" || format == "MOV";
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses lstat, so a dangling symbolic link still counts as a taken name.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// An empty folder stays empty rather than becoming "/".
std::string WithSlash(const std::string& folder) { return folder.empty() || folder.back() == '/' ? folder : folder + "/"; }

// With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is returned.
std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// dvdFolder + "VIDEO_TS", or the folder of that name in any letter case: a disc mounted with
// plain ISO 9660 names shows "video_ts".
std::string VideoTsFolder(const std::string& dvdFolder) {
  std::string exact = WithSlash(dvdFolder) + "VIDEO_TS";
  if (IsFolder(exact)) return exact;
  // Falls back to scanning the entries. If dvdFolder cannot be opened, the loop ends at once and
  // the exact path is returned, which FindTitleVobs then fails to open.
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dvdFolder.c_str()), ::closedir);
  while (const dirent* found = folder ? ::readdir(folder.get()) : nullptr) {
    std::string candidate = WithSlash(dvdFolder) + found->d_name;
    if (EqualsIgnoringCase(found->d_name, "VIDEO_TS") && IsFolder(candidate)) return candidate;
  }
  return exact;
}

// The finished video's name and the name it is written under until it is complete. The
// temporary name keeps the extension, which chooses the container.
struct OutputNames {
  std::string final;
  std::string partial;
};

// Makes up to 100 attempts, waiting a millisecond after each one where the final or the .part name
// already exists. The stem drops "." plus the format from the end, so "<stamp>.MP4" pairs with
// "<stamp>.part.MP4".
std::optional<OutputNames> PickOutputNames(const std::string& folder, const std::string& format) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    int millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    std::string name = OutputFileName(local, millisecond, format);
    std::string stem = name.substr(0, name.size() - format.size() - 1);
    OutputNames names{folder + name, folder + stem + ".part." + format};
    if (!Exists(names.final) && !Exists(names.partial)) return names;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

int64_t TotalSeconds(const DvdConversion& job, const std::vector<std::string>& vobs, int32_t* status) {
  int64_t total = 0;
  for (const std::string& vob : vobs) {
    // Each object counts at most kLongestCountedVob seconds, so one oversized probed length cannot
    // dominate the total. Probing reports percent 0 with time left -1.
    total += std::min(ParseClockTime(ProbeDuration(job.tools.transcoder, vob)), kLongestCountedVob);
    // Probes are short; a cancel is seen between them.
    if (job.progress && (*status = job.progress(job.context, 0, -1)) != 0) return 0;
  }
  // A zero sum becomes 1, so the estimate always gets a positive total.
  return total > 0 ? total : 1;
}

// A failure read from the tool's output asks the run to stop (kEnough). Any other non-zero status,
// such as a cancel returned by the progress callback, cancels it.
process::Verdict VerdictFor(int32_t status) {
  if (status == 0) return process::Verdict::kGoOn;
  return status == kToolFailed ? process::Verdict::kEnough : process::Verdict::kCancel;
}

// One transcoder run over the joined video objects into `partial`. The run is made inside the
// VIDEO_TS folder with the objects' bare names, so no character of the folder's path (a '|'
// above all) can split the joined input.
int32_t Transcode(const DvdConversion& job, const std::string& videoTs, const std::vector<std::string>& vobs,
                  int64_t totalSeconds, const std::string& partial, std::string* error) {
  // For VTS_01_1.VOB and VTS_01_2.VOB the input is "concat:VTS_01_1.VOB|VTS_01_2.VOB|", with a
  // trailing '|'.
  std::string input = "concat:";
  for (const std::string& vob : vobs) input += FileName(vob) + "|";

  ProgressEstimate estimate(totalSeconds);
  int32_t status = 0;
  int32_t percent = 0;
  int64_t secondsLeft = -1;
  std::string lastWords;
  // Once status is non-zero no further progress is reported, so the first cancel or failure
  // sticks.
  auto report = [&] {
    if (status == 0 && job.progress) status = job.progress(job.context, percent, secondsLeft);
  };
  process::LineSplitter lines([&](std::string_view line) {
    // The first invalid-data line becomes the error and stops the run. Progress lines update the
    // estimate. Every other line except the generic "Conversion failed!" is kept as lastWords, to
    // explain a bad exit later.
    if (IsInvalidData(line)) {
      if (status == 0) {
        status = kToolFailed;
        *error = std::string(line);
      }
    } else if (std::optional<int64_t> done = ProgressSeconds(line)) {
      percent = estimate.Percent(*done);
      secondsLeft = estimate.SecondsLeft(*done);
      report();
    } else if (line != "Conversion failed!") {
      lastWords = line;
    }
  });

  process::RunOptions options;
  options.stopAction = process::StopAction::kSoft;
  options.workingFolder = videoTs;
  // The first callback feeds output chunks to the splitter; the second re-sends the last progress,
  // so the callback can still cancel between chunks.
  process::RunResult run = process::RunAndScan(
      {job.tools.transcoder, "-i", input, "-c:v", "libx264", "-c:a", "aac", "-strict", "experimental", partial},
      [&](std::string_view chunk) {
        lines.Feed(chunk);
        return VerdictFor(status);
      },
      [&] {
        report();
        return VerdictFor(status);
      },
      options);
  lines.Finish();

  if (!run.started) {
    *error = DescribeStartFailure("video transcoder", job.tools.transcoder, run.error);
    return kToolStartFailed;
  }
  // A status set during the run (a cancel or invalid data) wins over the exit code. Only a run
  // with no such status but a bad exit is explained, by signal, then last output line, then exit
  // code.
  if (status == kCancelled) *error = "cancelled";
  if (status != 0) return status;
  if (!run.Succeeded()) {
    if (WIFSIGNALED(run.waitStatus))
      *error = std::string("the video transcoder was ended by signal ") + ::strsignal(WTERMSIG(run.waitStatus));
    else
      *error = !lastWords.empty() ? lastWords
                                  : "the video transcoder ended with exit code " + std::to_string(run.ExitCode());
    return kToolFailed;
  }
  return 0;
}

// outputPath is cleared so a failed outcome never names a file.
int32_t Fail(ConversionOutcome* outcome, int32_t status, std::string error) {
  outcome->status = status;
  outcome->error = std::move(error);
  outcome->outputPath.clear();
  return status;
}

}  // namespace

// Dot names are skipped. All paths share one base, so sorting the full paths is name order:
// VTS_01_1 before VTS_01_2 before VTS_02_1.
bool FindTitleVobs(const std::string& videoTsFolder, std::vector<std::string>* vobs) {
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(videoTsFolder.c_str()), ::closedir);
  if (!folder) return false;
  std::string base = WithSlash(videoTsFolder);
  while (const dirent* found = ::readdir(folder.get())) {
    std::string_view name = found->d_name;
    if (!name.empty() && name[0] != '.' && IsTitleVob(name)) vobs->push_back(base + found->d_name);
  }
  std::sort(vobs->begin(), vobs->end());
  return true;
}

std::string OutputFileName(const std::tm& localTime, int millisecond, const std::string& videoFormat) {
  // Fourteen date digits, at least two millisecond digits and the dot fit easily in 64 bytes.
  // Millisecond 7 prints "07" and 123 prints "123".
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d%02d.", localTime.tm_year + 1900, localTime.tm_mon + 1,
                localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec, millisecond);
  return stamp + videoFormat;
}

int32_t ConvertDvdFolder(const DvdConversion& job, const std::string& dvdFolder, ConversionOutcome* outcome) {
  *outcome = {};
  // Both checks come before any tool runs. A bad format or output folder gives kToolFailed; a
  // missing title object gives kToolStartFailed.
  if (!IsVideoFormat(job.videoFormat))
    return Fail(outcome, kToolFailed, "unknown video type \"" + job.videoFormat + "\" (MP4, MKV, AVI or MOV)");
  if (!IsUsableJobPath(job.outputFolder) || !IsFolder(job.outputFolder))
    return Fail(outcome, kToolFailed, "the output folder is not an existing absolute folder: " + job.outputFolder);

  std::string videoTs = VideoTsFolder(dvdFolder);
  std::vector<std::string> vobs;
  if (!FindTitleVobs(videoTs, &vobs) || vobs.empty())
    return Fail(outcome, kToolStartFailed, "no title video (VTS_*.VOB) in " + videoTs);

  if (job.onStage) job.onStage(ConversionStage::kProbing);
  int32_t status = 0;
  int64_t total = TotalSeconds(job, vobs, &status);
  if (status != 0) return Fail(outcome, status, "cancelled");

  std::optional<OutputNames> names = PickOutputNames(WithSlash(job.outputFolder), job.videoFormat);
  if (!names) return Fail(outcome, kToolFailed, "no free file name in " + job.outputFolder);

  if (job.onStage) job.onStage(ConversionStage::kConverting);
  std::string error;
  status = Transcode(job, videoTs, vobs, total, names->partial, &error);
  // A final 100% report is also a last chance to cancel before the rename.
  if (status == 0 && job.progress) status = job.progress(job.context, 100, 0);
  // The rename makes the finished video appear under its own name in one step; on failure, errno
  // gives the cause.
  if (status == 0 && std::rename(names->partial.c_str(), names->final.c_str()) != 0) {
    status = kToolFailed;
    error = names->final + ": " + std::strerror(errno);
  }
  if (status != 0) {
    std::remove(names->partial.c_str());
    // The .part file is removed on every failure. An empty error, as when the last report cancels,
    // is reported as "cancelled".
    return Fail(outcome, status, error.empty() ? "cancelled" : error);
  }
  outcome->outputPath = names->final;
  return 0;
}

int32_t ConvertDvdImage(const DvdConversion& job, const std::string& imagePath, const std::string& workFolder,
                        ConversionOutcome* outcome) {
  *outcome = {};
  std::string error;
  std::unique_ptr<JobFolder> folder = JobFolder::Create(workFolder, "dvd-", &error);
  if (!folder) {
    // Each failure fills the outcome but returns -1 rather than the status; the outcome keeps the
    // real status.
    Fail(outcome, kToolFailed, "no working folder for the image: " + error);
    return -1;
  }
  if (job.onStage) job.onStage(ConversionStage::kExtracting);
  // ExtractImage reports to the same progress callback with the same context, so extraction can be
  // cancelled too.
  if (int32_t extracted = ExtractImage(job.tools.archiveTool, imagePath, folder->path(), job.progress, job.context, &error)) {
    Fail(outcome, extracted, extracted == kCancelled ? "cancelled" : error);
    return -1;
  }
  return ConvertDvdFolder(job, folder->path(), outcome) == 0 ? 0 : -1;
}

}  // namespace ziduvo::tools
