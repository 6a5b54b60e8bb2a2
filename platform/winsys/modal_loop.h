#pragma once

typedef struct _GMainLoop GMainLoop;

// A nested run of the main context that lasts until End. Loops nest: the innermost returns
// first. Messages, timers and other windows keep working while a loop runs.
namespace ziduvo::winsys {

class ModalLoop {
 public:
  ModalLoop() = default;
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;

  // Runs until End; returns the code given to End (at once if End came first).
  int Run();
  void End(int code);
  bool IsRunning() const { return loop_ != nullptr; }

 private:
  GMainLoop* loop_ = nullptr;
  bool ended_ = false;
  int code_ = 0;
};

}  // namespace ziduvo::winsys
