/*
 * Checks the text helpers for sizes, durations and clock times against fixed tables, including
 * negative and overflowing inputs.
 */
#include <gtest/gtest.h>

#include "base/format.h"

using namespace ziduvo;

TEST(Format, Size) {
  // Each unit is 1024 of the one before. 1048575 / 1024 = 1023.999 rounds to 1024.00 KB, because
  // MB begins only at 1048576. 1649267441664 / 1024^4 = 1.5 gives 1.50 TB.
  struct Case { int64_t bytes; const char* text; } cases[] = {
      {0, "0 Bytes"},
      {512, "512 Bytes"},
      {1023, "1023 Bytes"},
      {1024, "1.00 KB"},
      {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"},
      {734003200, "700.00 MB"},
      {1000204886016, "931.51 GB"},
      {1099511627776, "1.00 TB"},
      {1649267441664, "1.50 TB"},
      {-1, "-1 Bytes"},
      {-5000000000, "-705032704 Bytes"},  // the low 32 bits, as a signed number
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSize(c.bytes), c.text) << c.bytes;
}

TEST(Format, Duration) {
  // From one hour on, the seconds drop out: 7500 = 2 * 3600 + 5 * 60 gives 2 Hour 5 Min.
  struct Case { int64_t seconds; const char* text; } cases[] = {
      {0, "0 Sec"},          {59, "59 Sec"},           {60, "1 Min 0 Sec"},
      {3599, "59 Min 59 Sec"}, {3600, "1 Hour 0 Min"}, {3661, "1 Hour 1 Min"},
      {7500, "2 Hour 5 Min"},  {-1, "-1 Sec"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

TEST(Format, ParseClockTime) {
  // The fields are hours, minutes and seconds. 12:34:56 is 12 * 3600 + 34 * 60 + 56 = 45296. The
  // fraction and any trailing text are ignored, and text with no leading number gives 0.
  struct Case { const char* text; int64_t seconds; } cases[] = {
      {"00:01:23.45", 83},
      {"01:00:00.00", 3600},
      {"12:34:56", 45296},
      {"12:34:56 bitrate=128k", 45296},
      {"1:30", 5400},  // no second ':' adds nothing
      {"  2", 7200},
      {"", 0},
      {"abc", 0},
      {"-1:00:00", -3600},
      {"1000000:00:00", static_cast<int64_t>(static_cast<int32_t>(1000000u * 3600u))},  // 32-bit product
  };
  for (const Case& c : cases) EXPECT_EQ(ParseClockTime(c.text), c.seconds) << c.text;
}
