#pragma once
#include <string>

#include "tools/image_entry.h"

namespace ziduvo::tools {

// Appends the entries of one folder on disk, in the order the folder yields them, skipping
// names that begin with '.'. Folders count as folders through symbolic links too. False when
// the folder cannot be read.
bool ListDiskLevel(const std::string& folderPath, ImageEntries* entries);

}  // namespace ziduvo::tools
