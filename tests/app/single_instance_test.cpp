/*
 * Tests the single-instance lock from both sides. A Holder claims a per-process name and answers
 * requests, counting each one, while SecondStart makes a fresh claim on the same name and times
 * it. The cases check that the second start learns whether the holder has a window, that the lock
 * is only a socket name with nothing left in /tmp, that idle connections do not hold up a real
 * request, and that a holder that never answers in time counts as running without a window.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/abstract_socket.h"
#include "app/single_instance.h"

using ziduvo::SingleInstance;
using Clock = std::chrono::steady_clock;

namespace {

// The process id keeps concurrent test runs apart; SocketName drops the "Global\\" prefix, so the
// socket name is just "ziduvo_test_<pid>".
std::string UniqueName() { return "Global\\ziduvo_test_" + std::to_string(::getpid()); }

// The first instance's side: a claimed instance whose `present` counts calls and, after an
// optional delay, reports whether there is a window.
class Holder {
 public:
  explicit Holder(bool hasWindow, std::chrono::milliseconds delay = {}) : instance_(UniqueName()) {
    EXPECT_EQ(instance_.ClaimOrNotify(), SingleInstance::Claim::kFirst);
    // The callback runs on the instance's own thread, which is why the counter is atomic when the
    // test thread reads it.
    instance_.AnswerRequests([this, hasWindow, delay] {
      std::this_thread::sleep_for(delay);
      ++presented_;
      return hasWindow;
    });
  }
  int presented() const { return presented_; }

 private:
  std::atomic<int> presented_{0};
  SingleInstance instance_;  // last: its thread stops before the counter goes
};

struct Asked {
  SingleInstance::Claim claim;
  Clock::duration took;
};

// Each call builds a new instance on the same name and times only ClaimOrNotify.
Asked SecondStart() {
  SingleInstance second(UniqueName());
  auto started = Clock::now();
  SingleInstance::Claim claim = second.ClaimOrNotify();
  return {claim, Clock::now() - started};
}

std::vector<std::string> TmpEntriesNaming(const std::string& part) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator("/tmp"))
    if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path());
  return found;
}

}  // namespace

TEST(SingleInstanceTest, SecondStartIsAnsweredByTheHolder) {
  struct Case {
    bool hasWindow;
    SingleInstance::Claim expected;
  };
  for (Case c : {Case{true, SingleInstance::Claim::kOtherPresented},
                 Case{false, SingleInstance::Claim::kOtherWithoutWindow}}) {
    SCOPED_TRACE(c.hasWindow);
    Holder first(c.hasWindow);
    Asked second = SecondStart();
    EXPECT_EQ(second.claim, c.expected);
    EXPECT_EQ(first.presented(), 1);
    // The 500 ms bound shows the answer came from the holder rather than from waiting out a
    // timeout.
    EXPECT_LT(second.took, std::chrono::milliseconds(500));
  }
}

TEST(SingleInstanceTest, TheLockIsTheSocketNameAndLeavesNoFile) {
  const std::string name = SingleInstance::SocketName(UniqueName());
  EXPECT_EQ(name, "ziduvo_test_" + std::to_string(::getpid()));
  EXPECT_EQ(SingleInstance::SocketName("Global\\Tarnwell_MP3_CD_ZIDUVO_2019_For_Windows"),
            "Tarnwell_MP3_CD_ZIDUVO_2019_For_Windows");
  {
    Holder first(true);
    errno = 0;
    EXPECT_EQ(ziduvo::ListenAbstract(name), -1);  // held: nobody else can bind the name
    EXPECT_EQ(errno, EADDRINUSE);
    EXPECT_EQ(TmpEntriesNaming(name), std::vector<std::string>{});
  }
  SingleInstance again(UniqueName());  // released with its holder
  EXPECT_EQ(again.ClaimOrNotify(), SingleInstance::Claim::kFirst);
  EXPECT_EQ(TmpEntriesNaming(name), std::vector<std::string>{});
}

TEST(SingleInstanceTest, SilentPeersDoNotDelayARealSecondStart) {
  Holder first(true);
  const std::string name = SingleInstance::SocketName(UniqueName());
  std::vector<int> silent;  // more than the holder keeps waiting on, the last with half a request
  for (int i = 0; i < 40; ++i) silent.push_back(ziduvo::ConnectAbstract(name, 1000));
  ASSERT_GE(silent.back(), 0);
  // MSG_NOSIGNAL means that if the holder has already closed this connection, send returns an
  // error instead of raising SIGPIPE.
  ASSERT_EQ(::send(silent.back(), "pres", 4, MSG_NOSIGNAL), 4);

  Asked second = SecondStart();
  EXPECT_EQ(second.claim, SingleInstance::Claim::kOtherPresented);
  EXPECT_LT(second.took, std::chrono::milliseconds(500));
  EXPECT_EQ(first.presented(), 1);
  for (int fd : silent) ::close(fd);
}

TEST(SingleInstanceTest, AHolderThatNeverAnswersMeansRunningWithoutWindow) {
  const std::string name = SingleInstance::SocketName(UniqueName());
  // One holder that listens but never accepts, one whose window takes longer than the wait.
  int mute = ziduvo::ListenAbstract(name);
  ASSERT_GE(mute, 0);
  Asked toMute = SecondStart();
  ::close(mute);
  Asked toSlow;
  {
    // Two seconds in the window callback outlasts the second start's wait.
    Holder slow(true, std::chrono::milliseconds(2000));
    toSlow = SecondStart();
  }
  for (const Asked& asked : {toMute, toSlow}) {
    EXPECT_EQ(asked.claim, SingleInstance::Claim::kOtherWithoutWindow);
    // Both starts must give up before two seconds, sooner than the slow holder's answer could
    // arrive.
    EXPECT_LT(asked.took, std::chrono::milliseconds(2000));
  }
}
