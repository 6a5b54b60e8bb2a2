/*
 * Makes and removes per-job folders. Create makes a uniquely named folder with mkdtemp below an
 * absolute parent; JobFolder deletes it when destroyed unless Release has handed the path on;
 * RemoveJobFolder deletes a folder tree.
 */
#include "tools/job_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/paths.h"

namespace ziduvo::tools {

// Absolute here only means starting with '/'; nothing else about the path is checked.
bool IsUsableJobPath(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::unique_ptr<JobFolder> JobFolder::Create(const std::string& parent, const std::string& prefix,
                                             std::string* error) {
  if (!IsUsableJobPath(parent)) {
    *error = parent.empty() ? "no folder for the job's files" : "not an absolute folder: " + parent;
    return nullptr;
  }
  std::string base = parent.back() == '/' ? parent : parent + "/";
  if (!paths::CreatePathLevels(base)) {
    *error = "cannot create the folder " + base + ": " + std::strerror(errno);
    return nullptr;
  }
  std::string pattern = base + prefix + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    *error = "cannot create a folder in " + base + ": " + std::strerror(errno);
    return nullptr;
  }
  // mkdtemp has filled in the six X's; the trailing '/' lets callers append file names directly.
  return std::unique_ptr<JobFolder>(new JobFolder(pattern + "/"));
}

JobFolder::~JobFolder() { RemoveJobFolder(path_); }

std::string JobFolder::Release() {
  std::string path;
  path.swap(path_);
  return path;
}

void RemoveJobFolder(const std::string& path) {
  std::filesystem::path folder(path);
  folder = folder.lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  // A normalised path with fewer than three parts, such as "/" or "/tmp", is left alone, and so is
  // the empty path Release leaves behind; removal errors stay in `ec`.
  if (!folder.is_absolute() || std::distance(folder.begin(), folder.end()) < 3) return;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace ziduvo::tools
