#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace ziduvo {

namespace {

constexpr char kRequest[] = "present\n";
constexpr char kPresented[] = "presented\n";
constexpr char kNoWindow[] = "nowindow\n";
constexpr int kAnswerTimeoutMs = 900;

std::string BaseName(const std::string& mutexName) {
  std::string name = mutexName;
  if (size_t slash = name.find_last_of("\\/"); slash != std::string::npos) name.erase(0, slash + 1);
  return name;
}

// An abstract address: no file, gone with the process, shared by every user of the machine.
socklen_t AbstractAddress(const std::string& name, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  size_t length = std::min(name.size(), sizeof address->sun_path - 1);
  std::memcpy(address->sun_path + 1, name.data(), length);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) == 1;
}

}  // namespace

SingleInstance::SingleInstance(std::string mutexName) : name_(BaseName(mutexName)) {}

SingleInstance::~SingleInstance() {
  if (listenFd_ >= 0) ::close(listenFd_);
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::string SingleInstance::LockPath(const std::string& mutexName) {
  return "/tmp/" + BaseName(mutexName) + ".lock";
}

SingleInstance::Claim SingleInstance::ClaimOrNotify() {
  const std::string path = LockPath(name_);
  lockFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (lockFd_ < 0) lockFd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // another user's file
  if (lockFd_ < 0) return Claim::kFirst;  // no lock to be had: carry on alone
  ::fchmod(lockFd_, 0666);  // best effort; umask would keep other users out
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
    Listen();
    return Claim::kFirst;
  }
  if (errno != EWOULDBLOCK) return Claim::kFirst;
  ::close(lockFd_);
  lockFd_ = -1;
  return AskHolder();
}

bool SingleInstance::Listen() {
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  sockaddr_un address;
  socklen_t length = AbstractAddress(name_, &address);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listenFd_, 4) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  return true;
}

SingleInstance::Claim SingleInstance::AskHolder() const {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Claim::kOtherWithoutWindow;
  sockaddr_un address;
  socklen_t length = AbstractAddress(name_, &address);
  Claim claim = Claim::kOtherWithoutWindow;
  char answer[32] = {};
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      ::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) > 0 && WaitReadable(fd, kAnswerTimeoutMs) &&
      ::recv(fd, answer, sizeof answer - 1, 0) > 0 && std::strcmp(answer, kPresented) == 0)
    claim = Claim::kOtherPresented;
  ::close(fd);
  return claim;
}

void SingleInstance::AnswerRequest(const std::function<bool()>& present) {
  int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  char request[32] = {};
  if (WaitReadable(fd, 200) && ::recv(fd, request, sizeof request - 1, 0) > 0 &&
      std::strcmp(request, kRequest) == 0) {
    const char* answer = present() ? kPresented : kNoWindow;
    ::send(fd, answer, std::strlen(answer), MSG_NOSIGNAL);
  }
  ::close(fd);
}

}  // namespace ziduvo
