#pragma once
#include <string>
#include <vector>

// The "text/uri-list" form in which file managers hand over dragged files.
namespace ziduvo::winsys {

// The local paths of a uri-list: one URI per line, comments (#) and non-file URIs skipped,
// percent escapes decoded (spaces and non-ASCII names come back as they are on disk).
std::vector<std::string> PathsFromUriList(const std::string& uriList);

// The uri-list a file manager would send for `paths` (absolute paths).
std::string UriListFromPaths(const std::vector<std::string>& paths);

}  // namespace ziduvo::winsys
