#include "platform/graphics/external_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/value/error.h"

extern char** environ;

namespace calvian::hg {

namespace fs = std::filesystem;

std::string ExitStatus::describe() const {
  if (signal != 0) return "signal " + std::to_string(signal);
  return "exit status " + std::to_string(code);
}

namespace {

constexpr std::size_t kMostCaptured = 64 * 1024;

ProgramLauncher& installedLauncher() {
  static ProgramLauncher launcher;
  return launcher;
}

// Reaps the child `pid` (without waiting unless `block`): its wait status, or nothing while it
// runs. ECHILD: someone else reaped it.
struct Reaped {
  int status = 0;
  bool lost = false;
};
std::optional<Reaped> reap(pid_t pid, bool block) {
  Reaped r;
  pid_t done;
  while ((done = ::waitpid(pid, &r.status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  if (done == 0) return std::nullopt;
  if (done < 0) r.lost = true;
  return r;
}

// Ends our child `pid` and, when it leads a process group of its own, that group: asks it to end,
// forces what is left after half a second, and reaps the leader. The leader is reaped last, so
// its number cannot name another group meanwhile.
Reaped endProgram(pid_t pid, bool group) {
  const pid_t target = group ? -pid : pid;
  ::kill(target, SIGTERM);
  for (int k = 0; k < 50; ++k) {
    siginfo_t info{};
    if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(target, SIGKILL);
  return reap(pid, true).value_or(Reaped{});
}

// A stream the program writes into a pipe of ours, kept up to its last 64 KiB.
struct CapturedStream {
  int fd = -1;
  std::string text;

  // Reads what is there; false once the program has closed its end.
  void drain() {
    if (fd < 0) return;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        text.append(buffer, std::size_t(n));
        if (text.size() > kMostCaptured) text.erase(0, text.size() - kMostCaptured);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) close();  // the program closed its end: nothing more will come
      return;
    }
  }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

class PosixProgram;

// The programs started and not yet let go.
std::vector<PosixProgram*>& livePrograms() {
  static std::vector<PosixProgram*> programs;
  return programs;
}

// Programs dropped while still running, reaped later so they leave no zombies behind, and
// whether the program's exit stops them.
struct Stray {
  pid_t pid;
  bool group, stoppedAtExit;
};
std::vector<Stray>& strayChildren() {
  static std::vector<Stray> children;
  return children;
}

void reapStrayChildren() {
  std::erase_if(strayChildren(), [](const Stray& s) { return reap(s.pid, false).has_value(); });
}

class PosixProgram : public ExternalProgram {
 public:
  PosixProgram(pid_t pid, int outputPipe, int errorPipe, const ProgramStart& start)
      : pid_(pid), group_(start.ownGroup), stoppedAtExit_(start.stoppedAtExit) {
    output_.fd = outputPipe;
    errors_.fd = errorPipe;
    livePrograms().push_back(this);
  }

  ~PosixProgram() override {
    std::erase(livePrograms(), this);
    // A program that has just announced its result is usually about to exit: give it a moment
    // before leaving it to be reaped later.
    for (int k = 0; k < 100 && stoppedAtExit_ && !finished(); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!finished()) strayChildren().push_back({pid_, group_, stoppedAtExit_});
    output_.close();
    errors_.close();
  }

  void stop() override {
    if (finished()) return;
    stopped_ = true;
    record(endProgram(pid_, group_));
    drain();
  }

  bool stopped() const override { return stopped_; }
  bool stoppedAtExit() const { return stoppedAtExit_; }

  bool finished() override {
    drain();
    if (reaped_) return true;
    if (const std::optional<Reaped> r = reap(pid_, false)) {
      record(*r);
      drain();
    }
    return reaped_;
  }

  bool waitFor(std::chrono::milliseconds limit) override {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!finished()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      // Woken by what the program writes or by its end (a closed stream); a program that keeps
      // its streams open after it ends, or has none, is looked at again every few milliseconds.
      pollfd streams[2] = {{output_.fd, POLLIN, 0}, {errors_.fd, POLLIN, 0}};
      const bool open = output_.fd >= 0 || errors_.fd >= 0;
      ::poll(streams, 2, int(std::min<long long>(left.count(), open ? 50 : 5)));
    }
    return true;
  }

  ExitStatus exitStatus() const override { return status_; }
  int processId() const override { return int(pid_); }

  std::string errorOutput() override {
    errors_.drain();
    return errors_.text;
  }
  std::string output() override {
    output_.drain();
    return output_.text;
  }

 private:
  void record(const Reaped& r) {
    reaped_ = true;
    if (r.lost) {
      status_.lost = true;
      status_.code = -1;
      return;
    }
    if (WIFEXITED(r.status)) status_.code = WEXITSTATUS(r.status);
    if (WIFSIGNALED(r.status)) status_.signal = WTERMSIG(r.status);
  }
  void drain() {
    output_.drain();
    errors_.drain();
  }

  pid_t pid_;
  bool group_, stoppedAtExit_;
  bool reaped_ = false;
  bool stopped_ = false;
  ExitStatus status_;
  CapturedStream output_, errors_;
};

// This process's environment with each of `settings` in place of the variable of its name.
std::vector<std::string> childEnvironment(const std::vector<std::string>& settings) {
  const auto nameOf = [](std::string_view item) { return item.substr(0, item.find('=')); };
  std::vector<std::string> result;
  for (char** item = environ; *item; ++item) {
    const std::string_view inherited(*item);
    if (std::none_of(settings.begin(), settings.end(),
                     [&](const std::string& s) { return nameOf(s) == nameOf(inherited); }))
      result.emplace_back(inherited);
  }
  result.insert(result.end(), settings.begin(), settings.end());
  return result;
}

[[noreturn]] void cannotStart(const ProgramStart& start, const std::string& why) {
  throw Error("The program " + start.program.string() + " cannot be started: " + why);
}

// Sends the stream `fd` of the program where `to` says; a captured stream's pipe end of ours
// goes to `ours`, and the program's end of it, or the file opened for it, to `theirs` (closed on
// exec, and here once the program has started; the program has it as `fd`).
void direct(posix_spawn_file_actions_t& actions, int fd, const StreamTo& to, int& ours, int& theirs,
            const ProgramStart& start) {
  switch (to.kind) {
    case StreamTo::Kind::Nothing:
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
      return;
    case StreamTo::Kind::Inherited:
      return;
    case StreamTo::Kind::File: {
      // Opened here, so that a file that cannot be written is told as such (a child of a
      // runtime that cannot share this process's memory could not tell it).
      const fs::path file =
          to.file.is_absolute() || start.workingDir.empty() ? to.file : start.workingDir / to.file;
      theirs = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (theirs < 0) cannotStart(start, file.string() + ": " + std::strerror(errno));
      posix_spawn_file_actions_adddup2(&actions, theirs, fd);
      return;
    }
    case StreamTo::Kind::Captured: {
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) cannotStart(start, std::strerror(errno));
      ours = ends[0];
      theirs = ends[1];
      posix_spawn_file_actions_adddup2(&actions, theirs, fd);
      return;
    }
  }
}

}  // namespace

bool ExternalProgram::waitFor(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!finished()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::optional<fs::path> findProgram(const std::string& name) {
  if (name.empty()) return std::nullopt;
  const auto runnable = [](const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) {
    if (!runnable(name)) return std::nullopt;
    std::error_code ec;
    const fs::path whole = fs::absolute(name, ec);
    return ec ? fs::path(name) : whole;
  }
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    if (!folder.empty() && folder.front() == '/' && runnable(fs::path(folder) / name))
      return fs::path(folder) / name;
    if (colon == std::string_view::npos) return std::nullopt;
    folders.remove_prefix(colon + 1);
  }
}

std::unique_ptr<ExternalProgram> startPosixProgram(const ProgramStart& start) {
  reapStrayChildren();
  if (!start.program.is_absolute()) cannotStart(start, "its path is not absolute");
  if (::access(start.program.c_str(), X_OK) != 0) cannotStart(start, std::strerror(errno));
  std::error_code ec;
  if (!start.workingDir.empty() && !fs::is_directory(start.workingDir, ec))
    cannotStart(start, "the working folder " + start.workingDir.string() + " does not exist");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!start.workingDir.empty())
    posix_spawn_file_actions_addchdir_np(&actions, start.workingDir.c_str());
  int pipes[2][2] = {{-1, -1}, {-1, -1}};  // ours and the program's end, output then errors
  const auto closePipes = [&](bool theirsOnly) {
    for (auto& p : pipes) {
      if (!theirsOnly && p[0] >= 0) ::close(p[0]);
      if (p[1] >= 0) ::close(p[1]);
    }
  };
  try {
    direct(actions, 0, StreamTo::nothing(), pipes[0][0], pipes[0][1], start);
    direct(actions, 1, start.output, pipes[0][0], pipes[0][1], start);
    direct(actions, 2, start.errors, pipes[1][0], pipes[1][1], start);
  } catch (...) {
    posix_spawn_file_actions_destroy(&actions);
    closePipes(false);
    throw;
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, pipe;
  sigemptyset(&none);
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipe);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (start.ownGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);

  std::vector<std::string> words;
  words.push_back(start.program.string());
  words.insert(words.end(), start.arguments.begin(), start.arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = childEnvironment(start.environment);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // The C library reports a program that could not be run (or a stream file that could not be
  // opened) as the failure of posix_spawn itself.
  const int failure =
      ::posix_spawn(&pid, start.program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  closePipes(true);
  if (failure != 0) {
    closePipes(false);
    cannotStart(start, std::strerror(failure));
  }
  for (auto& p : pipes)
    if (p[0] >= 0) ::fcntl(p[0], F_SETFL, ::fcntl(p[0], F_GETFL) | O_NONBLOCK);
  return std::make_unique<PosixProgram>(pid, pipes[0][0], pipes[1][0], start);
}

std::unique_ptr<ExternalProgram> startProgram(const ProgramStart& start) {
  if (const ProgramLauncher& launcher = installedLauncher()) return launcher(start);
  return startPosixProgram(start);
}

void stopAllPrograms() {
  for (PosixProgram* program : std::vector<PosixProgram*>(livePrograms()))
    if (program->stoppedAtExit()) program->stop();
  std::erase_if(strayChildren(), [](const Stray& s) {
    if (s.stoppedAtExit) endProgram(s.pid, s.group);
    return s.stoppedAtExit;
  });
}

void installProgramLauncher(ProgramLauncher launcher) {
  installedLauncher() = std::move(launcher);
}

}  // namespace calvian::hg
