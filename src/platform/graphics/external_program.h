#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Starting external programs (the calculation helpers, the DXF converter) without a shell: an
// absolute program path, an argument list and a working folder. The default launcher uses POSIX
// process creation (posix_spawn), so everything works headless and under the thread checker.
//
//   auto helper = hg::startProgram({dir / "tavrop", {"local"}, exchangeDir});
//   while (!helper->finished()) hg::pause(0.5);
//   if (helper->exitStatus().failed()) report(helper->errorOutput());
namespace calvian::hg {

// What to start. The program path must be absolute; the arguments are passed as they are, one
// each, never through a shell. The program inherits this process's environment, with each
// "NAME=value" of `environment` in place of the inherited variable of that name (in the child
// only: this process's environment stays as it is).
struct ProgramStart {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::filesystem::path workingDir;
  std::vector<std::string> environment = {};
};

// How a finished program ended.
struct ExitStatus {
  int code = 0;    // the exit code when it exited
  int signal = 0;  // the signal that ended it, or 0 when it exited

  bool failed() const { return code != 0 || signal != 0; }
  // "exit status 3", "signal 9".
  std::string describe() const;
};

// A started program. Nothing here blocks.
class ExternalProgram {
 public:
  virtual ~ExternalProgram() = default;
  // Whether the program has ended.
  virtual bool finished() = 0;
  // How it ended; meaningful once finished() is true.
  virtual ExitStatus exitStatus() const = 0;
  // What it has written to its error stream so far (the last 64 KiB at most).
  virtual std::string errorOutput() = 0;
  // Ends the program and whatever it started itself, and waits until it has ended.
  virtual void stop() {}
  // Whether stop() ended it (a program that ended on its own before is not stopped).
  virtual bool stopped() const { return false; }
};

// Starts a program; throws calvian::Error naming the program when it cannot be started (a
// relative path, a missing or non-executable file, a missing working folder).
std::unique_ptr<ExternalProgram> startProgram(const ProgramStart& start);

// Replaces the way programs are started (a test puts a stand-in there); an empty launcher
// restores the POSIX one.
using ProgramLauncher = std::function<std::unique_ptr<ExternalProgram>(const ProgramStart&)>;
void installProgramLauncher(ProgramLauncher launcher);

// The POSIX launcher itself: standard input and output on /dev/null, the error stream through a
// pipe. Each program runs in a process group of its own, so stopping it also ends the programs it
// started.
std::unique_ptr<ExternalProgram> startPosixProgram(const ProgramStart& start);

// Stops every program the POSIX launcher started that is still running, those already let go
// included. The program's exit calls it, so nothing it started outlives it.
void stopAllPrograms();

}  // namespace calvian::hg
