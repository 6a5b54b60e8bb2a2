#include "platform/winsys/device_monitor.h"

#include <libudev.h>

#include <mutex>

#include "platform/winsys/ui_thread.h"

namespace ziduvo::winsys {

uintptr_t DeviceEventForAction(std::string_view action) {
  if (action == "add") return kDeviceArrival;
  if (action == "remove") return kDeviceRemoveComplete;
  return 0;
}

// Shared with the fd watch, which may outlive the monitor object until the main context next
// runs it; `stopped` tells the watch to let go.
struct DeviceMonitor::State {
  udev* context = nullptr;
  udev_monitor* monitor = nullptr;
  EventHandler onEvent;
  bool stopped = false;

  ~State() {
    if (monitor) udev_monitor_unref(monitor);
    if (context) udev_unref(context);
  }

  // Reads every queued device; false once the monitor has been stopped.
  bool ReadPending() {
    if (stopped) return false;
    while (udev_device* device = udev_monitor_receive_device(monitor)) {
      const char* action = udev_device_get_action(device);
      uintptr_t event = action ? DeviceEventForAction(action) : 0;
      udev_device_unref(device);
      if (event && onEvent) onEvent(event);
      if (stopped) return false;
    }
    return true;
  }
};

std::unique_ptr<DeviceMonitor> DeviceMonitor::Start(EventHandler onEvent, std::string& error) {
  auto state = std::make_shared<State>();
  state->onEvent = std::move(onEvent);
  state->context = udev_new();
  if (state->context) state->monitor = udev_monitor_new_from_netlink(state->context, "udev");
  if (!state->monitor) {
    error = "cannot open the udev monitor";
    return nullptr;
  }
  if (udev_monitor_filter_add_match_subsystem_devtype(state->monitor, "block", nullptr) < 0 ||
      udev_monitor_enable_receiving(state->monitor) < 0) {
    error = "cannot listen to udev block device events";
    return nullptr;
  }
  int fd = udev_monitor_get_fd(state->monitor);
  WatchFd(fd, [state] { return state->ReadPending(); });
  return std::unique_ptr<DeviceMonitor>(new DeviceMonitor(std::move(state)));
}

DeviceMonitor::~DeviceMonitor() { state_->stopped = true; }

}  // namespace ziduvo::winsys
