#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "app/single_instance.h"

using ziduvo::SingleInstance;

namespace {

std::string UniqueName() { return "Global\\ziduvo_test_" + std::to_string(::getpid()); }

// Runs the first instance's side: answers requests until told to stop.
class Holder {
 public:
  explicit Holder(bool hasWindow) : instance_(UniqueName()), hasWindow_(hasWindow) {
    EXPECT_EQ(instance_.ClaimOrNotify(), SingleInstance::Claim::kFirst);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{instance_.ListenFd(), POLLIN, 0};
        if (::poll(&p, 1, 20) == 1) instance_.AnswerRequest([this] { ++presented_; return hasWindow_; });
      }
    });
  }
  ~Holder() {
    stop_ = true;
    thread_.join();
  }
  int presented() const { return presented_; }

 private:
  SingleInstance instance_;
  bool hasWindow_;
  std::atomic<bool> stop_{false};
  std::atomic<int> presented_{0};
  std::thread thread_;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  void TearDown() override { std::remove(SingleInstance::LockPath(UniqueName()).c_str()); }
};

}  // namespace

TEST_F(SingleInstanceTest, SecondClaimAsksTheFirstToPresent) {
  Holder first(/*hasWindow=*/true);
  SingleInstance second(UniqueName());
  EXPECT_EQ(second.ClaimOrNotify(), SingleInstance::Claim::kOtherPresented);
  EXPECT_EQ(first.presented(), 1);
}

TEST_F(SingleInstanceTest, FirstWithoutWindowIsReported) {
  Holder first(/*hasWindow=*/false);
  SingleInstance second(UniqueName());
  EXPECT_EQ(second.ClaimOrNotify(), SingleInstance::Claim::kOtherWithoutWindow);
}

TEST_F(SingleInstanceTest, LockIsReleasedWithItsHolder) {
  { Holder first(true); }
  SingleInstance again(UniqueName());
  EXPECT_EQ(again.ClaimOrNotify(), SingleInstance::Claim::kFirst);
  EXPECT_EQ(SingleInstance::LockPath("Global\\Tarnwell_MP3_CD_ZIDUVO_2019_For_Windows"),
            "/tmp/Tarnwell_MP3_CD_ZIDUVO_2019_For_Windows.lock");
}
