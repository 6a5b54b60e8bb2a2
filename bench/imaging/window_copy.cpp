// Copies a byte range of a file into an image through the disk image progress window, on a
// display, as the byte-backup page does; prints the seconds the window was open.
//
// usage: bench_window_copy PROGRAM_FOLDER SOURCE START_BYTES LENGTH_BYTES IMAGE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/catalogue.h"
#include "base/status.h"
#include "imaging/create_image_process_wnd.h"
#include "platform/winsys/ui_thread.h"
#include "ui/fonts.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s PROGRAM_FOLDER SOURCE START_BYTES LENGTH_BYTES IMAGE\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!ziduvo::winsys::OpenDisplay(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  ziduvo::ui::RegisterBundledFonts();
  const std::string program = argv[1];
  ziduvo::Catalogue catalogue(program + "/config.ini", program + "/Languages/");
  const uint64_t start = std::strtoull(argv[3], nullptr, 10), length = std::strtoull(argv[4], nullptr, 10);
  ziduvo::imaging::CopyRegion region{argv[2], 512, start / 512, length / 512};
  ziduvo::imaging::CCreateImageProcessWnd window(catalogue, region, argv[5]);
  window.Create(nullptr, 450, 250);
  const auto began = std::chrono::steady_clock::now();
  const int code = window.ShowModal();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (code != ziduvo::kCloseDone) {
    std::fprintf(stderr, "the copy ended with code %d\n", code);
    return 1;
  }
  std::printf("%.3f\n", seconds);
  return 0;
}
