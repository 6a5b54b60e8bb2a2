/*
 * Tests BurnImage against a simulated recorder service that holds one drive named sim. Each test
 * builds a Burn, adds a SimulatedDrive with the trait under test and runs it. The factory passed
 * to BurnImage counts its calls and records the media type, and the listener records every
 * notification and answers through a function that a test can replace. Assertions then read the
 * service log's counts of acquires, releases, ejects, writes and cancels together with the
 * notifications heard.
 */
#include "disc/data_writer.h"

#include <gtest/gtest.h>

#include "tests/recorders/simulated_recorder.h"
#include "tests/recorders/test_streams.h"

namespace ziduvo::disc {
namespace {

using mastering::MediaType;
using mastering::WriteAction;
using testing::GeneratedStream;
using testing::SimulatedDrive;
using testing::SimulatedService;

constexpr uint64_t kMiB = 1 << 20;

// One listener call: the step and the progress that came with it.
struct Notification {
  WriteAction action;
  WriteProgress progress;
};

// A burn of a generated image onto the simulated recorder "sim", recording what the window
// was told and answering `answer` to each step.
struct Burn {
  SimulatedService service;
  std::vector<Notification> heard;
  // Tests use 0 here to show that no image was ever requested.
  int builds = 0;
  MediaType builtFor = MediaType::kUnknown;
  // A nonzero answer lets the burn go on; it is asked after the notification has been recorded.
  std::function<intptr_t(WriteAction, const WriteProgress&)> answer = [](WriteAction, const WriteProgress&) { return 1; };

  // By default the disc is ejected and closed. The factory hands out a 4 MiB generated stream only
  // when buildResult is 0; otherwise it leaves image empty and returns buildResult.
  HRESULT Run(bool eject = true, bool closeMedia = true, HRESULT buildResult = 0) {
    BurnTarget target{"sim", eject, closeMedia, [this](WriteAction action, const WriteProgress& p) {
                        heard.push_back({action, p});
                        return answer(action, p);
                      }};
    return BurnImage(target, [&](mastering::MediaType type, std::unique_ptr<mastering::ImageStream>* image) {
      ++builds;
      builtFor = type;
      if (buildResult == 0) *image = std::make_unique<GeneratedStream>(4 * kMiB);
      return buildResult;
    });
  }
};

// True when every progress field is zero; used for steps that carry no progress.
bool AllZero(const WriteProgress& p) {
  return p.elapsedTime == 0 && p.remainingTime == 0 && p.totalTime == 0 && p.startLba == 0 &&
         p.sectorCount == 0 && p.lastReadLba == 0 && p.lastWrittenLba == 0 &&
         p.totalSystemBuffer == 0 && p.usedSystemBuffer == 0 && p.freeSystemBuffer == 0;
}

TEST(BurnImageTest, ASuccessfulBurnNotifiesEveryStepEjectsAndReleases) {
  Burn burn;
  burn.service.Add({.uniqueId = "sim"});
  ASSERT_EQ(burn.Run(), 0);

  // A drive added with only an id presents a DVD+R, and the factory is called with that type.
  EXPECT_EQ(burn.builtFor, MediaType::kDvdPlusR) << "the image is made for the disc in the drive";
  EXPECT_EQ(burn.service.log.acquires, 1);
  EXPECT_EQ(burn.service.log.releases, 1);
  EXPECT_EQ(burn.service.log.ejects, 1);
  EXPECT_TRUE(burn.service.log.lastCloseMedia);
  ASSERT_GE(burn.heard.size(), 5u);
  EXPECT_EQ(burn.heard.back().action, WriteAction::kCompleted);
  for (const Notification& n : burn.heard) {
    // This relies on enum order: every action up to kCalibratingPower must carry no progress.
    if (n.action <= WriteAction::kCalibratingPower || n.action == WriteAction::kCompleted) {
      EXPECT_TRUE(AllZero(n.progress)) << "action " << static_cast<int>(n.action);
    }
    if (n.action == WriteAction::kWritingData) {
      // 4 MiB in 2048-byte sectors is 2048 sectors.
      EXPECT_EQ(n.progress.sectorCount, 2048);
      EXPECT_EQ(n.progress.totalSystemBuffer, 4096);
      EXPECT_EQ(n.progress.freeSystemBuffer, 3072);
    }
    if (n.action == WriteAction::kFinalization) {
      EXPECT_EQ(n.progress.totalTime, 3);
      WriteProgress rest = n.progress;
      rest.elapsedTime = rest.remainingTime = rest.totalTime = 0;
      // With the three times cleared, any other nonzero field fails this check.
      EXPECT_TRUE(AllZero(rest)) << "finalisation carries only the times";
    }
  }
}

// Both a drive that does not open and one that opens but writes no data end with 87 before the
// factory is called, and each acquire is still matched by a release.
TEST(BurnImageTest, SetUpFailuresEndWith87BeforeAnyImageIsBuilt) {
  for (bool opens : {false, true}) {
    Burn burn;
    burn.service.Add({.uniqueId = "sim", .opens = opens, .writesData = false});
    EXPECT_EQ(burn.Run(), 87);
    EXPECT_EQ(burn.builds, 0);
    EXPECT_EQ(burn.service.log.acquires, burn.service.log.releases);
  }
}

TEST(BurnImageTest, FailuresPassUpWithoutEjectingAndAlwaysRelease) {
  struct Case {
    const char* what;
    SimulatedDrive drive;
    HRESULT buildResult;
    HRESULT expected;
  };
  const Case cases[] = {
      {"media not supported", {.uniqueId = "sim", .mediaInDrive = MediaType::kCdR}, 0, mastering::kMediaNotSupported},
      {"disc not blank", {.uniqueId = "sim", .blank = false}, 0, mastering::kMediaNotBlank},
      {"write fails midway", {.uniqueId = "sim", .failAfterBytes = 2 * kMiB}, 0, testing::kSimulatedWriteError},
      {"image cannot be built", {.uniqueId = "sim"}, kImageUnavailable, kImageUnavailable},
  };
  for (const Case& c : cases) {
    Burn burn;
    burn.service.Add(c.drive);
    EXPECT_EQ(burn.Run(true, true, c.buildResult), c.expected) << c.what;
    EXPECT_EQ(burn.service.log.ejects, 0) << c.what;
    EXPECT_EQ(burn.service.log.acquires, 1) << c.what;
    EXPECT_EQ(burn.service.log.releases, 1) << c.what;
    // Only a failed build proves that no write was attempted; the other cases do reach the drive.
    if (c.buildResult != 0) {
      EXPECT_EQ(burn.service.log.writes, 0) << c.what;
    }
  }
}

TEST(BurnImageTest, AZeroAnswerCancelsOncePerZeroAnswer) {
  Burn burn;
  burn.service.Add({.uniqueId = "sim"});
  int zeros = 0;
  burn.answer = [&](WriteAction action, const WriteProgress&) -> intptr_t {
    // The comma operator counts the zero answer before returning 0, so only the first writing
    // notification answers 0.
    if (action == WriteAction::kWritingData && zeros == 0) return ++zeros, 0;
    return 1;
  };
  EXPECT_EQ(burn.Run(), mastering::kRequestCancelled);
  // One zero answer gives exactly one cancel request to the service.
  EXPECT_EQ(burn.service.log.cancels, 1);
  EXPECT_EQ(burn.service.log.ejects, 0);
  EXPECT_EQ(burn.service.log.releases, 1);
  EXPECT_NE(burn.heard.back().action, WriteAction::kCompleted);
}

TEST(BurnImageTest, WithoutCloseMediaOrEjectTheDiscStaysOpenAndIn) {
  Burn burn;
  burn.service.Add({.uniqueId = "sim"});
  ASSERT_EQ(burn.Run(false, false), 0);
  EXPECT_FALSE(burn.service.log.lastCloseMedia);
  EXPECT_EQ(burn.service.log.ejects, 0);
}

}  // namespace
}  // namespace ziduvo::disc
