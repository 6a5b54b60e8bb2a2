/*
 * Connects one data writer to a notification window. Each Update turns the writer's status into a
 * WriteProgress and asks the window, and an answer of 0 cancels the write.
 */
#include "disc/format_data_event.h"

namespace ziduvo::disc {

std::unique_ptr<CDiscFormatDataEvent> CDiscFormatDataEvent::MakeEventSink() {
  return std::unique_ptr<CDiscFormatDataEvent>(new CDiscFormatDataEvent());
}

CDiscFormatDataEvent::~CDiscFormatDataEvent() {
  if (source_ != nullptr) source_->SetEventSink(nullptr);
}

bool CDiscFormatDataEvent::AttachToWriter(CDiscFormatData* writer) {
  if (writer == nullptr) return false;
  // Detaching from the earlier writer stops it from calling this sink.
  if (source_ != nullptr) source_->SetEventSink(nullptr);
  source_ = writer;
  writer->SetEventSink(this);
  return true;
}

void CDiscFormatDataEvent::Update(CDiscFormatData& writer, const mastering::WriteStatus& status) {
  if (!window_) return;
  WriteProgress progress = MakeWriteProgress(status);
  if (window_(status.action, progress) == 0) writer.CancelWrite();
}

}  // namespace ziduvo::disc
