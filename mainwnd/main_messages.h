#pragma once
#include <cstdint>

#include "platform/winsys/messages.h"

// The main window's private messages and its modes, shared with the menus and the page handlers.
namespace ziduvo {

inline constexpr uint32_t kMsgLanguageChanged = winsys::kMsgUser + 0x06;  // 0x0406
inline constexpr uint32_t kMsgMenuAddFile = winsys::kMsgUser + 0x07;      // 0x0407
inline constexpr uint32_t kMsgMenuAddFolder = winsys::kMsgUser + 0x08;    // 0x0408
inline constexpr uint32_t kMsgMenuRemove = winsys::kMsgUser + 0x09;       // 0x0409
inline constexpr uint32_t kMsgMenuLoadIso = winsys::kMsgUser + 0x0A;      // 0x040A
inline constexpr uint32_t kMsgMenuExtract = winsys::kMsgUser + 0x0B;      // 0x040B: w, l passed on
inline constexpr uint32_t kMsgMenuRemoveAll = winsys::kMsgUser + 0x0C;    // 0x040C

enum class MainMode : int32_t { kNone = 0, kByteBackup = 1, kConvert = 2, kCdCreator = 3, kDvdZiduvo = 4 };

// How the disk list is filled: from scratch, adding new disks, dropping vanished ones.
enum class DiskFill : int { kFromScratch = 0, kAddArrived = 1, kDropRemoved = 2 };

}  // namespace ziduvo
