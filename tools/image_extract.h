#pragma once
#include <cstdint>
#include <string>

#include "tools/job_progress.h"
#include "base/status.h"

namespace ziduvo::tools {

// Extracts the whole image below `destFolder` (an absolute folder the caller made for this job)
// with full paths, reporting the tool's percentage. 0, kCancelled (the tool is stopped),
// kToolStartFailed, or kToolFailed with the tool's words in `error`.
int32_t ExtractImage(const std::string& archiveTool, const std::string& imagePath,
                     const std::string& destFolder, const JobProgress& progress, void* context,
                     std::string* error);

}  // namespace ziduvo::tools
