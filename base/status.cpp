/*
 * Maps codes to user texts through a table built from the same status_codes.def list that defines
 * the constants, searched linearly.
 */
#include "base/status.h"

#include <cstdio>

namespace ziduvo {

namespace {

struct StatusEntry {
  HRESULT code;
  const char* text;
};

constexpr StatusEntry kStatusTexts[] = {
#define ZIDUVO_STATUS(name, bits, text) {name, text},
#include "base/status_codes.def"
};

}  // namespace

std::string StatusText(HRESULT result) {
  for (const StatusEntry& entry : kStatusTexts)
    if (entry.code == result) return entry.text;
  char text[32];
  // e.g. -1 prints as failure 0xFFFFFFFF.
  std::snprintf(text, sizeof text, "failure 0x%08X", static_cast<uint32_t>(result));
  return text;
}

}  // namespace ziduvo
