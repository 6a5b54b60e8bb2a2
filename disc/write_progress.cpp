/*
 * Copies a writer's status into the record sent to the burn window, filling fields according to
 * the action.
 */
#include "disc/write_progress.h"

namespace ziduvo::disc {

WriteProgress MakeWriteProgress(const mastering::WriteStatus& status) {
  using mastering::WriteAction;
  WriteProgress progress;
  // Any action other than writing data or finalization gets an all-zero record.
  if (status.action != WriteAction::kWritingData && status.action != WriteAction::kFinalization)
    return progress;
  progress.elapsedTime = status.elapsedSeconds;
  progress.remainingTime = status.remainingSeconds;
  progress.totalTime = status.totalSeconds;
  // Finalization gets only the three times; writing data also gets the sector and buffer fields.
  if (status.action != WriteAction::kWritingData) return progress;
  progress.startLba = status.startLba;
  progress.sectorCount = status.sectorCount;
  progress.lastReadLba = status.lastReadLba;
  progress.lastWrittenLba = status.lastWrittenLba;
  progress.totalSystemBuffer = status.totalBufferBytes;
  progress.usedSystemBuffer = status.usedBufferBytes;
  progress.freeSystemBuffer = status.freeBufferBytes;
  return progress;
}

}  // namespace ziduvo::disc
