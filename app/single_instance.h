#pragma once
#include <functional>
#include <string>

// One running instance per machine. The lock is a flock on a world-writable file in /tmp named
// after the mutex, so instances of other users exclude each other too; the first instance also
// listens on an abstract Unix socket of the same name where a second start asks it to present
// its window.
namespace ziduvo {

class SingleInstance {
 public:
  enum class Claim {
    kFirst,               // this process is the instance (also when no lock could be made)
    kOtherPresented,      // another instance showed its window
    kOtherWithoutWindow,  // another instance runs but has no window to show (yet)
  };

  explicit SingleInstance(std::string mutexName);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock, or asks the holder to present its window (waiting at most about a second).
  Claim ClaimOrNotify();

  // For the first instance: the socket to watch for readability, -1 if none.
  int ListenFd() const { return listenFd_; }

  // Answers one pending request; `present` restores and presents the main window and returns
  // false while there is none.
  void AnswerRequest(const std::function<bool()>& present);

  // The lock file's path for a mutex name ("Global\Name" -> "/tmp/Name.lock").
  static std::string LockPath(const std::string& mutexName);

 private:
  bool Listen();
  Claim AskHolder() const;

  std::string name_;  // without the "Global\" prefix
  int lockFd_ = -1;
  int listenFd_ = -1;
};

}  // namespace ziduvo
