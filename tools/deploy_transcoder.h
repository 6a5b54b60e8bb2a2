#pragma once
#include <string>

// The transcoder ships in the program folder as `tool`, a launcher whose first two bytes are
// not an executable signature; the runnable copy lives in the data folder.
namespace ziduvo::tools {

// Data folder + "tool.exe": where the runnable transcoder is deployed.
std::string DeployedTranscoderPath();

// Copies the program folder's `tool` to DeployedTranscoderPath(), restores "#!" at its start
// and makes it executable. The copy replaces the old one in a single step. Failures are
// ignored: the transcoder run reports a missing tool.
void DeployTranscoder();

}  // namespace ziduvo::tools
