#include "base/status.h"

#include <gtest/gtest.h>

#include <set>

namespace ziduvo {
namespace {

// Every code of the table has a text of its own, so the window and the command line say the
// same thing for it; a code outside the table is shown by number.
TEST(Status, EveryCodeHasItsTextAndUnknownCodesTheirNumber) {
  struct Case {
    HRESULT code;
    const char* text;
  } cases[] = {
      {kFileNotFound, "file not found"},
      {kFsiReadOnly, "the image is already made and cannot change"},
      {kFsiDuplicateName, "a name occurs twice in one folder"},
      {kMediaNotBlank, "the disc is not blank"},
      {kImageUnavailable, "the disc image could not be made"},
      {HresultFromBits(0xC0AA9999), "failure 0xC0AA9999"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusText(c.code), c.text);

  std::set<HRESULT> codes;
#define ZIDUVO_STATUS(name, bits, text) \
  EXPECT_TRUE(codes.insert(name).second) << #name " repeats a code"; \
  EXPECT_FALSE(StatusText(name).starts_with("failure 0x")) << #name;
#include "base/status_codes.def"
}

}  // namespace
}  // namespace ziduvo
