#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Block devices coming and going, as the device-change events the windows know: a udev monitor
// on the "block" subsystem, read on the user-interface thread's main context.
namespace ziduvo::winsys {

// wParam values of the device-change message (kMsgDeviceChange).
inline constexpr uintptr_t kDeviceArrival = 0x8000;
inline constexpr uintptr_t kDeviceRemoveComplete = 0x8004;

// The event for a udev action: "add" is an arrival, "remove" a completed removal; every other
// action ("change", "bind", ...) is 0 and is not reported.
uintptr_t DeviceEventForAction(std::string_view action);

class DeviceMonitor {
 public:
  using EventHandler = std::function<void(uintptr_t event)>;

  // Starts watching; `onEvent` runs on the user-interface thread for every arrival and removal.
  // Null with `error` set when udev cannot be reached.
  static std::unique_ptr<DeviceMonitor> Start(EventHandler onEvent, std::string& error);
  ~DeviceMonitor();
  DeviceMonitor(const DeviceMonitor&) = delete;
  DeviceMonitor& operator=(const DeviceMonitor&) = delete;

 private:
  struct State;
  explicit DeviceMonitor(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

}  // namespace ziduvo::winsys
