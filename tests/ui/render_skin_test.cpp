// ziduvo --render-skin, run as a user would, without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/library_leaks.h"

namespace {

namespace fs = std::filesystem;

// Width and height from a PNG's header, or 0,0 when the file is not a PNG.
std::pair<int, int> PngSize(const fs::path& file) {
  // Checks bytes 1 to 3 of the PNG signature, then reads width and height as big-endian 32-bit
  // values at offsets 16 and 20.
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof(header));
  // A file shorter than 24 bytes leaves the stream failed, so it also gives 0,0.
  if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
  auto be32 = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
  return {be32(16), be32(20)};
}

// The command's own leak check (sanitizer builds) skips the libraries' caches.
std::string LeakOptions() {
  // Computed once per process, with the pid so concurrent test runs use separate files; the
  // suppressions are written again on each call.
  static const fs::path file = fs::temp_directory_path() / ("ziduvo-lsan-" + std::to_string(getpid()) + ".supp");
  std::ofstream(file) << ziduvo::test::kLibraryLeaks;
  return "LSAN_OPTIONS=suppressions=" + file.string();
}

int RenderSkin(const std::string& arguments) {
  // Unsetting both display variables makes the command render without any display. stderr is
  // discarded.
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + LeakOptions() + " " ZIDUVO_BUILD_DIR
                        "/ziduvo --render-skin " + arguments + " 2>/dev/null";
  int status = std::system(command.c_str());
  // The command's exit code, or -1 when the shell did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RenderSkinTest, MainWindowAndEveryMessageBoxKind) {
  // The space and the non-ASCII letter check that output paths survive the quoting in the command
  // line.
  fs::path out = fs::temp_directory_path() / ("render skin é " + std::to_string(getpid()));
  fs::create_directories(out);
  const struct {
    const char* skin;
    const char* size;
    std::pair<int, int> expected;
  } cases[] = {
      {"'xml\\skin.xml'", "", {1000, 650}},
      {"xml/MessageBox_Error.xml", "", {350, 160}},
      {"xml/MessageBox_Confirm.xml", "", {350, 160}},
      {"xml/MessageBox_Information.xml", "", {350, 160}},
      {"xml/MessageBox_Warning.xml", "", {350, 160}},
      {"xml/MessageBox_Question.xml", "400x170", {400, 170}},
      {"'xml\\skin.xml'", "TabPage=4 OptCreator=1", {1000, 650}},  // a page and an option chosen
  };
  for (const auto& c : cases) {
    // Each case writes to a PNG named after its index in the table.
    fs::path png = out / (std::to_string(&c - cases) + ".png");
    EXPECT_EQ(RenderSkin(std::string(c.skin) + " '" + png.string() + "' " + c.size), 0) << c.skin;
    EXPECT_EQ(PngSize(png), c.expected) << c.skin;
  }
  // A missing description gives exit code 1 and writes no file.
  EXPECT_EQ(RenderSkin("xml/none.xml '" + (out / "none.png").string() + "'"), 1);
  EXPECT_FALSE(fs::exists(out / "none.png"));
  // Malformed arguments, a size of 0x5 or a non-numeric control value, give exit code 2.
  EXPECT_EQ(RenderSkin("xml/skin.xml x.png 0x5"), 2);
  EXPECT_EQ(RenderSkin("xml/skin.xml '" + (out / "bad.png").string() + "' TabPage=x"), 2);
  // An unknown control name gives 1, and no PNG is left behind.
  EXPECT_EQ(RenderSkin("xml/skin.xml '" + (out / "bad.png").string() + "' NoSuchControl=1"), 1);
  EXPECT_FALSE(fs::exists(out / "bad.png"));
  fs::remove_all(out);
}

}  // namespace
