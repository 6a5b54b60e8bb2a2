/*
 * Converts between uri-list text and local paths with GLib's filename-URI functions, dropping any
 * line or path those functions reject.
 */
#include "platform/winsys/uri_list.h"

#include <glib.h>

#include <sstream>

namespace ziduvo::winsys {

std::vector<std::string> PathsFromUriList(const std::string& uriList) {
  std::vector<std::string> paths;
  std::istringstream in(uriList);
  // Trailing CR and spaces are trimmed so CRLF-terminated lines parse.
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    gchar* path = g_filename_from_uri(line.c_str(), nullptr, nullptr);
    if (!path) continue;
    paths.emplace_back(path);
    g_free(path);
  }
  return paths;
}

std::string UriListFromPaths(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    // g_filename_to_uri needs an absolute path; any other path is left out.
    if (!uri) continue;
    list += uri;
    list += "\r\n";
    g_free(uri);
  }
  return list;
}

}  // namespace ziduvo::winsys
