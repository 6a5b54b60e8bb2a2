#include "app/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "app/abstract_socket.h"
#include "app/present_request_server.h"

namespace ziduvo {

namespace {

// Long enough for the holder to hand the request to its user-interface thread and back.
constexpr int kAnswerTimeoutMs = 1500;

// Reads the holder's one-line answer, giving up at the deadline.
std::string ReadAnswer(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string answer;
  char buffer[32];
  while (answer.find('\n') == std::string::npos && answer.size() < sizeof buffer) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) break;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  return answer;
}

}  // namespace

SingleInstance::SingleInstance(std::string mutexName) : name_(SocketName(mutexName)) {}

SingleInstance::~SingleInstance() {
  server_.reset();  // before the socket it serves
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::string SingleInstance::SocketName(const std::string& mutexName) {
  size_t slash = mutexName.find_last_of("\\/");
  return slash == std::string::npos ? mutexName : mutexName.substr(slash + 1);
}

SingleInstance::Claim SingleInstance::ClaimOrNotify() {
  listenFd_ = ListenAbstract(name_);
  if (listenFd_ >= 0) return Claim::kFirst;
  // Like a mutex that cannot be created: without a lock to be had, carry on alone.
  if (errno != EADDRINUSE) return Claim::kFirst;
  return AskHolder();
}

void SingleInstance::AnswerRequests(std::function<bool()> present) {
  if (listenFd_ >= 0 && !server_)
    server_ = std::make_unique<PresentRequestServer>(listenFd_, std::move(present));
}

SingleInstance::Claim SingleInstance::AskHolder() const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
  int fd = ConnectAbstract(name_, kAnswerTimeoutMs);
  if (fd < 0) return Claim::kOtherWithoutWindow;
  const std::string request = instance_protocol::kPresent;
  bool presented = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
                       static_cast<ssize_t>(request.size()) &&
                   ReadAnswer(fd, deadline) == instance_protocol::kPresented;
  ::close(fd);
  return presented ? Claim::kOtherPresented : Claim::kOtherWithoutWindow;
}

}  // namespace ziduvo
