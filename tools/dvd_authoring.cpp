/*
 * Turns a project's videos into a DVD folder. TranscodeForDvd clears the work folder and probes
 * every item for duration and picture. It then transcodes all items to MPEG files with timestamp
 * names and records them in convertedFiles. TranscodeToDvdMpeg converts a single file within the
 * progress range given by basePercent and percentPerItem. AuthorDvd writes a control file from the
 * template that lists the converted files in order, runs the authoring tool and turns its output
 * into percent. Every stage reports through Report, whose nonzero return cancels or stops the
 * work.
 */
#include "tools/dvd_authoring.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "base/format.h"
#include "base/status.h"
#include "platform/process/line_splitter.h"
#include "platform/process/run.h"
#include "tools/dvd_markers.h"
#include "tools/job_folder.h"
#include "tools/tool_paths.h"

namespace ziduvo::tools {

namespace {

// IsOurWorkFile also matches this name, so a leftover control file is removed by ClearWorkFolder.
constexpr const char* kControlFileName = "author.xml";
// Of the authoring share of the bar: muxing takes this much, fixing the rest.
constexpr int64_t kMuxingShare = 90;

std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat makes a dangling symbolic link still count as taken.
  return ::lstat(path.c_str(), &st) == 0;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "20191119140509372.mpg" (and its partial name), the control file.
bool IsOurWorkFile(std::string_view name) {
  if (name == kControlFileName) return true;
  if (name.ends_with(".part")) name.remove_suffix(5);
  // After ".part" is dropped, the name must be 16 or more digits followed by ".mpg".
  // "20191119140509372.mpg" has 17 digits; a millisecond under 100 gives 16.
  return name.ends_with(".mpg") && name.size() >= 4 + 16 && AllDigits(name.substr(0, name.size() - 4));
}

// VIDEO_TS.IFO/BUP/VOB and VTS_nn_n.IFO/BUP/VOB.
bool IsDvdFile(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view extension = name.substr(name.size() - 4);
  if (extension != ".IFO" && extension != ".BUP" && extension != ".VOB") return false;
  std::string_view stem = name.substr(0, name.size() - 4);
  if (stem == "VIDEO_TS") return true;
  // "VTS_01_1" passes, while "VTS_1_1" fails on size.
  return stem.size() == 8 && stem.starts_with("VTS_") && AllDigits(stem.substr(4, 2)) && stem[6] == '_' &&
         AllDigits(stem.substr(7, 1));
}

void RemoveMatching(const std::string& folder, bool (*matches)(std::string_view)) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    // Dot names, folders and names that do not match are kept. A folder that cannot be read gives
    // an empty loop with ec set.
    if (name.empty() || name[0] == '.' || !matches(name) || entry.is_directory(ec)) continue;
    std::filesystem::remove(entry.path(), ec);
  }
}

// The MPEG file's name for now: "YYYYMMDDhhmmss" + the millisecond with at least two digits.
std::string MpegFileName() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  int millisecond =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char name[64];
  // The millisecond uses %02d, so 7 ms prints "07" and 372 prints "372".
  std::snprintf(name, sizeof name, "%04d%02d%02d%02d%02d%02d%02d.mpg", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millisecond);
  return name;
}

// A name in `folder` that neither the finished nor the partial file holds yet, nor `taken`.
std::string FreshMpegPath(const std::string& folder, const std::vector<std::string>& taken) {
  // Retries until a free name appears. The 1 ms sleep moves the millisecond on, and taken keeps
  // names handed out in the same pass apart.
  for (;;) {
    std::string path = folder + MpegFileName();
    if (!Exists(path) && !Exists(path + ".part") && std::find(taken.begin(), taken.end(), path) == taken.end())
      return path;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

process::Verdict VerdictFor(int32_t status) {
  // kCancelled cancels the tool, any other nonzero status ends the scan, and zero lets it go on.
  if (status == kCancelled) return process::Verdict::kCancel;
  return status != 0 ? process::Verdict::kEnough : process::Verdict::kGoOn;
}

std::string EndedBadly(const char* tool, const process::RunResult& run, const std::string& lastWords) {
  // A signal is reported first, then the tool's last line, then the exit code.
  if (WIFSIGNALED(run.waitStatus)) return std::string("the ") + tool + " was ended by signal " + ::strsignal(WTERMSIG(run.waitStatus));
  if (!lastWords.empty()) return lastWords;
  return std::string("the ") + tool + " ended with exit code " + std::to_string(run.ExitCode());
}

tinyxml2::XMLElement* FindElement(tinyxml2::XMLElement* element, const char* name) {
  // Searches depth first over element and the siblings after it, testing each element before its
  // children, so the first match in document order wins.
  for (; element != nullptr; element = element->NextSiblingElement()) {
    if (std::strcmp(element->Name(), name) == 0) return element;
    if (tinyxml2::XMLElement* found = FindElement(element->FirstChildElement(), name)) return found;
  }
  return nullptr;
}

int64_t TotalMegabytes(const std::vector<std::string>& files) {
  uint64_t bytes = 0;
  std::error_code ec;
  for (const std::string& file : files) {
    uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec) bytes += size;
  }
  // Files that cannot be sized are left out. The floor of 1 MiB keeps the muxing division valid:
  // 500 KiB of files gives 1.
  return std::max<int64_t>(1, static_cast<int64_t>(bytes >> 20));
}

}  // namespace

DvdTools DvdToolsBeside(const std::string& programFolder, const std::string& dataFolder) {
  ToolPaths paths = ToolsBeside(programFolder, dataFolder);
  return DvdTools{paths.transcoder, paths.authoringTool, programFolder + "tmp.xml"};
}

bool ClearWorkFolder(const std::string& folder) {
  std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
  // Rejects paths refused by IsUsableJobPath and any whose normal form has no relative part, such
  // as "/" or "".
  if (!IsUsableJobPath(folder) || path.relative_path().empty()) return false;
  std::string base = WithSlash(folder);
  RemoveMatching(base, IsOurWorkFile);
  RemoveMatching(base + "VIDEO_TS", IsDvdFile);
  return true;
}

int32_t DvdAuthoring::Report(int32_t percent) {
  if (!project_.progressCallback) return 0;
  // Percent is clamped to 0..100. With no callback the result is always 0, so nothing cancels.
  return project_.progressCallback(project_.progressContext, std::clamp(percent, 0, 100));
}

int32_t DvdAuthoring::Fail(int32_t status, std::string error) {
  error_ = std::move(error);
  return status;
}

int32_t DvdAuthoring::TranscodeForDvd() {
  error_.clear();
  project_.totalDuration = 0;
  project_.convertedFiles.clear();
  if (!ClearWorkFolder(project_.workFolder))
    return Fail(kToolFailed, "no usable working folder: \"" + project_.workFolder + "\"");
  if (project_.items.empty()) return 0;
  // Integer shares: 3 items get 33 each and reach only 99 together. More than 100 items get 0.
  project_.percentPerItem = static_cast<int32_t>(100 / project_.items.size());

  // Probes are quick: a file that holds no video fails the job before hours of transcoding.
  std::vector<DvdTranscode> tasks;
  std::vector<SourcePicture> pictures;
  std::string unreadable;
  for (const disc::ProjectItem& item : project_.items) {
    int64_t seconds = ParseClockTime(ProbeVideo(item.path));
    // An item is unreadable when the probe saw invalid data or found no frame size. The loop goes
    // on, so one message names every bad item.
    if (invalidData_ || project_.frameSize.empty()) unreadable += (unreadable.empty() ? "" : ", ") + item.path;
    tasks.push_back({tools_.transcoder, item.path, picture_, "", seconds, ""});
    pictures.push_back(picture_);
    project_.totalDuration += static_cast<uint64_t>(seconds);
    // Reporting 0 after each probe lets the callback cancel during probing.
    if (int32_t status = Report(0); status != 0) return Fail(status, "cancelled");
  }
  if (!unreadable.empty()) return Fail(kToolFailed, "no video stream the transcoder can read in " + unreadable);
  // One disc aspect is chosen from all pictures together and then copied into every task.
  discAspect_ = DiscAspectFor(pictures);

  // Names in item order, so that the files sort the way they play.
  std::vector<std::string> taken;
  for (DvdTranscode& task : tasks) {
    task.discAspect = discAspect_;
    task.output = FreshMpegPath(WithSlash(project_.workFolder), taken);
    taken.push_back(task.output);
  }
  const int32_t all = project_.percentPerItem * static_cast<int32_t>(tasks.size());
  int32_t status = RunDvdTranscodes(tasks, transcodersAtOnce_, [&](double share) {
    // basePercent is whole items done times the item share. With 3 items and share 0.5, it becomes
    // 1 × 33 = 33, while the bar shows int(0.5 × 99) = 49.
    project_.basePercent = static_cast<int32_t>(share * static_cast<double>(tasks.size())) * project_.percentPerItem;
    return Report(static_cast<int32_t>(share * all));
  }, &error_);
  // On failure convertedFiles stays empty, because it is filled only after every transcode
  // succeeds.
  if (status != 0) return status;
  project_.convertedFiles = taken;
  return 0;
}

std::string DvdAuthoring::ProbeVideo(const std::string& videoPath) {
  std::string duration;
  FrameSize size;
  double displayAspect = 0;
  invalidData_ = false;
  // The first line with a frame size wins. The duration comes from the last duration line, and an
  // invalid-data line is checked for nothing else.
  process::LineSplitter lines([&](std::string_view line) {
    if (IsInvalidData(line)) {
      invalidData_ = true;
    } else if (std::optional<std::string> text = DurationText(line)) {
      duration = *text;
    } else if (size.width == 0) {
      if (std::optional<FrameSize> found = VideoFrameSize(line)) {
        size = *found;
        displayAspect = DisplayAspect(line);
      }
    }
  });
  // The probe's exit status is not checked; only the scanned lines count.
  process::RunAndScan(
      {tools_.transcoder, "-i", videoPath},
      [&](std::string_view chunk) {
        lines.Feed(chunk);
        return invalidData_ ? process::Verdict::kEnough : process::Verdict::kGoOn;
      },
      nullptr, {});
  lines.Finish();
  // For example "720x576". It is empty when no frame size was found, which TranscodeForDvd treats
  // as unreadable.
  project_.frameSize = size.width > 0 ? std::to_string(size.width) + "x" + std::to_string(size.height) : "";
  picture_ = SourcePicture{size, displayAspect};
  return duration;
}

int32_t DvdAuthoring::TranscodeToDvdMpeg(const std::string& videoPath, int64_t durationSeconds) {
  error_.clear();
  const int32_t base = std::clamp(project_.basePercent, 0, 100);
  // share is capped so that base + share stays within 100. With base 90 and 33 per item, share is
  // 10.
  const int32_t share = std::clamp(project_.percentPerItem, 0, 100 - base);
  DvdTranscode task{tools_.transcoder, videoPath, picture_, discAspect_, durationSeconds,
                    FreshMpegPath(WithSlash(project_.workFolder), {})};
  int32_t status = RunDvdTranscode(task, [&](double done) { return Report(base + static_cast<int32_t>(share * done)); }, &error_);
  // Files are appended in call order, which becomes the play order in AuthorDvd.
  if (status == 0) project_.convertedFiles.push_back(task.output);
  return status;
}

int32_t DvdAuthoring::AuthorDvd(const std::string& destFolder) {
  error_.clear();
  // An empty destFolder means the DVD is authored into the work folder.
  const std::string dest = destFolder.empty() ? project_.workFolder : destFolder;
  if (!IsUsableJobPath(dest) || !IsUsableJobPath(project_.workFolder))
    return Fail(kAuthoredFolderEmpty, "no usable folder for the DVD: \"" + dest + "\"");
  // The tool adds a second title set to a VIDEO_TS it finds; start from an empty one.
  RemoveMatching(WithSlash(dest) + "VIDEO_TS", IsDvdFile);

  tinyxml2::XMLDocument document;
  if (document.LoadFile(tools_.controlTemplate.c_str()) != tinyxml2::XML_SUCCESS)
    return Fail(kAuthoredFolderEmpty, "cannot read the control file template " + tools_.controlTemplate);
  tinyxml2::XMLElement* top = FindElement(document.RootElement(), "dvdauthor");
  tinyxml2::XMLElement* pgc = FindElement(document.RootElement(), "pgc");
  if (top == nullptr || pgc == nullptr || top->FindAttribute("dest") == nullptr)
    return Fail(kAuthoredFolderEmpty, tools_.controlTemplate + " lacks a dvdauthor element with dest, or a pgc");
  std::string destText = dest;
  // A trailing slash is dropped except from "/" itself, so "/out/dvd/" becomes "/out/dvd".
  if (destText.size() > 1 && destText.back() == '/') destText.pop_back();
  top->SetAttribute("dest", destText.c_str());
  // Each converted file becomes a vob child of the first pgc, in convertedFiles order.
  for (const std::string& file : project_.convertedFiles) pgc->InsertNewChildElement("vob")->SetAttribute("file", file.c_str());

  const std::string controlFile = WithSlash(project_.workFolder) + kControlFileName;
  if (document.SaveFile(controlFile.c_str()) != tinyxml2::XML_SUCCESS)
    return Fail(kAuthoredFolderEmpty, "cannot write " + controlFile);

  // 1 stands in for an unknown total so the time-based division cannot divide by zero.
  const int64_t totalSeconds = project_.totalDuration > 0 ? static_cast<int64_t>(project_.totalDuration) : 1;
  const int64_t totalMegabytes = TotalMegabytes(project_.convertedFiles);
  int32_t status = 0;
  int32_t percent = 0;
  std::string lastWords;
  std::string current;  // the video being authored, as the user added it
  process::LineSplitter lines([&](std::string_view line) {
    // Once status is set, later lines are ignored, so error_ keeps the first error.
    if (status != 0) return;
    if (IsAuthoringError(line)) {
      status = kAuthoredFolderEmpty;
      error_ = current.empty() ? std::string(line) : current + ": " + std::string(line);
      return;
    }
    // "STAT: Processing /path/20191119140509372.mpg...": the file an error is about.
    constexpr std::string_view kProcessing = "STAT: Processing ";
    if (line.starts_with(kProcessing) && line.ends_with("...")) {
      // Strips the prefix and "..." to get the path. Its index in convertedFiles picks the
      // matching user item, or the path itself when no item has that index.
      std::string_view file = line.substr(kProcessing.size(), line.size() - kProcessing.size() - 3);
      auto item = std::find(project_.convertedFiles.begin(), project_.convertedFiles.end(), file);
      if (item != project_.convertedFiles.end()) {
        size_t index = static_cast<size_t>(item - project_.convertedFiles.begin());
        current = index < project_.items.size() ? project_.items[index].path : std::string(file);
      }
    }
    lastWords = line;
    std::optional<AuthoringStep> step = AuthoringProgress(line);
    if (!step) return;
    // Muxing 450 of 900 MB gives 45. Fixing at 50 gives 90 + 5 = 95. A time step of 600 of 1200 s
    // gives 50. The max below keeps the bar from going back.
    int64_t now = step->kind == AuthoringStep::kMuxing ? step->value * kMuxingShare / totalMegabytes
                  : step->kind == AuthoringStep::kFixing ? kMuxingShare + step->value * (100 - kMuxingShare) / 100
                                                         : step->value * 100 / totalSeconds;
    percent = std::max(percent, static_cast<int32_t>(std::clamp<int64_t>(now, 0, 100)));
    status = Report(percent);
  });
  process::RunResult run = process::RunAndScan(
      {tools_.authoringTool, "-x", controlFile},
      [&](std::string_view chunk) {
        lines.Feed(chunk);
        return VerdictFor(status);
      },
      [&] {
        if (status == 0) status = Report(percent);
        return VerdictFor(status);
      },
      {});
  lines.Finish();
  // The control file is removed whatever the outcome.
  std::remove(controlFile.c_str());

  // Checks run in order: start failure, cancel, an error from the output, the exit status, and
  // then a last report at 100 that can still cancel.
  if (!run.started) return Fail(kToolStartFailed, DescribeStartFailure("DVD authoring tool", tools_.authoringTool, run.error));
  if (status == kCancelled) return Fail(status, "cancelled");
  if (status != 0) return status;
  if (!run.Succeeded()) return Fail(kAuthoredFolderEmpty, EndedBadly("DVD authoring tool", run, lastWords));
  if ((status = Report(100)) != 0) return Fail(status, "cancelled");

  const std::string base = WithSlash(dest);
  std::error_code ec;
  // AUDIO_TS is created empty; a failure here is ignored.
  std::filesystem::create_directory(base + "AUDIO_TS", ec);
  project_.authoredItems = {{1, 0, base + "AUDIO_TS"}, {1, 0, base + "VIDEO_TS"}};
  return 0;
}

}  // namespace ziduvo::tools
