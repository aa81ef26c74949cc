#include "platform/qt/watched_program.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "platform/graphics/external_program.h"
#include "platform/value/error.h"

namespace calvian::qt {

namespace {

// How often the end of a program is looked for where the system gives no process descriptor.
constexpr int kLookEveryMs = 100;

// A descriptor of the process `pid` that becomes readable when it ends, or -1 where the system
// has none (a kernel older than 5.3; the C library may not declare the call).
int processDescriptor(int pid) {
#ifdef SYS_pidfd_open
  return pid > 0 ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1;
#else
  (void)pid;
  return -1;
#endif
}

// The verdict of an ended program: a program whose end was reaped elsewhere left none and counts
// as a success.
bool failedEnd(const hg::ExternalProgram& program) {
  const hg::ExitStatus status = program.exitStatus();
  return status.failed() && !status.lost;
}

// Calls `ended` once the program ends: woken by its process descriptor, which becomes readable
// when it ends, or by a timer on systems without one.
void watch(std::shared_ptr<hg::ExternalProgram> program, std::function<void(bool)> ended) {
  const auto done = std::make_shared<std::function<void(bool)>>(std::move(ended));
  if (const int descriptor = processDescriptor(program->processId()); descriptor >= 0) {
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [=] {
      if (!program->finished()) return;
      notifier->setEnabled(false);
      notifier->deleteLater();
      ::close(descriptor);
      (*done)(failedEnd(*program));
    });
    return;
  }
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    if (!program->finished()) return;
    timer->stop();
    timer->deleteLater();
    (*done)(failedEnd(*program));
  });
  timer->start(kLookEveryMs);
}

}  // namespace

bool startWatchedProgram(const std::string& program, const std::vector<std::string>& arguments,
                         std::function<void(bool failed)> ended) {
  hg::ProgramStart start{program, arguments, {}};
  start.errors = hg::StreamTo::nothing();
  start.stoppedAtExit = false;
  std::shared_ptr<hg::ExternalProgram> started;
  try {
    started = hg::startProgram(start);
  } catch (const Error&) {
    return false;
  }
  watch(std::move(started), std::move(ended));
  return true;
}

}  // namespace calvian::qt
