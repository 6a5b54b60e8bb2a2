#pragma once
#include <string>
#include <vector>

namespace ziduvo {

// `ziduvo --render-skin SKINFILE OUT.png [WIDTHxHEIGHT] [CONTROL=INDEX...]`: paints a window
// description of the skin package into a PNG without a display. Takes the arguments after the
// option; returns the exit code (0 done, 1 failed, 2 usage).
int RenderSkin(const std::vector<std::string>& arguments);

}  // namespace ziduvo
