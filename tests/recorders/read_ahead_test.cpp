/*
 * Checks that ReadAhead, placed between a caller and a GeneratedStream, returns the stream's bytes
 * intact and in order. It also checks that a stream error reaches the caller as -1 with the
 * stream's code and text, and that Stop releases a blocked Read. GeneratedStream computes every
 * byte from its offset, so each test compares against ByteAt instead of a stored copy.
 */
#include "platform/mastering/recorder/read_ahead.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/recorders/test_streams.h"

namespace ziduvo::mastering::burnlib {
namespace {

using testing::GeneratedStream;

TEST(ReadAheadTest, HandsOutTheStreamWholeWhateverTheRingAndReadSizes) {
  // Ring sizes smaller than, equal to and larger than the whole stream.
  for (size_t capacity : {size_t{4096}, size_t{1} << 20, size_t{8} << 20}) {
    // The size is not a multiple of 3000: 1,048,583 bytes give 349 full reads of 3000 and then one
    // read of 1583.
    GeneratedStream stream((1 << 20) + 7);
    ReadAhead ahead(stream, capacity);
    std::vector<unsigned char> block(3000);
    uint64_t offset = 0;
    bool same = true;
    // A return of 0 ends the loop at the end of the stream, and a negative return ends it on
    // failure.
    for (int count; (count = ahead.Read(block.data(), block.size())) > 0; offset += static_cast<uint64_t>(count)) {
      ASSERT_TRUE(count == 3000 || offset + static_cast<uint64_t>(count) == stream.TotalBytes())
          << "only the last read may be short";
      for (int i = 0; i < count; ++i) same = same && block[static_cast<size_t>(i)] == stream.ByteAt(offset + static_cast<uint64_t>(i));
    }
    EXPECT_TRUE(same) << capacity;
    EXPECT_EQ(offset, stream.TotalBytes()) << capacity;
    // A Read made after the end must keep returning 0, not -1 or stale bytes.
    EXPECT_EQ(ahead.Read(block.data(), block.size()), 0) << "the end stays the end";
  }
}

TEST(ReadAheadTest, AFailingStreamFailsTheReadAfterTheGoodBytes) {
  GeneratedStream stream(1 << 20);
  // The error comes at byte 10,000 of a 1 MiB stream, well inside the first 64 KiB ring fill.
  stream.FailAt(10'000);
  ReadAhead ahead(stream, 1 << 16);
  std::vector<unsigned char> block(2048);
  int delivered = 0;
  int count = 0;
  while ((count = ahead.Read(block.data(), block.size())) > 0) delivered += count;
  EXPECT_EQ(count, -1);
  // 10,000 / 2048 is 4.88, so four whole blocks of 2048 (8192 bytes) arrive, and the read that
  // would cross offset 10,000 returns -1 instead of a partial block.
  EXPECT_EQ(delivered, 8192) << "whole blocks before the failure";
  EXPECT_TRUE(ahead.Failed());
  EXPECT_EQ(ahead.Failure(), static_cast<HRESULT>(0x80070005));
  EXPECT_EQ(ahead.FailureText(), "generated stream failed on purpose");
}

TEST(ReadAheadTest, StopReleasesAReaderWaitingForASlowStream) {
  GeneratedStream stream(64 << 20);
  // Fill sleeps at every MiB boundary, offset 0 included, so the first byte is 200 ms away when
  // Stop comes at 50 ms.
  stream.SlowDown(std::chrono::milliseconds(200));
  ReadAhead ahead(stream, 1 << 20);
  // A 4 MiB block is four times the 1 MiB ring, so the reader is still waiting when Stop is
  // called.
  std::vector<unsigned char> block(4 << 20);
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ahead.Stop();
  });
  EXPECT_EQ(ahead.Read(block.data(), block.size()), -1);
  stopper.join();
}

}  // namespace
}  // namespace ziduvo::mastering::burnlib
