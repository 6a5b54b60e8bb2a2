#pragma once
#include <functional>
#include <memory>
#include <string>

// One running instance per machine. The lock is an abstract Unix socket named after the mutex:
// binding the name is holding the lock. Such a name is shared by every user of the machine, needs
// no file anyone could plant, and is gone with its process. A second start connects to it and
// asks the holder to present its window.
namespace ziduvo {

class PresentRequestServer;

class SingleInstance {
 public:
  enum class Claim {
    kFirst,               // this process is the instance (also when no lock could be made)
    kOtherPresented,      // another instance showed its window
    kOtherWithoutWindow,  // another instance holds the name but showed no window in time
  };

  // `mutexName` may carry a "Global\" prefix; the socket is named after the part behind it.
  explicit SingleInstance(std::string mutexName);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock, or asks the holder to present its window (waiting at most about 1.5 s).
  Claim ClaimOrNotify();

  // For the first instance: answers second starts on a thread of its own until destruction.
  // `present` runs on that thread; it must hand the work to the user-interface thread and say
  // whether a window was presented (false while there is none).
  void AnswerRequests(std::function<bool()> present);

  // The abstract socket name for a mutex name ("Global\Name" -> "Name").
  static std::string SocketName(const std::string& mutexName);

 private:
  Claim AskHolder() const;

  std::string name_;
  int listenFd_ = -1;
  std::unique_ptr<PresentRequestServer> server_;
};

}  // namespace ziduvo
