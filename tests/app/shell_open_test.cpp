// ShellOpen starts the desktop's opener in a session of its own and does not wait for it.
#include "platform/shell/shell_open.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/scratch_folder.h"

namespace ziduvo {
namespace {

using testing::ReadText;
using testing::ScopedEnv;
using testing::ScratchFolder;
using testing::WriteText;

TEST(ShellOpen, RunsTheOpenerInANewSessionWithoutWaiting) {
  ScratchFolder dir;
  // A stand-in xdg-open that records its argument and session, then lingers like a browser.
  const std::string log = dir / "log";
  WriteText(dir / "xdg-open",
            "#!/bin/sh\nprintf '%s\\n' \"$1\" \"$(ps -o sid= -p $$ | tr -d ' ')\" > '" + log + ".part'\n"
            "mv '" + log + ".part' '" + log + "'\nsleep 2\n");
  std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
  ScopedEnv path("PATH", dir.str() + ":" + std::getenv("PATH"));

  const std::string target = "/tmp/a report é's.html";
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(shell::ShellOpen(target));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "it does not wait";
  for (int i = 0; i < 100 && !std::filesystem::exists(log); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(std::filesystem::exists(log));
  const std::string text = ReadText(log);
  const size_t newline = text.find('\n');
  EXPECT_EQ(text.substr(0, newline), target);
  EXPECT_NE(std::stol(text.substr(newline + 1)), long(::getsid(0))) << "a session of its own";
}

TEST(ShellOpen, AMissingOpenerIsAFailure) {
  ScratchFolder empty;
  ScopedEnv path("PATH", empty.str());
  EXPECT_FALSE(shell::ShellOpen("/tmp/x.html"));
}

}  // namespace
}  // namespace ziduvo
