#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"
#include "platform/mastering/media_types.h"

// Recorder discovery and media identification. Nothing is kept between calls: each operation
// opens what it needs and lets it go.
namespace ziduvo::disc {

struct DiscProject;

// One usable recorder.
struct RecorderEntry {
  int32_t index = 0;        // position in the service's list, kept when earlier ones were skipped
  std::string displayName;  // "volume paths [product id]"
  std::string uniqueId;     // the key every other operation opens the recorder by
};

// One choice of the media-type list.
struct MediaCapacity {
  uint64_t capacityBytes = 0;
  std::string label;
};

inline constexpr uint64_t kDvdCapacityBytes = 4'692'251'770;          // 4.37 GiB
inline constexpr uint64_t kDualLayerDvdCapacityBytes = 8'536'247'500;  // 7.95 GiB
inline constexpr uint64_t kCdCapacityBytes = 734'003'200;             // 700 MiB
inline constexpr uint64_t kFitReserveBytes = 5'242'880;               // kept free on every disc

// Media classes a recorder can write, as the supported-media query finds them.
struct MediaClasses {
  bool cd = false;
  bool dvd = false;
  bool dvdDualLayer = false;
  bool hdDvd = false;
  bool bluRay = false;
};

// Lists the recorders. Positions whose id cannot be read,
// recorders that cannot be opened and names containing "Virtual" are left out.
void EnumerateRecorders(std::vector<RecorderEntry>* recorders);

// The capacity choices for what the recorder writes, single layer first; sets `*classes`.
// A recorder that writes CDs but no DVD gets one CD entry. 0, or 87 when the recorder or its
// writer cannot be set up (the list then empty and the classes cleared). `description`, if
// given, receives the names of the writable media joined with ", ".
int QuerySupportedMedia(const std::string& uniqueId, MediaClasses* classes,
                        std::vector<MediaCapacity>* capacities, std::string* description = nullptr);
int QuerySupportedMedia(const std::string& uniqueId, DiscProject& project,
                        std::vector<MediaCapacity>* capacities);

// The name of a physical media type; sets its class in `*classes`.
std::string GetMediaTypeName(mastering::MediaType mediaType, MediaClasses* classes);
std::string GetMediaTypeName(mastering::MediaType mediaType, DiscProject& project);

// Total bytes of the disc in the drive; 0 when it cannot be read.
uint64_t GetMediaCapacityBytes(const std::string& uniqueId);

// Whether `bytes` plus the reserve fit strictly below the disc's capacity.
bool FitsOnMedia(uint64_t bytes, const std::string& uniqueId);
// The project's size: its items for a data project, the converted files for a video project.
bool FitsOnMedia(const DiscProject& project, const std::string& uniqueId);

// 0 blank, 1 not blank, 2 cannot tell.
int CheckMediaBlank(const std::string& uniqueId);

// Quick erase, synchronously, without exclusive access: 0, or why the recorder could not be
// opened or refused (its own words in `error`, if given).
HRESULT QuickEraseMedia(const std::string& uniqueId, std::string* error = nullptr);

}  // namespace ziduvo::disc
