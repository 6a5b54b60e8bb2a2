#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The first instance's side of the single-instance channel: a thread that accepts second starts
// on the listening socket, reads their one-line request and answers it. Every read is
// non-blocking with a deadline per connection, so a silent or slow peer costs nothing but a slot
// and never delays another peer or the user-interface thread.
namespace ziduvo {

namespace instance_protocol {
inline constexpr char kPresent[] = "present\n";
inline constexpr char kPresented[] = "presented\n";
inline constexpr char kNoWindow[] = "nowindow\n";
}  // namespace instance_protocol

class PresentRequestServer {
 public:
  // Serves `listenFd` (not owned, must outlive the server). `present` runs on the server's thread
  // for each request and says whether a window was presented.
  PresentRequestServer(int listenFd, std::function<bool()> present);
  ~PresentRequestServer();  // stops and joins the thread
  PresentRequestServer(const PresentRequestServer&) = delete;
  PresentRequestServer& operator=(const PresentRequestServer&) = delete;

  // A connected second start and what it has sent so far.
  struct Peer {
    int fd;
    std::chrono::steady_clock::time_point deadline;
    std::string received;
  };

 private:
  void Serve();
  // Reads from `peer` and answers it once its request is complete. True when it is done with
  // (answered, gone or past its deadline) and its descriptor closed.
  bool ServePeer(Peer& peer, bool readable);
  void AcceptPeer(std::vector<Peer>& peers);

  int listenFd_;
  int stopFd_;
  std::function<bool()> present_;
  std::thread thread_;
};

}  // namespace ziduvo
