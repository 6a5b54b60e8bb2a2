#pragma once
#include <memory>

#include "disc/disc_format_data.h"
#include "disc/write_progress.h"

// Listens to one data writer for one burn and passes each write step to the notification
// window; a window answer of 0 cancels the write.
namespace ziduvo::disc {

class CDiscFormatDataEvent {
 public:
  static std::unique_ptr<CDiscFormatDataEvent> MakeEventSink();
  ~CDiscFormatDataEvent();
  CDiscFormatDataEvent(const CDiscFormatDataEvent&) = delete;
  CDiscFormatDataEvent& operator=(const CDiscFormatDataEvent&) = delete;

  // Starts hearing `writer`'s steps until destroyed; false for a null writer.
  bool AttachToWriter(CDiscFormatData* writer);
  void SetNotificationWindow(NotificationWindow window) { window_ = std::move(window); }

  // One step of the writer: sends the record synchronously and cancels on a 0 answer.
  void Update(CDiscFormatData& writer, const mastering::WriteStatus& status);

 private:
  CDiscFormatDataEvent() = default;

  CDiscFormatData* source_ = nullptr;
  NotificationWindow window_;
};

}  // namespace ziduvo::disc
