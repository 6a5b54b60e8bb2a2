#pragma once
#include <string>

// Where the three command-line tools are. The engines get these paths from their caller, so a
// test or a script can point them anywhere.
namespace ziduvo::tools {

struct ToolPaths {
  std::string archiveTool;    // program folder + "extract": 7-Zip
  std::string transcoder;     // data folder + "tool.exe": ffmpeg, deployed by DeployTranscoder
  std::string authoringTool;  // program folder + "DLL/tool2": dvdauthor
};

// The shipped layout: the launchers beside the executable, the transcoder in the data folder.
// Both folders end with '/'.
ToolPaths ToolsBeside(const std::string& programFolder, const std::string& dataFolder);

// "cannot start the video transcoder (PATH): REASON", for a tool that could not be started.
std::string DescribeStartFailure(const std::string& toolName, const std::string& path, const std::string& reason);

}  // namespace ziduvo::tools
