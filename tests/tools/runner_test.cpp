// The child process runner against small real programs: output in pieces, exit status, the
// stop sequence, children that ignore their input or SIGTERM, and tools that are not there.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "gtest/gtest.h"
#include "platform/process/line_splitter.h"
#include "platform/process/run.h"
#include "tests/mastering_image/image_test_support.h"
#include "tools/tool_output.h"

namespace ziduvo::process {
namespace {

using Clock = std::chrono::steady_clock;

// Hands the script to /bin/sh -c, so the test can use pipes, traps and exec.
std::vector<std::string> Shell(const std::string& script) { return {"/bin/sh", "-c", script}; }

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Runs `argv` in scan mode and collects the pieces; `verdict` answers each piece.
struct Scanned {
  RunResult result;
  std::vector<std::string> chunks;
  std::string all;
};
// Every chunk is both kept and appended to all. The verdict sees all the output so far, not only
// the last chunk, and a null verdict means kGoOn. No idle callback is passed.
Scanned ScanAll(const std::vector<std::string>& argv, const RunOptions& options = {},
                std::function<Verdict(const std::string& soFar)> verdict = nullptr) {
  Scanned scanned;
  scanned.result = RunAndScan(
      argv,
      [&](std::string_view chunk) {
        scanned.chunks.emplace_back(chunk);
        scanned.all += chunk;
        return verdict ? verdict(scanned.all) : Verdict::kGoOn;
      },
      nullptr, options);
  return scanned;
}

// Processes of `group` that still run (orphans killed with it may wait as zombies for a reaper).
int LiveMembers(pid_t group) {
  int live = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end between listing /proc and reading its stat: that read fails (ESRCH),
    // which a stream would throw.
    std::string text;
    if (int fd = ::open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
      char buffer[512];
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      // If the read fails, text stays empty; rfind then finds no ')' and the entry is skipped.
      if (got > 0) text.assign(buffer, static_cast<size_t>(got));
      ::close(fd);
    }
    // The command name sits in parentheses and may itself contain spaces or ')', so parsing starts
    // after the last ')'. The + 2 skips ") ". For example, "1234 (sh) S 1 1234 ..." gives state S,
    // parent 1, group 1234.
    size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    char state = 0;
    pid_t parent = 0, processGroup = 0;
    fields >> state >> parent >> processGroup;
    if (processGroup == group && state != 'Z') ++live;
  }
  return live;
}

// Both grace periods are 300 ms, so the tests that escalate to SIGTERM and SIGKILL end quickly.
RunOptions QuickStops() {
  RunOptions options;
  options.softGrace = std::chrono::milliseconds(300);
  options.killGrace = std::chrono::milliseconds(300);
  return options;
}

TEST(Runner, SilentExitEndsAtOnceWithItsStatus) {
  auto start = Clock::now();
  RunOptions longBudget;
  longBudget.afterExitBudget = 100'000;  // 500 s of cycles
  // /bin/true prints nothing, so only the end of its output can end the scan.
  Scanned silent = ScanAll({"/bin/true"}, longBudget);
  EXPECT_TRUE(silent.result.started);
  EXPECT_TRUE(silent.result.Succeeded());
  EXPECT_TRUE(silent.chunks.empty());
  EXPECT_LT(SecondsSince(start), 10.0);  // the closed pipe ends it, not the after-exit budget

  // The shell writes its message to standard error and exits with 3.
  Scanned failed = ScanAll(Shell("echo 'disk full' >&2; exit 3"));
  EXPECT_EQ(failed.result.ExitCode(), 3);
  EXPECT_FALSE(failed.result.Succeeded());
  EXPECT_EQ(failed.all, "disk full\n");  // standard error arrives on the same pipe
}

TEST(Runner, ArgumentsPassUnchangedAndTheFolderIsTheOneAsked) {
  testing::ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "it's \"here\" é");
  RunOptions options;
  options.workingFolder = scratch / "it's \"here\" é";
  // The shell is given "sh" as $0 and the awkward string as $1, and printf prints $1 and the
  // working folder, each followed by '|'. The expected text shows that no shell parsed the
  // argument again and that the run started in the folder that was asked for.
  Scanned scanned = ScanAll({"/bin/sh", "-c", "printf '%s|' \"$1\" \"$(pwd)\"", "sh", "a b'c\"$HOME;|"}, options);
  EXPECT_EQ(scanned.all, "a b'c\"$HOME;||" + options.workingFolder + "|");
}

TEST(Runner, LargeOutputArrivesInPiecesAndWhole) {
  // 10000 bytes of 'a', then 5000 bytes of 'b' after a short pause.
  const std::string script = "head -c 10000 /dev/zero | tr '\\0' a; sleep 0.05; head -c 5000 /dev/zero | tr '\\0' b";
  Scanned scanned = ScanAll(Shell(script));
  // 15000 bytes in pieces of at most 4096 need at least four pieces.
  EXPECT_GE(scanned.chunks.size(), 4u);
  for (const std::string& chunk : scanned.chunks) EXPECT_LE(chunk.size(), 4096u);
  EXPECT_EQ(scanned.all, std::string(10000, 'a') + std::string(5000, 'b'));

  testing::ScratchFolder scratch;
  std::string sinkPath = scratch / "sink";
  int sink = ::open(sinkPath.c_str(), O_WRONLY | O_CREAT, 0600);
  // RunAndDrain copies the output into the sink descriptor through a buffer of 1 << 20 bytes,
  // instead of handing pieces to a callback.
  PipeBuffer buffer = PipeBuffer::Make(1 << 20);
  RunResult drained = RunAndDrain(Shell(script), buffer, sink, nullptr, {});
  ::close(sink);
  EXPECT_TRUE(drained.Succeeded());
  EXPECT_EQ(testing::ReadFile(sinkPath), std::string(10000, 'a') + std::string(5000, 'b'));
}

TEST(Runner, AMarkerSplitAcrossPiecesIsSeenInTheWholeLine) {
  std::vector<int64_t> seconds;
  // Each complete line is handed to ProgressSeconds; the seconds it finds are collected.
  LineSplitter lines([&](std::string_view line) {
    if (auto s = tools::ProgressSeconds(line)) seconds.push_back(*s);
  });
  RunResult result = RunAndScan(
      Shell("printf 'frame=1 tim'; sleep 0.2; printf 'e=00:00:07.00 bitrate=1\\r'; sleep 0.2; printf 'ti'; sleep 0.2; printf 'me=00:01:00.00'"),
      [&](std::string_view chunk) {
        // The script splits each "time=" across reads with pauses between them, so no single chunk
        // may contain the whole marker.
        EXPECT_EQ(chunk.find("time="), std::string_view::npos) << chunk;
        lines.Feed(chunk);
        return Verdict::kGoOn;
      },
      nullptr, {});
  // The last "time=" has no line end, so only Finish delivers it. The seconds 7 and 60 come from
  // 00:00:07.00 and 00:01:00.00.
  lines.Finish();
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(seconds, (std::vector<int64_t>{7, 60}));
}

TEST(Runner, SoftStopAsksOnceAndTheToolQuits) {
  // Answers "q\r" on its input by quitting cleanly, like the transcoder.
  RunOptions options = QuickStops();
  options.stopAction = StopAction::kSoft;
  Scanned scanned = ScanAll(Shell("echo ready; read -r answer; printf 'got [%s]\\n' \"$answer\"; exit 0"), options,
                            [](const std::string& soFar) { return soFar == "ready\n" ? Verdict::kCancel : Verdict::kGoOn; });
  EXPECT_EQ(scanned.all, "ready\ngot [q\r]\n");
  EXPECT_TRUE(scanned.result.stopped);
  EXPECT_EQ(scanned.result.ExitCode(), 0);
  EXPECT_FALSE(scanned.result.Succeeded());  // stopped runs never count as done
}

// Each case must end by the listed signal, well short of its 30 s, and leave no live process in
// the shell's group.
TEST(Runner, StopsEscalateForToolsThatDoNotListen) {
  struct Case {
    const char* what;
    StopAction action;
    std::string script;
    int signal;  // what ended it
  } cases[] = {
      {"never reads its input", StopAction::kSoft, "echo ready; exec sleep 30", SIGTERM},
      {"ignores SIGTERM", StopAction::kHard, "trap '' TERM; echo ready; while :; do sleep 0.05; done", SIGKILL},
      {"soft stop, then ignores SIGTERM", StopAction::kSoft, "trap '' TERM; echo ready; exec sleep 30", SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options = QuickStops();
    options.stopAction = c.action;
    auto start = Clock::now();
    // The script prints its pid first; std::stoi reads it from the front of "1234\nready\n" and
    // stops at the newline.
    Scanned scanned = ScanAll(Shell("echo $$; " + c.script), options, [](const std::string& soFar) {
      return soFar.find("ready\n") != std::string::npos ? Verdict::kCancel : Verdict::kGoOn;
    });
    EXPECT_LT(SecondsSince(start), 10.0);  // not the 30 s it would run
    // waitStatus is the raw status that wait reports, so it is decoded with the wait macros.
    ASSERT_TRUE(WIFSIGNALED(scanned.result.waitStatus));
    EXPECT_EQ(WTERMSIG(scanned.result.waitStatus), c.signal);
    EXPECT_EQ(LiveMembers(std::stoi(scanned.all)), 0);
  }
}

TEST(Runner, StoppingAToolThatHasGoneDoesNotKillUs) {
  // The child closes its input and exits; the soft stop then writes into a broken pipe.
  RunOptions options = QuickStops();
  options.stopAction = StopAction::kSoft;
  // "exec 0<&-" closes the script's input before it exits. The verdict waits 100 ms so the child
  // is gone before the cancel writes to it. The test finishing at all shows that this write did
  // not end the test process.
  Scanned scanned = ScanAll(Shell("exec 0<&-; echo bye"), options,
                            [](const std::string&) { std::this_thread::sleep_for(std::chrono::milliseconds(100)); return Verdict::kCancel; });
  EXPECT_EQ(scanned.all, "bye\n");
  EXPECT_TRUE(scanned.result.stopped);
}

TEST(Runner, CancelWhileTheToolIsSilentAndEnoughStopsReading) {
  auto start = Clock::now();
  int idleCalls = 0;
  RunResult cancelled = RunAndScan(
      Shell("exec sleep 30"), [](std::string_view) { return Verdict::kGoOn; },
      [&] { return ++idleCalls == 3 ? Verdict::kCancel : Verdict::kGoOn; }, QuickStops());
  EXPECT_TRUE(cancelled.stopped);
  EXPECT_EQ(idleCalls, 3);
  EXPECT_LT(SecondsSince(start), 10.0);

  start = Clock::now();
  Scanned enough = ScanAll(Shell("echo 'Invalid data'; exec sleep 30"), QuickStops(),
                           [](const std::string&) { return Verdict::kEnough; });
  EXPECT_EQ(enough.chunks.size(), 1u);
  EXPECT_LT(SecondsSince(start), 10.0);
}

TEST(Runner, MissingToolsDoNotStart) {
  // A path that does not exist never starts; error holds the system's message, and ExitCode is -1.
  Scanned missing = ScanAll({"/nonexistent/tool.exe", "-i", "x"});
  EXPECT_FALSE(missing.result.started);
  EXPECT_EQ(missing.result.error, "No such file or directory");
  EXPECT_EQ(missing.result.ExitCode(), -1);

  testing::ScratchFolder scratch;
  testing::WriteFile(scratch / "not-runnable", "#!/bin/sh\necho hi\n");
  Scanned notRunnable = ScanAll({scratch / "not-runnable"});
  EXPECT_FALSE(notRunnable.result.started);
  EXPECT_EQ(notRunnable.result.error, "Permission denied");
}

// Our descriptors that a child inherits, other than its standard three.
std::set<std::string> InheritableDescriptors() {
  // Lists our own open descriptors above 2 that lack FD_CLOEXEC. A descriptor for which fcntl
  // fails is skipped.
  std::set<std::string> fds;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    int fd = std::stoi(entry.path().filename().string());
    int flags = ::fcntl(fd, F_GETFD);
    if (fd > 2 && flags >= 0 && !(flags & FD_CLOEXEC)) fds.insert(std::to_string(fd));
  }
  return fds;
}

TEST(Runner, AChildInheritsNoPipeOfAnother) {
  // While one run is in progress on another thread, a second child gets only its own pipes.
  std::thread first([] { ScanAll(Shell("sleep 0.5")); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::set<std::string> expected = InheritableDescriptors();
  // $$ is the shell's pid, so ls lists the descriptors of the second child itself.
  Scanned second = ScanAll(Shell("ls /proc/$$/fd"));
  first.join();
  std::istringstream listed(second.all);
  std::set<std::string> inherited;
  for (std::string fd; listed >> fd;)
    if (fd != "0" && fd != "1" && fd != "2") inherited.insert(fd);
  // Apart from 0, 1 and 2, the second child may hold only descriptors the test process would pass
  // to any child, so no pipe of the first run may reach it.
  EXPECT_EQ(inherited, expected);
}

}  // namespace
}  // namespace ziduvo::process
