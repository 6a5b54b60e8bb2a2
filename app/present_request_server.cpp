/*
 * Runs a poll loop on its own thread over the stop eventfd, the listening socket and every
 * connected peer. Each pass waits until the earliest peer deadline, serves readable or expired
 * peers, drops the finished ones and only then accepts new ones. A peer whose whole input equals
 * the present request gets the result of `present_`; any other peer is closed unanswered. The
 * destructor wakes the loop through the eventfd and joins it; the peer list lives only on that
 * thread.
 */
#include "app/present_request_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ziduvo {

namespace {

using Clock = std::chrono::steady_clock;
using Peer = PresentRequestServer::Peer;

constexpr auto kRequestTimeout = std::chrono::milliseconds(500);
constexpr size_t kMaxPeers = 16;  // a flood of silent peers only ever evicts the oldest of them

// Clamped to 0..60000 ms, so a deadline already past polls without waiting and the int cast cannot
// overflow.
int MillisecondsUntil(Clock::time_point when) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Reads what the peer has sent so far. True when the peer is done: a full line, end of stream, an
// error or more than a request can hold.
bool ReadRequest(Peer& peer) {
  char buffer[64];
  ssize_t n = ::recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  // A momentary no-data condition keeps the peer waiting; any other error ends it.
  if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
  if (n == 0) return true;
  peer.received.append(buffer, static_cast<size_t>(n));
  // A request may arrive over several reads; past 64 bytes reading stops, and such input can never
  // equal the request.
  return peer.received.find('\n') != std::string::npos || peer.received.size() > sizeof buffer;
}

}  // namespace

PresentRequestServer::PresentRequestServer(int listenFd, std::function<bool()> present)
    : listenFd_(listenFd), stopFd_(::eventfd(0, EFD_CLOEXEC)), present_(std::move(present)) {
  thread_ = std::thread([this] { Serve(); });
}

PresentRequestServer::~PresentRequestServer() {
  const uint64_t one = 1;
  // Makes the eventfd readable, so Serve sees watched[0] ready and leaves its loop before the
  // join.
  [[maybe_unused]] ssize_t written = ::write(stopFd_, &one, sizeof one);  // cannot fail on a valid eventfd
  thread_.join();
  if (stopFd_ >= 0) ::close(stopFd_);
}

void PresentRequestServer::Serve() {
  if (stopFd_ < 0) return;
  std::vector<Peer> peers;
  for (;;) {
    // Index 0 is the stop eventfd, 1 the listener and 2 + i peer i; rebuilt each pass because the
    // peer list changes.
    std::vector<pollfd> watched = {{stopFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    Clock::time_point nextDeadline = Clock::now() + std::chrono::minutes(1);
    for (const Peer& peer : peers) {
      watched.push_back({peer.fd, POLLIN, 0});
      nextDeadline = std::min(nextDeadline, peer.deadline);
    }
    if (::poll(watched.data(), watched.size(), MillisecondsUntil(nextDeadline)) < 0 && errno != EINTR) break;
    if (watched[0].revents) break;
    for (size_t i = 0; i < peers.size(); ++i)
      if (ServePeer(peers[i], watched[2 + i].revents != 0)) peers[i].fd = -1;
    std::erase_if(peers, [](const Peer& peer) { return peer.fd < 0; });
    // Accepting after the erase keeps the new peer out of this pass, which has no pollfd entry for
    // it.
    if (watched[1].revents & POLLIN) AcceptPeer(peers);
  }
  for (const Peer& peer : peers) ::close(peer.fd);
}

bool PresentRequestServer::ServePeer(Peer& peer, bool readable) {
  bool done = readable && ReadRequest(peer);
  // An idle peer is kept until its deadline, then served with whatever it sent so far.
  if (!done && Clock::now() < peer.deadline) return false;
  if (peer.received == instance_protocol::kPresent) {
    const char* answer = present_() ? instance_protocol::kPresented : instance_protocol::kNoWindow;
    ::send(peer.fd, answer, std::strlen(answer), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  ::close(peer.fd);
  return true;
}

void PresentRequestServer::AcceptPeer(std::vector<Peer>& peers) {
  int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  if (peers.size() == kMaxPeers) {
    ::close(peers.front().fd);
    peers.erase(peers.begin());
  }
  peers.push_back({fd, Clock::now() + kRequestTimeout, {}});
}

}  // namespace ziduvo
