/*
 * Finds recorders and reads their media through DiscRecorder and CDiscFormatData objects opened by
 * unique id for each call and released on return. EnumerateRecorders builds display names from
 * volume paths and product ids. QuerySupportedMedia turns the writer's supported media types into
 * class flags and capacity choices. The capacity, fit, blank and erase helpers each reopen the
 * recorder and read one thing.
 */
#include "disc/recorders.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "disc/disc_format_data.h"
#include "disc/disc_project.h"
#include "disc/disc_recorder.h"

namespace ziduvo::disc {

namespace {

// Each sector is counted at this size; for example, 2,295,104 sectors give 4,700,372,992 bytes.
constexpr uint64_t kLogicalBlockBytes = 2048;

std::string JoinVolumePaths(const DiscRecorder& recorder) {
  std::string joined;
  for (size_t i = 0; i < recorder.VolumePathCount(); ++i) {
    // Paths are joined with commas and no spaces, so two paths give "p1,p2".
    if (i > 0) joined += ',';
    joined += recorder.GetVolumePath(i);
  }
  return joined;
}

}  // namespace

void EnumerateRecorders(std::vector<RecorderEntry>* recorders) {
  recorders->clear();
  std::vector<std::string> ids = mastering::CurrentRecorderService().RecorderIds();
  for (size_t i = 0; i < ids.size(); ++i) {
    // Empty ids are skipped, but i still counts them, so index keeps the service's position.
    if (ids[i].empty()) continue;
    DiscRecorder recorder;
    if (!recorder.Initialize(ids[i])) continue;
    // The "Virtual" filter below checks this whole name, product id included.
    std::string name = JoinVolumePaths(recorder) + " [" + recorder.GetProductId() + "]";
    if (name.find("Virtual") != std::string::npos) continue;
    recorders->push_back({static_cast<int32_t>(i), std::move(name), ids[i]});
  }
}

std::string GetMediaTypeName(mastering::MediaType mediaType, MediaClasses* classes) {
  using mastering::MediaClass;
  // Flags are only ever set here, never cleared, so they accumulate over all the types of one
  // query; kNone changes nothing.
  switch (mastering::media::ClassOf(mediaType)) {
    case MediaClass::kCd: classes->cd = true; break;
    case MediaClass::kDvd: classes->dvd = true; break;
    case MediaClass::kDvdDualLayer: classes->dvdDualLayer = true; break;
    case MediaClass::kHdDvd: classes->hdDvd = true; break;
    case MediaClass::kBluRay: classes->bluRay = true; break;
    case MediaClass::kNone: break;
  }
  return std::string(mastering::media::DisplayName(mediaType));
}

int QuerySupportedMedia(const std::string& uniqueId, MediaClasses* classes,
                        std::vector<MediaCapacity>* capacities, std::string* description) {
  *classes = {};
  capacities->clear();
  std::string names;
  DiscRecorder recorder;
  if (!recorder.Initialize(uniqueId)) return kToolStartFailed;
  CDiscFormatData writer;
  if (!writer.Initialize(&recorder, kClientName)) return kToolStartFailed;
  for (mastering::MediaType type : writer.SupportedMediaTypes()) {
    if (!names.empty()) names += ", ";
    names += GetMediaTypeName(type, classes);
  }
  if (description != nullptr) *description = names;
  // The push order puts single layer before dual layer.
  if (classes->dvd) capacities->push_back({kDvdCapacityBytes, "4.7GB DVD Media"});
  if (classes->dvdDualLayer) capacities->push_back({kDualLayerDvdCapacityBytes, "8.5GB Dual-Layer DVD"});
  // Without this a CD-only recorder has no choice to select and can never burn.
  if (capacities->empty() && classes->cd) capacities->push_back({kCdCapacityBytes, "700MB CD Media"});
  return 0;
}

std::string GetMediaTypeName(mastering::MediaType mediaType, DiscProject& project) {
  return GetMediaTypeName(mediaType, &project.mediaClasses);
}

int QuerySupportedMedia(const std::string& uniqueId, DiscProject& project,
                        std::vector<MediaCapacity>* capacities) {
  return QuerySupportedMedia(uniqueId, &project.mediaClasses, capacities);
}

uint64_t GetMediaCapacityBytes(const std::string& uniqueId) {
  DiscRecorder recorder;
  if (!recorder.Initialize(uniqueId)) return 0;
  CDiscFormatData writer;
  if (!writer.Initialize(&recorder, kClientName)) return 0;
  uint32_t sectors = 0;
  // A failed sector query gives 0, the same as a recorder that cannot be opened.
  if (writer.TotalSectorsOnMedia(&sectors) != 0) return 0;
  return static_cast<uint64_t>(sectors) * kLogicalBlockBytes;
}

bool FitsOnMedia(uint64_t bytes, const std::string& uniqueId) {
  uint64_t capacity = GetMediaCapacityBytes(uniqueId);
  // The comparison is strict and includes the reserve. A 734,003,200-byte disc fits at most
  // 728,760,319 bytes, and a capacity of 0 fits nothing.
  return bytes + kFitReserveBytes < capacity;
}

bool FitsOnMedia(const DiscProject& project, const std::string& uniqueId) {
  uint64_t total = 0;
  if (project.kind == kDataProject) {
    // What goes on a data disc is the compilation itself.
    for (const ProjectItem& item : project.items) total += item.sizeBytes;
  } else {
    for (const std::string& file : project.convertedFiles) {
      std::error_code ec;
      // A converted file whose size cannot be read adds nothing to the total.
      uint64_t size = std::filesystem::file_size(file, ec);
      if (!ec) total += size;
    }
  }
  return FitsOnMedia(total, uniqueId);
}

int CheckMediaBlank(const std::string& uniqueId) {
  DiscRecorder recorder;
  if (!recorder.Initialize(uniqueId)) return 2;
  bool blank = false;
  // A failed blank query is reported as 2, like a recorder that cannot be opened.
  if (recorder.recorder()->IsMediaBlank(&blank) != 0) return 2;
  return blank ? 0 : 1;
}

HRESULT QuickEraseMedia(const std::string& uniqueId, std::string* error) {
  DiscRecorder recorder;
  if (!recorder.Initialize(uniqueId)) {
    if (error != nullptr) *error = recorder.lastError();
    // When the recorder cannot be opened, the open failure's result and words are passed on.
    return recorder.lastResult();
  }
  HRESULT result = recorder.recorder()->QuickErase();
  if (result != 0 && error != nullptr) *error = recorder.recorder()->LastError();
  return result;
}

}  // namespace ziduvo::disc
