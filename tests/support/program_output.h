#pragma once
// Runs a program of the system (found on PATH, as a shell finds it) with an argument list through
// the program's one starter, and gives what it wrote to its standard output, or nothing when it
// could not be started or had not ended within `timeoutMs` (it is then stopped). The window tests
// ask the X server's tools this way, under the thread checker too.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/external_program.h"
#include "platform/value/error.h"

namespace calvian::test {

inline std::optional<std::string> programOutput(const std::string& program,
                                                std::vector<std::string> arguments, int timeoutMs) {
  const std::optional<std::filesystem::path> found = hg::findProgram(program);
  if (!found) return std::nullopt;
  hg::ProgramStart start{*found, std::move(arguments), {}};
  start.output = hg::StreamTo::captured();
  start.errors = hg::StreamTo::nothing();
  std::unique_ptr<hg::ExternalProgram> run;
  try {
    run = hg::startPosixProgram(start);
  } catch (const Error&) {
    return std::nullopt;
  }
  if (!run->waitFor(std::chrono::milliseconds(timeoutMs))) {
    run->stop();
    return std::nullopt;
  }
  return run->output();
}

// Runs a program with an argument list through the program's one starter, its output and errors
// on this process's own, and gives its exit status: -1 when it could not be started or a signal
// ended it.
inline int programStatus(const std::vector<std::string>& words) {
  const std::optional<std::filesystem::path> found =
      words.empty() ? std::nullopt : hg::findProgram(words.front());
  if (!found) return -1;
  hg::ProgramStart start{*found, {words.begin() + 1, words.end()}, {}};
  start.output = hg::StreamTo::inherited();
  start.errors = hg::StreamTo::inherited();
  std::unique_ptr<hg::ExternalProgram> run;
  try {
    run = hg::startPosixProgram(start);
  } catch (const Error&) {
    return -1;
  }
  run->waitFor(std::chrono::hours(1));
  const hg::ExitStatus status = run->exitStatus();
  return status.signal != 0 ? -1 : status.code;
}

}  // namespace calvian::test
