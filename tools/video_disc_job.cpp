/*
 * Runs a video DVD job end to end. CheckJob validates the request, a private JobFolder holds the
 * work, and DvdAuthoring transcodes and then authors. For folder and ISO modes, MakeProducts
 * reserves a stamped partial folder in the output folder, which is renamed once authoring fills
 * VIDEO_TS; ISO mode then images that folder into a partial file and renames it. Burn mode authors
 * in the working folder and hands the project to the disc writer. Every exit goes through Finish,
 * and failures remove what MakeProducts created.
 */
#include "tools/video_disc_job.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "base/status.h"
#include "disc/project_image.h"
#include "platform/mastering/image/fsi_types.h"
#include "tools/job_folder.h"

namespace ziduvo::tools {

namespace {

std::string WithSlash(const std::string& folder) {
  // An empty folder stays empty rather than becoming "/".
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a folder counts as a folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat is used, so even a dangling symbolic link counts as a taken name.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string StampNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Milliseconds since the epoch modulo 1000 give the fraction of the current second.
  int millisecond =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return DvdFolderStamp(local, millisecond);
}

// What the writing stage makes in the output folder: the DVD folder, and for mode 2 the ISO
// file, each first under a partial name that no finished product carries.
struct Products {
  std::string stamp;
  std::string partialFolder;
  std::string folder;
  std::string partialIso;
  std::string iso;
  bool made = false;  // partialFolder was created by this job
};

// Creates the partial DVD folder under a stamp not yet in use. The creation is exclusive, so
// nothing that was there before the job is ever taken over or removed.
bool MakeProducts(const std::string& outputFolder, Products* products, std::string* error) {
  const std::string base = WithSlash(outputFolder);
  // Each try takes a fresh stamp. A taken name costs a 1 ms sleep so that the next stamp differs,
  // and 100 tries bound the wait.
  for (int attempt = 0; attempt < 100; ++attempt) {
    Products p;
    p.stamp = StampNow();
    p.folder = base + p.stamp;
    p.partialFolder = p.folder + ".part";
    p.iso = p.folder + ".ISO";
    p.partialIso = p.iso + ".part";
    // The finished folder name and both ISO names must be free too, so a later rename never lands
    // on an existing product. The mkdir itself is the exclusive claim.
    if (!Exists(p.folder) && !Exists(p.iso) && !Exists(p.partialIso)) {
      if (::mkdir(p.partialFolder.c_str(), 0777) == 0) {
        p.made = true;
        *products = std::move(p);
        return true;
      }
      // EEXIST means something claimed this stamp first, so the loop tries again. Any other mkdir
      // failure ends the search at once.
      if (errno != EEXIST) {
        *error = "cannot create " + p.partialFolder + ": " + std::strerror(errno);
        return false;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  *error = "no free name for the DVD folder in " + outputFolder;
  return false;
}

void RemoveProducts(const Products& products) {
  // Nothing is removed unless this job created the partial folder, so a failure before
  // MakeProducts, or any burn-mode failure, leaves the output folder untouched.
  if (!products.made) return;
  RemoveJobFolder(products.partialFolder);
  // The finished folder is removed as well, because an ISO failure comes after the folder's
  // rename.
  RemoveJobFolder(products.folder);
  std::remove(products.partialIso.c_str());
}

bool HoldsDvd(const std::string& folder) {
  std::error_code ec;
  // A missing VIDEO_TS sets ec, so it counts as empty too.
  return !std::filesystem::is_empty(WithSlash(folder) + "VIDEO_TS", ec) && !ec;
}

int32_t Finish(VideoDiscOutcome* outcome, int32_t status, std::string error) {
  outcome->status = status;
  if (status != 0) {
    // On failure the result path is dropped, and a cancel gets the fixed word "cancelled" whatever
    // error text came with it.
    outcome->error = status == kCancelled ? "cancelled" : std::move(error);
    outcome->resultPath.clear();
  }
  return status;
}

int32_t WriteIsoFile(const VideoDiscJob& job, const Products& products, std::string* error) {
  // The DVD-Video layout lives in UDF; ISO 9660 (and Joliet) is kept for readers without UDF.
  disc::ImageRequest request{disc::FileSystemsForIsoType(job.isoType) | mastering::kFsiUdf, "CreateIso"};
  std::unique_ptr<mastering::ImageStream> image;
  if (HRESULT built = disc::BuildFolderImage(products.folder, false, request, &image); built != 0) {
    *error = products.folder + ": " + disc::DescribeFailure(built);
    return built;
  }
  // The image goes to the partial name first and takes the .ISO name only after a complete copy. A
  // failed rename becomes kToolFailed with the system's reason.
  int32_t status = disc::CopyImageToFile(*image, products.partialIso, job.progress, job.context, error);
  if (status == 0 && std::rename(products.partialIso.c_str(), products.iso.c_str()) != 0) {
    status = kToolFailed;
    *error = products.iso + ": " + std::strerror(errno);
  }
  return status;
}

std::string CheckJob(const VideoDiscJob& job) {
  // Modes run from kVideoDiscBurn to kVideoDiscFolder. The output folder is checked only for modes
  // 2 and 3, since burning writes nothing there.
  if (job.mode < kVideoDiscBurn || job.mode > kVideoDiscFolder) return "unknown output mode " + std::to_string(job.mode);
  if (!IsUsableJobPath(job.workParent)) return "no usable working folder: \"" + job.workParent + "\"";
  if (job.mode != kVideoDiscBurn && (!IsUsableJobPath(job.outputFolder) || !IsFolder(job.outputFolder)))
    return "the output folder is not an existing absolute folder: \"" + job.outputFolder + "\"";
  return "";
}

}  // namespace

std::string DvdFolderStamp(const std::tm& localTime, int millisecond) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d-%02d-%02d-%02d", localTime.tm_year + 1900,
                localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec,
                millisecond);
  return stamp;
}

int32_t RunVideoDiscJob(disc::DiscProject& project, const VideoDiscJob& job, VideoDiscOutcome* outcome) {
  *outcome = {};
  if (std::string refused = CheckJob(job); !refused.empty()) return Finish(outcome, kToolFailed, refused);
  std::string error;
  // The JobFolder is owned here, so the working folder goes away with it on every return below.
  std::unique_ptr<JobFolder> work = JobFolder::Create(job.workParent, "dvd-", &error);
  if (!work) return Finish(outcome, kToolFailed, error);

  // The project must point at this job's folder and progress callback before DvdAuthoring is built
  // on it.
  project.kind = disc::kVideoProject;
  project.workFolder = work->path();
  project.progressCallback = job.progress;
  project.progressContext = job.context;
  DvdAuthoring stages(project, job.tools);
  // One transcoder keeps about one core busy (its MPEG-2 encoder barely uses more); a second
  // file alongside uses the other (see bench/dvd).
  stages.SetTranscodersAtOnce(job.transcodersAtOnce > 0                 ? job.transcodersAtOnce
                              : std::thread::hardware_concurrency() >= 2 ? 2
                                                                        : 1);

  if (job.onStage) job.onStage(VideoDiscStage::kTranscoding);
  if (int32_t status = stages.TranscodeForDvd(); status != 0) return Finish(outcome, status, stages.error());

  if (job.onStage) job.onStage(VideoDiscStage::kAuthoring);
  Products products;
  std::string target;  // mode 1 authors in the working folder
  if (job.mode == kVideoDiscBurn) {
    // checkDisc runs after transcoding but before authoring, so a missing disc is found before any
    // authored files are made.
    if (job.checkDisc) {
      if (int32_t status = job.checkDisc(); status != 0) return Finish(outcome, status, "no usable disc in the recorder");
    }
  } else {
    if (!MakeProducts(job.outputFolder, &products, &error)) return Finish(outcome, kToolFailed, error);
    target = products.partialFolder;
  }
  int32_t status = stages.AuthorDvd(target);
  error = stages.error();
  // A zero status from the tool is not enough. In burn mode the working folder, otherwise the
  // partial folder, must hold a non-empty VIDEO_TS.
  if (status == 0 && !HoldsDvd(target.empty() ? project.workFolder : target)) {
    status = kAuthoredFolderEmpty;
    error = "the DVD authoring tool left the folder empty";
  }
  // Only after this rename does the DVD folder carry its finished name.
  if (status == 0 && job.mode != kVideoDiscBurn && std::rename(products.partialFolder.c_str(), products.folder.c_str()) != 0) {
    status = kToolFailed;
    error = products.folder + ": " + std::strerror(errno);
  }
  if (status != 0) {
    RemoveProducts(products);
    return Finish(outcome, status, error);
  }
  // The finished folder's AUDIO_TS and VIDEO_TS become the project's authored items, which the ISO
  // stage does not read but the project keeps.
  if (job.mode != kVideoDiscBurn) project.authoredItems = {{1, 0, products.folder + "/AUDIO_TS"}, {1, 0, products.folder + "/VIDEO_TS"}};

  if (job.mode == kVideoDiscFolder) {
    outcome->resultPath = products.folder;
    return Finish(outcome, 0, "");
  }
  if (job.onStage) job.onStage(VideoDiscStage::kWriting);
  if (job.mode == kVideoDiscIsoFile) {
    status = WriteIsoFile(job, products, &error);
    if (status != 0) {
      RemoveProducts(products);
      return Finish(outcome, status, error);
    }
    outcome->resultPath = products.iso;
    return Finish(outcome, 0, "");
  }
  status = disc::BurnProject(project, job.isoType, job.volumeLabel, job.recorderId, job.eject, job.closeMedia,
                             job.context, job.progress, job.window, &error);
  // The writer may fail without words, and then StatusText supplies them.
  if (status != 0 && error.empty()) error = StatusText(status);
  return Finish(outcome, status, error);
}

}  // namespace ziduvo::tools
