#include "platform/qt/watched_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>

extern char** environ;

namespace calvian::qt {

namespace {

// How often the end of a program is looked for where the system gives no process descriptor.
constexpr int kLookEveryMs = 100;

// Reaps the child `pid` if it has ended: its verdict then, or nothing while it runs. A child
// reaped elsewhere has left no verdict and counts as a success.
std::optional<bool> verdictOf(pid_t pid) {
  int status = 0;
  pid_t done;
  while ((done = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (done == 0) return std::nullopt;
  if (done < 0) return false;
  return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

// A descriptor of the child `pid` that becomes readable when it ends, or -1 where the system has
// none (a kernel older than 5.3; the C library may not declare the call).
int processDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return int(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Calls `ended` once the child `pid` ends: woken by its process descriptor, which becomes
// readable when it ends, or by a timer on systems without one.
void watch(pid_t pid, std::function<void(bool)> ended) {
  const auto done = std::make_shared<std::function<void(bool)>>(std::move(ended));
  if (const int descriptor = processDescriptor(pid); descriptor >= 0) {
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [=] {
      const std::optional<bool> failed = verdictOf(pid);
      if (!failed) return;
      notifier->setEnabled(false);
      notifier->deleteLater();
      ::close(descriptor);
      (*done)(*failed);
    });
    return;
  }
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    const std::optional<bool> failed = verdictOf(pid);
    if (!failed) return;
    timer->stop();
    timer->deleteLater();
    (*done)(*failed);
  });
  timer->start(kLookEveryMs);
}

}  // namespace

bool startWatchedProgram(const std::string& program, const std::vector<std::string>& arguments,
                         std::function<void(bool failed)> ended) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The program starts with no signal blocked and a broken pipe ending it, whatever this
  // process set for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, pipe;
  sigemptyset(&none);
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipe);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // The C library's posix_spawn reports a program that could not be run as its failure.
  const int failure =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failure != 0) return false;
  watch(pid, std::move(ended));
  return true;
}

}  // namespace calvian::qt
