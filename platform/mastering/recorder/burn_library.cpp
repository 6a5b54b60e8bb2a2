/*
 * Starts libburn once per process and turns its queued messages into error text. The start is kept
 * in a function-local static, so a failed start is remembered and never retried.
 */
#include "platform/mastering/recorder/burn_library.h"

#include <libburn/libburn.h>

namespace ziduvo::mastering::burnlib {

namespace {

// The message severities are set only after a successful start.
bool Initialize() {
  if (burn::burn_initialize() != 1) return false;
  // Queue everything, print nothing: the messages become our error texts.
  burn::burn_msgs_set_severities(const_cast<char*>("ALL"), const_cast<char*>("NEVER"),
                                 const_cast<char*>("ziduvo: "));
  return true;
}

}  // namespace

bool Ready() {
  // The static is initialised once even with concurrent first callers, which wait for it.
  static const bool ready = Initialize();
  return ready;
}

std::mutex& DriveListMutex() {
  static std::mutex mutex;
  return mutex;
}

// The numeric level of "SORRY" is looked up once and each message is compared against it; weaker
// messages are skipped from the text but their codes are still recorded. When libburn is not
// ready, nothing is read and `codes` is left untouched.
std::string DrainMessages(std::vector<int>* codes) {
  if (!Ready()) return {};
  std::string failures;
  int code = 0;
  int os_errno = 0;
  char text[BURN_MSGS_MESSAGE_LEN];
  char severity[80];
  int sorry = 0;
  burn::burn_text_to_sev(const_cast<char*>("SORRY"), &sorry, 0);
  while (burn::burn_msgs_obtain(const_cast<char*>("ALL"), &code, text, &os_errno, severity) == 1) {
    if (codes != nullptr) codes->push_back(code);
    int level = 0;
    burn::burn_text_to_sev(severity, &level, 0);
    if (level < sorry) continue;
    if (!failures.empty()) failures += '\n';
    failures += text;
  }
  return failures;
}

}  // namespace ziduvo::mastering::burnlib
