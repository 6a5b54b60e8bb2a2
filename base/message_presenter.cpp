/*
 * Keeps one process-wide presenter in a function-local static that SetMessagePresenter replaces
 * and PresentMessage consults on each call.
 */
#include "base/message_presenter.h"

#include <cstdio>

namespace ziduvo {

namespace {
MessagePresenter& Presenter() {
  static MessagePresenter presenter;
  return presenter;
}
}  // namespace

void SetMessagePresenter(MessagePresenter presenter) { Presenter() = std::move(presenter); }

int PresentMessage(int kind, const std::string& text, int width, int height) {
  // An empty presenter also falls back to stderr.
  if (Presenter()) return Presenter()(kind, text, width, height);
  std::fprintf(stderr, "%s\n", text.c_str());
  return kMsgResultNotOk;
}

}  // namespace ziduvo
