#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The one way this program starts another (the calculation helpers, the DXF converter, the
// desktop's opener of a help page, the tests' X tools): an absolute program path, an argument
// list, where its standard streams go, its process group, a working folder and its environment
// give a watched process. Never through a shell; started with POSIX process creation
// (posix_spawn), here and nowhere else, so everything works headless and under the thread
// checker, which cannot follow Qt's vfork-like start of a child.
//
//   auto helper = hg::startProgram({dir / "tavrop", {"local"}, exchangeDir});
//   while (!helper->finished()) hg::pause(0.5);
//   if (helper->exitStatus().failed()) report(helper->errorOutput());
namespace calvian::hg {

// Where one of a program's standard streams goes.
struct StreamTo {
  enum class Kind { Nothing, Captured, File, Inherited };
  Kind kind = Kind::Nothing;
  std::filesystem::path file;  // for File; a relative name is in the program's working folder

  static StreamTo nothing() { return {}; }  // /dev/null
  static StreamTo captured() { return {Kind::Captured, {}}; }
  static StreamTo inherited() { return {Kind::Inherited, {}}; }
  static StreamTo toFile(std::filesystem::path f) { return {Kind::File, std::move(f)}; }
};

// What to start. The program path must be absolute; the arguments are passed as they are, one
// each, never through a shell. The program inherits this process's environment, with each
// "NAME=value" of `environment` in place of the inherited variable of that name (in the child
// only: this process's environment stays as it is). Its standard input is /dev/null. Whatever
// this process blocks or ignores, the program starts with no signal blocked and a broken pipe
// ending it.
struct ProgramStart {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::filesystem::path workingDir;
  std::vector<std::string> environment = {};
  StreamTo output = StreamTo::nothing();
  StreamTo errors = StreamTo::captured();
  // In a process group of its own, so that stopping it also ends the programs it started.
  bool ownGroup = true;
  // Stopped by stopAllPrograms(); a program handed something to the user (a browser showing a
  // page) is left running when this one ends.
  bool stoppedAtExit = true;
};

// How a finished program ended.
struct ExitStatus {
  int code = 0;       // the exit code when it exited
  int signal = 0;     // the signal that ended it, or 0 when it exited
  bool lost = false;  // reaped by someone else: how it ended is not known (code -1)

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
  // What it has written to its error stream so far (the last 64 KiB at most), when captured.
  virtual std::string errorOutput() = 0;
  // What it has written to its standard output so far (the last 64 KiB at most), when captured.
  virtual std::string output() { return {}; }
  // Waits, reading what it writes meanwhile, until it has ended or `limit` has passed; true when
  // it has ended.
  virtual bool waitFor(std::chrono::milliseconds limit);
  // The system's number of the process, or 0 for a program that is not a process of its own.
  virtual int processId() const { return 0; }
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

// The POSIX launcher itself, which every start of a program comes to.
std::unique_ptr<ExternalProgram> startPosixProgram(const ProgramStart& start);

// The program a shell would run for `name`: a name without "/" looked up on PATH (an executable
// file in one of its folders, split at ":"), any other taken as it is. Nothing when none is found.
std::optional<std::filesystem::path> findProgram(const std::string& name);

// Stops every program the POSIX launcher started that is still running, those already let go
// included. The program's exit calls it, so nothing it started outlives it.
void stopAllPrograms();

}  // namespace calvian::hg
