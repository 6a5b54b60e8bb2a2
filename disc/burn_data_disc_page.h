#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "disc/disc_project.h"
#include "disc/recorders.h"

namespace ziduvo {
class CReportWriter;
}
namespace ziduvo::ui {
class WindowImplBase;
}

// "Burn CD" of the creator page: the checks in their order, the burn window, the outcome and
// the report of a completed burn.
namespace ziduvo::disc {

// What the page hands in; everything it names outlives the call.
struct DataDiscRequest {
  ui::WindowImplBase* owner = nullptr;  // the main window
  Catalogue::Section* messages = nullptr;         // "Messages"
  const Catalogue::Section* burnWindowTexts = nullptr;  // the burn window's own section
  DiscProject* project = nullptr;
  const RecorderEntry* recorder = nullptr;        // the ComboDevice selection; null: none
  std::optional<uint64_t> mediaCapacity;          // of the ComboMediaType selection; none: no row
  std::vector<std::string> rows;                  // the compilation's rows, top to bottom
  int32_t isoType = kIsoTypeJoliet;
  bool closeMedia = true;
  bool eject = true;
  std::string volumeLabel;
  CReportWriter* reports = nullptr;               // may be null: no report
};

// Runs "Burn CD". Returns the burn window's result, or nothing when a check stopped it first.
std::optional<int32_t> BurnDataDisc(const DataDiscRequest& request);

// The message a failed data burn shows: "MSG0602" not blank, "MSG0603" media not supported,
// "MSG0608" image unavailable, "MSG0616" anything else.
const char* DataBurnFailureMessage(int32_t result);

// The report's label key for the ISO-type option ("Joliet", "Iso9660", "Isoudf"); null for
// other values.
const char* IsoTypeReportKey(int32_t isoType);

// The steps both disc pages share. True to go on: the disc is blank, or it holds data and the
// user agreed to erase it (`*erase` then set). A disc that cannot be read says so and stops.
bool AskToEraseWrittenDisc(ui::WindowImplBase* owner, Catalogue::Section& messages, const std::string& recorderId,
                           bool* erase);
// Loads the disc report's template and fills what is known before the job runs.
void SetUpDiscReport(CReportWriter& report, Catalogue::Section& messages, const char* actionKey, int32_t isoType,
                     size_t rows, const std::string& location);
// A completed job: state, errors, the info title of `infoTitleKey`, one object per row; written.
void WriteCompletedDiscReport(CReportWriter& report, Catalogue::Section& messages, const char* infoTitleKey,
                              const std::vector<std::string>& rows);
// A failed job: its state and `failure` as the one object. Failed jobs are not written.
void FillFailedDiscReport(CReportWriter& report, Catalogue::Section& messages, const std::string& failure);

}  // namespace ziduvo::disc
