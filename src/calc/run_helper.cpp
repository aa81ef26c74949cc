#include "calc/run_helper.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>

#include "calc/exchange_files.h"

namespace calvian::calc {

namespace fs = std::filesystem;

namespace {

// What the fatal-signal handler needs, prepared beforehand: it may only make system calls.
struct CrashPaths {
  char partial[4096] = {};
  char answer[4096] = {};
  char marker[4096] = {};
  char message[256] = {};
};
CrashPaths crashPaths;
char alternateStack[64 * 1024];

void copyInto(char (&target)[4096], const fs::path& path) {
  std::snprintf(target, sizeof target, "%s", path.c_str());
}

extern "C" void onFatalSignal(int signalNumber) {
  const int answer = ::open(crashPaths.partial, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (answer >= 0) {
    const ssize_t written = ::write(answer, crashPaths.message, std::strlen(crashPaths.message));
    ::close(answer);
    if (written == ssize_t(std::strlen(crashPaths.message)) &&
        ::rename(crashPaths.partial, crashPaths.answer) == 0) {
      const int marker = ::open(crashPaths.marker, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (marker >= 0) ::close(marker);
    } else {
      ::unlink(crashPaths.partial);
    }
  }
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

// A crash (a fault, an abort from an escaped exception, a stack overflow) still leaves an error
// answer and the marker behind, the marker only once that answer is in place.
void installFatalSignalHandler(std::string_view helperName, const fs::path& requestFile,
                               const fs::path& folder) {
  fs::path partial = requestFile;
  partial += ".crash";
  copyInto(crashPaths.partial, partial);
  copyInto(crashPaths.answer, requestFile);
  copyInto(crashPaths.marker, folder / kMarkerFileName);
  std::snprintf(crashPaths.message, sizeof crashPaths.message, "%s",
                errorAnswerText(std::string(helperName) + " stopped unexpectedly").c_str());

  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  ::sigemptyset(&action.sa_mask);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(s, &action, nullptr);
}

// False when not even the error answer could be put in place.
bool writeErrorAnswer(const fs::path& requestFile, std::string_view helperName,
                      std::string_view reason) {
  std::cerr << helperName << ": error: " << reason << '\n';
  try {
    writeAnswerFile(requestFile, errorAnswerText(reason));
    return true;
  } catch (const std::exception& e) {
    std::cerr << helperName << ": " << e.what() << '\n';
    return false;
  }
}

}  // namespace

int runHelper(std::string_view helperName, const HelperBody& body) {
  std::error_code ec;
  fs::path folder = fs::current_path(ec);
  if (ec) folder = ".";
  const fs::path requestFile = requestFilePath(folder);
  installFatalSignalHandler(helperName, requestFile, folder);
  // An answer that meets the file-size limit fails as a write error and is answered as one.
  ::signal(SIGXFSZ, SIG_IGN);

  int status = 0;
  bool answered = true;
  try {
    RequestReader request(readRequestFile(requestFile));
    ProgressReport progress(std::string(helperName), std::cerr);
    const AnswerWriter answer = body(request, progress);
    writeAnswerFile(requestFile, answer.text());
  } catch (const std::bad_alloc&) {
    answered = writeErrorAnswer(requestFile, helperName, "not enough memory for this calculation");
    status = 1;
  } catch (const std::exception& e) {
    answered = writeErrorAnswer(requestFile, helperName, e.what());
    status = 1;
  } catch (...) {
    answered = writeErrorAnswer(requestFile, helperName, std::string(helperName) + " failed");
    status = 1;
  }
  // Without an answer in place the marker would hand the caller its own request as the answer:
  // leave none, so the caller reports a helper that ended without answering.
  if (!answered) return 2;

  try {
    createMarker(folder);
  } catch (const std::exception& e) {
    std::cerr << helperName << ": " << e.what() << '\n';
    return 2;
  }
  return status;
}

}  // namespace calvian::calc
