/*
 * Ignores SIGXFSZ, whose default action ends the process; the write returns EFBIG instead.
 */
#include "app/process_signals.h"

#include <csignal>

namespace calvian {

void ignoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace calvian
