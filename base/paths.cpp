/*
 * Resolves the program's folders from the environment and the system. The home folder comes from
 * HOME, then the password database; data and config come from XDG variables; the executable's
 * folder comes from /proc/self/exe and is computed once.
 */
#include "base/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>

namespace ziduvo::paths {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// $`variable` when it holds an absolute path, else the home folder + `fallback`; then the
// program's own folder below it.
std::string XdgFolder(const char* variable, const char* fallback) {
  const char* xdg = std::getenv(variable);
  // A relative or empty XDG value is ignored; e.g. with XDG_CONFIG_HOME unset and HOME=/home/u
  // this gives /home/u/.config.
  std::string base = (xdg && *xdg == '/') ? std::string(xdg) : HomeFolder() + fallback;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/Tarnwell CD Ziduvo/";
}

}  // namespace

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

const std::string& ProgramFolder() {
  static const std::string folder = [] {
    char buffer[PATH_MAX];
    // readlink writes no terminating NUL, so the string is built from the returned length n.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string("./");
    std::string exe(buffer, static_cast<size_t>(n));
    // The +1 keeps the last '/'; e.g. /opt/z/bin/app gives /opt/z/bin/.
    return exe.substr(0, exe.rfind('/') + 1);
  }();
  return folder;
}

std::string DataFolder() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }

bool CreatePathLevels(std::string_view path) {
  if (path.empty()) return false;
  std::string level;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (!IsSeparator(c)) {
      level += c;
      continue;
    }
    // `level` is a complete prefix here; the root and doubled separators need nothing made.
    if (!level.empty() && !IsDirectory(level) && ::mkdir(level.c_str(), 0755) != 0 && !IsDirectory(level))
      return false;
    // Backslashes are rewritten to '/', so "a\b\" makes a and then a/b.
    level += '/';
  }
  return true;
}

std::string FileTitle(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace ziduvo::paths
