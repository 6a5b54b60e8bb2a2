/*
 * Runs a nested GLib main loop on the default context until End. If End came before Run, Run
 * returns the stored code at once.
 */
#include "platform/winsys/modal_loop.h"

#include <glib.h>

namespace ziduvo::winsys {

int ModalLoop::Run() {
  if (ended_) return code_;
  loop_ = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop_);
  g_main_loop_unref(loop_);
  loop_ = nullptr;
  return code_;
}

void ModalLoop::End(int code) {
  if (ended_) return;
  ended_ = true;
  code_ = code;
  if (loop_) g_main_loop_quit(loop_);
}

}  // namespace ziduvo::winsys
