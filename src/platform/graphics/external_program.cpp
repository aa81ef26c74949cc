#include "platform/graphics/external_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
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

constexpr std::size_t kMostErrorOutput = 64 * 1024;

ProgramLauncher& installedLauncher() {
  static ProgramLauncher launcher;
  return launcher;
}

// Programs dropped while still running, reaped later so they leave no zombies behind.
std::vector<pid_t>& strayChildren() {
  static std::vector<pid_t> children;
  return children;
}

void reapStrayChildren() {
  std::vector<pid_t>& children = strayChildren();
  std::erase_if(children, [](pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

// Ends the process group led by our child `pid`: asks it to end, forces what is left after half
// a second, and returns the leader's wait status. The leader is reaped last, so its number
// cannot name another group meanwhile.
int endProcessGroup(pid_t pid) {
  ::kill(-pid, SIGTERM);
  for (int k = 0; k < 50; ++k) {
    siginfo_t info{};
    if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

class PosixProgram;

// The programs started and not yet let go.
std::vector<PosixProgram*>& livePrograms() {
  static std::vector<PosixProgram*> programs;
  return programs;
}

class PosixProgram : public ExternalProgram {
 public:
  PosixProgram(pid_t pid, int errorPipe) : pid_(pid), errorPipe_(errorPipe) {
    livePrograms().push_back(this);
  }

  ~PosixProgram() override {
    std::erase(livePrograms(), this);
    // A program that has just announced its result is usually about to exit: give it a moment
    // before leaving it to be reaped later.
    for (int k = 0; k < 100 && !finished(); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!reaped_) strayChildren().push_back(pid_);
    if (errorPipe_ >= 0) ::close(errorPipe_);
  }

  void stop() override {
    if (finished()) return;
    stopped_ = true;
    record(endProcessGroup(pid_));
    drainErrorPipe();
  }

  bool stopped() const override { return stopped_; }

  bool finished() override {
    drainErrorPipe();
    if (reaped_) return true;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      record(status);
      drainErrorPipe();
    } else if (done < 0 && errno == ECHILD) {
      // Reaped by someone else: its status is lost.
      reaped_ = true;
      status_.code = -1;
    }
    return reaped_;
  }

  ExitStatus exitStatus() const override { return status_; }

  std::string errorOutput() override {
    drainErrorPipe();
    return errors_;
  }

 private:
  void record(int status) {
    reaped_ = true;
    if (WIFEXITED(status)) status_.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) status_.signal = WTERMSIG(status);
  }

  void drainErrorPipe() {
    if (errorPipe_ < 0) return;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(errorPipe_, buffer, sizeof buffer);
      if (n > 0) {
        errors_.append(buffer, std::size_t(n));
        if (errors_.size() > kMostErrorOutput) errors_.erase(0, errors_.size() - kMostErrorOutput);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) {  // the program closed its end: nothing more will come
        ::close(errorPipe_);
        errorPipe_ = -1;
      }
      return;
    }
  }

  pid_t pid_;
  int errorPipe_;
  bool reaped_ = false;
  bool stopped_ = false;
  ExitStatus status_;
  std::string errors_;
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

}  // namespace

std::unique_ptr<ExternalProgram> startPosixProgram(const ProgramStart& start) {
  reapStrayChildren();
  if (!start.program.is_absolute()) cannotStart(start, "its path is not absolute");
  if (::access(start.program.c_str(), X_OK) != 0) cannotStart(start, std::strerror(errno));
  std::error_code ec;
  if (!start.workingDir.empty() && !fs::is_directory(start.workingDir, ec))
    cannotStart(start, "the working folder " + start.workingDir.string() + " does not exist");

  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) cannotStart(start, std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  if (!start.workingDir.empty())
    posix_spawn_file_actions_addchdir_np(&actions, start.workingDir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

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
  const int failure =
      ::posix_spawn(&pid, start.program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeEnds[1]);
  if (failure != 0) {
    ::close(pipeEnds[0]);
    cannotStart(start, std::strerror(failure));
  }
  ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
  return std::make_unique<PosixProgram>(pid, pipeEnds[0]);
}

std::unique_ptr<ExternalProgram> startProgram(const ProgramStart& start) {
  if (const ProgramLauncher& launcher = installedLauncher()) return launcher(start);
  return startPosixProgram(start);
}

void stopAllPrograms() {
  for (PosixProgram* program : std::vector<PosixProgram*>(livePrograms())) program->stop();
  for (pid_t pid : strayChildren()) endProcessGroup(pid);
  strayChildren().clear();
}

void installProgramLauncher(ProgramLauncher launcher) {
  installedLauncher() = std::move(launcher);
}

}  // namespace calvian::hg
