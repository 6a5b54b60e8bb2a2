// The real program from the outside: single instance, broken packages, damaged templates and no
// display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/abstract_socket.h"
#include "tests/startup/process.h"

namespace ziduvo::test {
namespace {

namespace fs = std::filesystem;

// The macro is supplied by the build.
const std::string kBuild = ZIDUVO_BUILD_DIR;
// The answer "windows" gives while the main window is the only window open; the tests compare
// whole answers against it.
constexpr const char* kMainEntry = "ok CreateISOWnd \"Tarnwell MP3 CD Ziduvo\" modeless";

// The pid and the name keep apart the sockets of parallel runs and of two instances within one
// test.
std::string SocketPath(const std::string& name) {
  return (fs::temp_directory_path() / ("ziduvo-test-" + std::to_string(getpid()) + "-" + name + ".sock")).string();
}

TEST(StartupTest, SecondStartPresentsTheFirstAndExitsAtOnce) {
  std::string socket = SocketPath("first");
  Process first(kBuild + "/ziduvo", {{"ZIDUVO_AUTOMATION", socket}});
  ASSERT_EQ(AskUntil(socket, "windows", kMainEntry, 10), kMainEntry);

  auto started = std::chrono::steady_clock::now();
  // The second instance gets its own automation socket, so answers on the first socket can only
  // come from the first instance.
  Process second(kBuild + "/ziduvo", {{"ZIDUVO_AUTOMATION", SocketPath("second")}});
  EXPECT_EQ(second.Wait(5), 0) << second.Stderr();
  // Finishing in under a second shows that the second instance handed off to the first instead of
  // opening a window of its own.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));

  EXPECT_EQ(Ask(socket, "windows"), kMainEntry);  // still the only window
  EXPECT_EQ(Ask(socket, "click closebtn"), "ok");
  EXPECT_EQ(first.Wait(10), 0) << first.Stderr();
}

TEST(StartupTest, SilentPeersOnTheInstanceSocketFreezeNothing) {
  std::string socket = SocketPath("watched");
  Process first(kBuild + "/ziduvo", {{"ZIDUVO_AUTOMATION", socket}});
  ASSERT_EQ(AskUntil(socket, "windows", kMainEntry, 10), kMainEntry);

  std::vector<int> silent;
  for (int i = 0; i < 10; ++i)
    silent.push_back(ConnectAbstract("Tarnwell_MP3_CD_ZIDUVO_2019_For_Windows", 2000));
  // Only the last descriptor is checked to be valid.
  ASSERT_GE(silent.back(), 0);
  // The window keeps answering at once; a server that waited on each silent peer in turn would
  // hold every one of these.
  auto asked = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Ask(socket, "windows"), kMainEntry);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(400));

  auto started = std::chrono::steady_clock::now();
  Process second(kBuild + "/ziduvo", {{"ZIDUVO_AUTOMATION", SocketPath("second")}});
  EXPECT_EQ(second.Wait(5), 0) << second.Stderr();  // exits silently only when the first presented
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));

  // They are closed only now, so the second instance had to get through while all ten silent peers
  // were still connected.
  for (int fd : silent) ::close(fd);
  EXPECT_EQ(Ask(socket, "click closebtn"), "ok");
  EXPECT_EQ(first.Wait(10), 0) << first.Stderr();
}

TEST(StartupTest, BrokenSkinPackageShowsLoadResourceErrorAndExitsWithOne) {
  // Both programs must fail to load their skin in the same way. SCOPED_TRACE names the one that
  // failed.
  for (const char* program : {"ziduvo-not-a-package", "ziduvo-bad-skin"}) {
    SCOPED_TRACE(program);
    std::string socket = SocketPath(program);
    Process broken(kBuild + "/" + program, {{"ZIDUVO_AUTOMATION", socket}});
    EXPECT_EQ(AskUntil(socket, "windows", "ok HostDialog", 10), "ok HostDialog \"CreateISO\" modal");
    EXPECT_EQ(Ask(socket, "text HostDialog message"), "ok Load Resource Error");
    EXPECT_EQ(Ask(socket, "click HostDialog OK"), "ok");
    EXPECT_EQ(broken.Wait(10), 1) << broken.Stderr();
  }
}

// A copy of the program in a folder with spaces and non-ASCII letters, one template altered.
class DamagedCopy {
 public:
  // The pid keeps names unique, and remove_all clears anything left over from an earlier run that
  // had the same pid.
  DamagedCopy() : folder_(fs::temp_directory_path() / ("ziduvo copy é " + std::to_string(getpid()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy_file(kBuild + "/ziduvo", folder_ / "ziduvo");
    fs::copy_file(kBuild + "/config.ini", folder_ / "config.ini");
    fs::copy(kBuild + "/Languages", folder_ / "Languages", fs::copy_options::recursive);
    fs::copy(kBuild + "/ReportTheme", folder_ / "ReportTheme", fs::copy_options::recursive);
    // Appending a comment is enough to change the template's bytes.
    std::ofstream(folder_ / "ReportTheme" / "iso-ziduvo.html", std::ios::app) << "<!-- edited -->";
  }
  ~DamagedCopy() { fs::remove_all(folder_); }
  std::string Program() const { return (folder_ / "ziduvo").string(); }

 private:
  fs::path folder_;
};

TEST(StartupTest, DamagedTemplateRefusesBeforeTheSingleInstanceCheck) {
  std::string firstSocket = SocketPath("running");
  Process first(kBuild + "/ziduvo", {{"ZIDUVO_AUTOMATION", firstSocket}});
  ASSERT_EQ(AskUntil(firstSocket, "windows", kMainEntry, 10), kMainEntry);

  DamagedCopy copy;
  std::string socket = SocketPath("damaged");
  Process damaged(copy.Program(), {{"ZIDUVO_AUTOMATION", socket}});
  // The running first instance does not stop this copy from showing its own message box. That
  // proves the template check runs before the single-instance check.
  EXPECT_EQ(AskUntil(socket, "windows", "ok UIMessageBox", 10), "ok UIMessageBox \"\" modal");
  EXPECT_EQ(Ask(socket, "text UIMessageBox message"), "ok Invalid Report Theme.");
  EXPECT_EQ(Ask(socket, "text UIMessageBox title"), "ok Information");
  EXPECT_EQ(Ask(socket, "click UIMessageBox okbtn"), "ok");
  EXPECT_EQ(damaged.Wait(10), 0) << damaged.Stderr();

  EXPECT_EQ(Ask(firstSocket, "click closebtn"), "ok");
  EXPECT_EQ(first.Wait(10), 0);
}

TEST(StartupTest, WithoutDisplaySaysSoOnOneLineAndExitsWithZero) {
  // Empty values remove both display variables from the child's environment.
  Process headless(kBuild + "/ziduvo", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(headless.Wait(10), 0);
  std::string err = headless.Stderr();
  EXPECT_NE(err.find("cannot open display"), std::string::npos) << err;
  // Exactly one newline means the whole error is a single line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace ziduvo::test
