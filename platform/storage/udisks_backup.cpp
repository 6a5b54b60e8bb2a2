/*
 * Asks the udisks service on the system D-Bus to open a block device for backup, and hands the
 * returned descriptor to a callback. The device node is turned into udisks' object path, and
 * OpenForBackup is sent with an empty options dictionary. The callback travels in a heap Request
 * that Finished takes over and frees after answering. Every outcome, including a failure to reach
 * the bus, is delivered from the main context.
 */
#include "platform/storage/udisks_backup.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace ziduvo::storage {
namespace {

constexpr const char* kService = "org.freedesktop.UDisks2";
constexpr const char* kBlockInterface = "org.freedesktop.UDisks2.Block";

struct Request {
  OpenedForBackup done;
};

// Takes ownership of the error and frees it, so callers must not touch it afterwards.
std::string Reason(GError* error) {
  std::string why = error ? error->message : "no answer";
  if (error) g_error_free(error);
  return why;
}

void Finished(GObject* source, GAsyncResult* result, gpointer data) {
  // Owning the request here frees it on every return path below.
  std::unique_ptr<Request> request(static_cast<Request*>(data));
  GError* error = nullptr;
  GUnixFDList* fds = nullptr;
  GVariant* reply =
      g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), &fds, result, &error);
  if (!reply) {
    request->done(-1, Reason(error));
    return;
  }
  gint32 handle = -1;
  g_variant_get(reply, "(h)", &handle);
  g_variant_unref(reply);
  // The reply's "h" value is an index into the descriptor list, not a descriptor.
  // g_unix_fd_list_get returns a duplicate that outlives the list's unref.
  int fd = fds ? g_unix_fd_list_get(fds, handle, &error) : -1;
  if (fds) g_object_unref(fds);
  if (fd < 0) request->done(-1, Reason(error));
  else request->done(fd, "");
}

}  // namespace

std::string UdisksBlockObjectPath(const std::string& devicePath) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::canonical(devicePath, error);
  // A path that cannot be resolved keeps its own last component, so "/dev/sdb" gives "sdb".
  const std::string name = (error ? std::filesystem::path(devicePath) : resolved).filename().string();
  std::string path = "/org/freedesktop/UDisks2/block_devices/";
  for (unsigned char c : name) {
    if (g_ascii_isalnum(c)) {
      path += static_cast<char>(c);
    } else {
      char escaped[4];
      // Example: "dm-0" becomes "dm_2d0", with the '-' (0x2d) written as "_2d".
      std::snprintf(escaped, sizeof escaped, "_%02x", c);
      path += escaped;
    }
  }
  return path;
}

void OpenForBackupAsync(const std::string& devicePath, OpenedForBackup done) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (!bus) {
    // Answered from the main context all the same, so callers need only one way of waiting.
    auto* late = new Request{std::move(done)};
    std::string why = Reason(error);
    g_idle_add_full(G_PRIORITY_DEFAULT, [](gpointer data) -> gboolean {
      auto* pending = static_cast<std::pair<Request*, std::string>*>(data);
      pending->first->done(-1, pending->second);
      delete pending->first;
      delete pending;
      return G_SOURCE_REMOVE;
    }, new std::pair<Request*, std::string>(late, why), nullptr);
    return;
  }
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  // The user is asked for a password by polkit's agent; the call waits for as long as that takes.
  g_dbus_connection_call_with_unix_fd_list(bus, kService, UdisksBlockObjectPath(devicePath).c_str(), kBlockInterface,
                                           "OpenForBackup", g_variant_new("(a{sv})", &options),
                                           G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION,
                                           G_MAXINT, nullptr, nullptr, Finished, new Request{std::move(done)});
  g_object_unref(bus);
}

}  // namespace ziduvo::storage
