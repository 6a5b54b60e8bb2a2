/*
 * Implements the recorders command: it enumerates the recorders and, for each one, queries its
 * writable media, its capacities and whether its disc is blank, printing one tab-separated line to
 * stdout. An empty list is only noted on stderr, and the command still succeeds.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/progress.h"
#include "disc/recorders.h"

namespace ziduvo::cli {
namespace {

// Maps the result of CheckMediaBlank: 0 is blank, 1 is written, and any other value is unknown.
const char* BlankText(int state) {
  switch (state) {
    case 0: return "blank";
    case 1: return "not blank";
    default: return "unknown";
  }
}

// Joins label=bytes pairs with "; ", as in "CD=700000000; DVD=4700000000". An empty list gives
// "-", so the column is never empty.
std::string CapacityText(const std::vector<disc::MediaCapacity>& capacities) {
  std::string text;
  for (const disc::MediaCapacity& c : capacities) {
    if (!text.empty()) text += "; ";
    text += c.label + "=" + std::to_string(c.capacityBytes);
  }
  return text.empty() ? "-" : text;
}

// One line per recorder, tab-separated: index, name, id, media, capacities, disc.
int ListRecorders(const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("recorders", "takes no arguments", "");
  std::vector<disc::RecorderEntry> recorders;
  disc::EnumerateRecorders(&recorders);
  for (const disc::RecorderEntry& r : recorders) {
    disc::MediaClasses classes;
    std::vector<disc::MediaCapacity> capacities;
    std::string media;
    // A recorder whose media query fails still gets its line, with this text in the media column.
    if (disc::QuerySupportedMedia(r.uniqueId, &classes, &capacities, &media) != 0) media = "(cannot be set up)";
    std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", r.index, r.displayName.c_str(), r.uniqueId.c_str(),
                media.empty() ? "-" : media.c_str(), CapacityText(capacities).c_str(),
                BlankText(disc::CheckMediaBlank(r.uniqueId)));
  }
  if (recorders.empty()) std::fprintf(stderr, "ziduvo-cli recorders: no recorders found\n");
  return kExitSuccess;
}

CommandRegistration registration{{
    "recorders", "",
    "list the recorders: index, name, id, writable media, capacities, disc state (tab-separated)",
    ListRecorders}};

}  // namespace
}  // namespace ziduvo::cli
