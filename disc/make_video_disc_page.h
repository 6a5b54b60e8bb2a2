#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "disc/disc_project.h"
#include "disc/recorders.h"
#include "tools/dvd_authoring.h"

namespace ziduvo {
class CReportWriter;
}
namespace ziduvo::ui {
class WindowImplBase;
}

// "Burn" of the DVD Ziduvo page: the checks in their order, the output folder, the burn window
// running the video job, the outcome and the report of a completed job.
namespace ziduvo::disc {

// What the page hands in; everything it names outlives the call.
struct VideoDiscRequest {
  ui::WindowImplBase* owner = nullptr;                  // the main window
  Catalogue::Section* messages = nullptr;               // "Messages"
  const Catalogue::Section* burnWindowTexts = nullptr;  // the burn window's own section
  DiscProject* project = nullptr;
  const RecorderEntry* recorder = nullptr;  // the ComboDevice selection; null: none
  std::optional<uint64_t> mediaCapacity;    // of the ComboMediaType selection; none: no row
  std::vector<std::string> rows;            // the compilation's rows, top to bottom
  int32_t outputType = 1;                   // 1 burn to disc, 2 save as ISO, 3 save as DVD folder
  int32_t isoType = kIsoTypeJoliet;
  bool closeMedia = true;
  bool eject = true;
  std::string volumeLabel;
  // Asks for the output folder (types 2 and 3); "" when the user cancelled.
  std::function<std::string()> pickFolder;
  std::string workFolder;  // where the job makes its working folder; "" when none could be had
  tools::DvdTools tools;
  CReportWriter* reports = nullptr;  // may be null: no report
};

// Runs "Burn". Returns the burn window's result, or nothing when a check stopped it first.
std::optional<int32_t> MakeVideoDisc(const VideoDiscRequest& request);

// The message of a failed video job: "MSG0602" not blank, "MSG0603" media not supported,
// "MSG0608" image unavailable, "MSG0615" anything else, followed by "MSG0627" on a line of its
// own when the authored folder stayed empty.
std::string VideoDiscFailureText(Catalogue::Section& messages, int32_t result);

}  // namespace ziduvo::disc
