// Builds the main window description from the embedded package and paints it, without a
// display: cold (first build, images decoded) and warm (images cached), in milliseconds.
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "ui/fonts.h"
#include "ui/window_impl_base.h"

namespace {

// Supplies only the window class name and the skin file inside the embedded package, and building
// and painting come from the base class.
class MainDescription : public ziduvo::ui::WindowImplBase {
 public:
  std::string GetWindowClassName() const override { return "CreateISOWnd"; }
  std::string GetSkinFile() override { return "xml\\skin.xml"; }
};

// Times one full cycle in wall-clock milliseconds: a new window is built headless and painted once
// into an offscreen 1000x650 ARGB surface, which is then freed. Returns -1 after printing the
// error if creation fails.
double BuildAndPaintMs() {
  auto start = std::chrono::steady_clock::now();
  MainDescription window;
  std::string error;
  if (!window.CreateHeadless(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return -1;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1000, 650);
  cairo_t* cr = cairo_create(surface);
  window.Paint(cr, {0, 0, 1000, 650});
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  ziduvo::ui::RegisterBundledFonts();
  double cold = BuildAndPaintMs();
  std::vector<double> warm;
  // The first call is timed on its own as the cold case, and the 30 calls after it give the warm
  // samples.
  for (int i = 0; i < 30; ++i) warm.push_back(BuildAndPaintMs());
  std::sort(warm.begin(), warm.end());
  std::printf("main description build+paint, headless, 1000x650\n");
  std::printf("  first (package opened, images decoded, fonts loaded): %.2f ms\n", cold);
  // After sorting, index size/2 is the median (element 15 of 30), front is the minimum and back is
  // the maximum.
  std::printf("  warm median of %zu: %.2f ms (min %.2f, max %.2f)\n", warm.size(), warm[warm.size() / 2], warm.front(),
              warm.back());
  // Only a failed cold run sets exit code 1.
  return cold < 0 ? 1 : 0;
}
