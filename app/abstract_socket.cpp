#include "app/abstract_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>

namespace ziduvo {

namespace {

// The leading NUL of sun_path selects the abstract namespace; the length bounds the name, which
// is not NUL-terminated.
socklen_t AbstractAddress(const std::string& name, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  size_t length = std::min(name.size(), sizeof address->sun_path - 1);
  std::memcpy(address->sun_path + 1, name.data(), length);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

int NewSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

void CloseKeepingErrno(int fd) {
  int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace

int ListenAbstract(const std::string& name) {
  int fd = NewSocket();
  if (fd < 0) return -1;
  sockaddr_un address;
  socklen_t length = AbstractAddress(name, &address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0) {
    CloseKeepingErrno(fd);
    return -1;
  }
  return fd;
}

int ConnectAbstract(const std::string& name, int timeoutMs) {
  int fd = NewSocket();
  if (fd < 0) return -1;
  sockaddr_un address;
  socklen_t length = AbstractAddress(name, &address);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // A Unix stream connect completes at once or fails; EAGAIN means the listener's queue is full.
  while (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    if (errno != EAGAIN || std::chrono::steady_clock::now() >= deadline) {
      CloseKeepingErrno(fd);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fd;
}

}  // namespace ziduvo
