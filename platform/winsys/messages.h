#pragma once
#include <cstdint>

// Window messages between threads. A window registers itself as a message target and gets an
// id; PostMessage and SendMessage may then be called with that id from any thread. Messages
// reach the target on the user-interface thread, in the order they were posted. A message for
// a target that has gone is dropped (SendMessage then returns 0).
namespace ziduvo::winsys {

using WindowId = uint64_t;

// Message numbers the system relies on (values of the platform it was first written for).
inline constexpr uint32_t kMsgClose = 0x0010;
inline constexpr uint32_t kMsgNcHitTest = 0x0084;
inline constexpr uint32_t kMsgNcLButtonDblClk = 0x00A3;
inline constexpr uint32_t kMsgKeyDown = 0x0100;
inline constexpr uint32_t kMsgChar = 0x0102;
inline constexpr uint32_t kMsgSysCommand = 0x0112;
inline constexpr uint32_t kMsgTimer = 0x0113;
inline constexpr uint32_t kMsgDeviceChange = 0x0219;
inline constexpr uint32_t kMsgUser = 0x0400;

// Non-client hit-test results.
enum HitTest : int {
  kHitClient = 1,
  kHitCaption = 2,
  kHitLeft = 10,
  kHitRight = 11,
  kHitTop = 12,
  kHitTopLeft = 13,
  kHitTopRight = 14,
  kHitBottom = 15,
  kHitBottomLeft = 16,
  kHitBottomRight = 17,
};

// System commands (wParam of kMsgSysCommand).
inline constexpr uintptr_t kScMinimize = 0xF020;
inline constexpr uintptr_t kScMaximize = 0xF030;
inline constexpr uintptr_t kScClose = 0xF060;
inline constexpr uintptr_t kScRestore = 0xF120;

// Virtual key codes delivered with kMsgKeyDown.
inline constexpr uintptr_t kKeyBack = 8, kKeyTab = 9, kKeyReturn = 13, kKeyEscape = 27, kKeySpace = 32,
                           kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37,
                           kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyDelete = 46;
// The context-menu key.
inline constexpr uintptr_t kKeyApps = 0x5D;

constexpr intptr_t MakePointParam(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                               static_cast<uint16_t>(x));
}
constexpr int PointParamX(intptr_t l) { return static_cast<int16_t>(l & 0xFFFF); }
constexpr int PointParamY(intptr_t l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

// Called on the user-interface thread. The target must unregister before it is destroyed.
WindowId RegisterTarget(MessageTarget& target);
void UnregisterTarget(WindowId id);

// Queues the message; returns false when no such target is registered.
bool PostMessage(WindowId id, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

// Delivers the message and waits until the handler has returned. On the user-interface thread
// the handler runs at once; from another thread it runs on the next iteration of the main
// context, modal loops included.
intptr_t SendMessage(WindowId id, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

}  // namespace ziduvo::winsys
