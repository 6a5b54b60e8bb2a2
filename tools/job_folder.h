#pragma once
#include <memory>
#include <string>

// A private folder for one job's files (a listing, an extracted image), made fresh with
// mkdtemp so that nothing of an earlier or a parallel job can mix in, and removed with
// everything in it when the job is done. Only what a job created is ever removed.
namespace ziduvo::tools {

class JobFolder {
 public:
  // Makes `parent` + `prefix` + six random characters. `parent` must be an absolute folder
  // path; it is created when missing. nullptr with `error` set on failure.
  static std::unique_ptr<JobFolder> Create(const std::string& parent, const std::string& prefix,
                                           std::string* error);
  ~JobFolder();
  JobFolder(const JobFolder&) = delete;
  JobFolder& operator=(const JobFolder&) = delete;

  // With a trailing '/'.
  const std::string& path() const { return path_; }

  // Keeps the folder when this object goes; its new owner removes it with RemoveJobFolder.
  std::string Release();

 private:
  explicit JobFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// Removes a folder made by JobFolder::Create with everything in it. Refuses anything that is
// not an absolute path of at least two levels.
void RemoveJobFolder(const std::string& path);

// Whether `path` can stand for a folder a job writes into: not empty and absolute.
bool IsUsableJobPath(const std::string& path);

}  // namespace ziduvo::tools
