#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ui/geometry.h"

// The interfaces through which a window meets its controls.
namespace ziduvo::ui {

class Control;

// Notification names the toolkit sends.
namespace notify {
inline constexpr std::string_view kWindowInit = "windowinit";
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kSelectChanged = "selectchanged";
inline constexpr std::string_view kItemSelect = "itemselect";
inline constexpr std::string_view kItemExpand = "itemexpand";
inline constexpr std::string_view kItemClick = "itemclick";
inline constexpr std::string_view kItemDbClick = "itemdbclick";
inline constexpr std::string_view kCheckBoxSelectChanged = "checkboxselectchanged";
inline constexpr std::string_view kListItemDbClick = "list_item_dbclick";
inline constexpr std::string_view kMenu = "menu";
inline constexpr std::string_view kTimer = "timer";
inline constexpr std::string_view kLink = "link";
inline constexpr std::string_view kSetFocus = "setfocus";
inline constexpr std::string_view kKillFocus = "killfocus";
inline constexpr std::string_view kDbClick = "dbclick";
inline constexpr std::string_view kTabSelect = "tabselect";
}  // namespace notify

struct TNotifyUI {
  std::string type;
  Control* sender = nullptr;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  Point point;
};

// Receives the notifications of a window's controls.
class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees window messages (keys among them) before the window handles them; setting `handled`
// stops them there.
class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  virtual intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) = 0;
};

// Creates controls for element names the toolkit does not know; null when it knows none.
class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  virtual std::unique_ptr<Control> CreateControl(std::string_view className) = 0;
};

}  // namespace ziduvo::ui
