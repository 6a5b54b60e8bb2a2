/*
 * Feed cuts each piece at every line-ending character and passes the text before it to the
 * handler, first joined to any unfinished line kept in pending_ from earlier pieces; Finish
 * flushes that remainder.
 */
#include "platform/process/line_splitter.h"

namespace ziduvo::process {

namespace {
bool EndsLine(char c) { return c == '\n' || c == '\r' || c == '\b'; }
}  // namespace

void LineSplitter::Feed(std::string_view piece) {
  size_t start = 0;
  for (size_t i = 0; i < piece.size(); ++i) {
    if (!EndsLine(piece[i])) continue;
    std::string_view tail = piece.substr(start, i - start);
    // With no carried text the line is handed over as a view without copying; the empty tail
    // between "\r" and "\n" is skipped here.
    if (pending_.empty()) {
      if (!tail.empty()) onLine_(tail);
    } else {
      pending_.append(tail);
      onLine_(pending_);
      pending_.clear();
    }
    start = i + 1;
  }
  pending_.append(piece.substr(start));
}

void LineSplitter::Finish() {
  if (pending_.empty()) return;
  std::string last;
  last.swap(pending_);
  onLine_(last);
}

}  // namespace ziduvo::process
