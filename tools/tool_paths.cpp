/*
 * Builds tool locations by appending fixed names to folders that already end with '/', and words
 * the failure to start a tool.
 */
#include "tools/tool_paths.h"

namespace ziduvo::tools {

ToolPaths ToolsBeside(const std::string& programFolder, const std::string& dataFolder) {
  return ToolPaths{programFolder + "extract", dataFolder + "tool.exe", programFolder + "DLL/tool2"};
}

std::string DescribeStartFailure(const std::string& toolName, const std::string& path, const std::string& reason) {
  return "cannot start the " + toolName + " (" + path + "): " + reason;
}

}  // namespace ziduvo::tools
