// A helper whose answer cannot be put in place (an exchange folder with no room left).
#include <gtest/gtest.h>

#include <csignal>

#include "helper_exchange.h"

namespace calvian::calc::test {
namespace {

// Runs the helper with no room for any byte it writes, as on a full disk: every write fails,
// while opening and renaming files still succeed.
int runWithoutRoom(const std::string& name, const ExchangeFolder& folder) {
  const std::string program = std::string(CALVIAN_BIN) + "/" + name;
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    if (::chdir(folder.path().c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &none) != 0) ::_exit(127);
    ::execl(program.c_str(), program.c_str(), "webservices", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Without its answer in place the helper leaves no marker, so the caller never takes its own
// request for the answer; the request stays as it was and no partial file is left.
TEST(HelperWithoutRoom, ExitsWithAnErrorAndNoMarker) {
  const std::string request =
      RequestText().vector({512.3, 518.9, 515.1}).vector({61.7, 64.2, 70.4}).text();
  for (const char* helper : {"tavrop-mcd", "tavrop-tls", "tavrop-perfiles"}) {
    ExchangeFolder folder;
    folder.write("TEMPORAL", request);
    const int status = runWithoutRoom(helper, folder);
    EXPECT_NE(status, 0) << helper;
    EXPECT_NE(status, 127) << helper;
    EXPECT_FALSE(folder.hasMarker()) << helper;
    EXPECT_EQ(folder.read("TEMPORAL"), request) << helper;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"TEMPORAL"}) << helper;
  }
}

}  // namespace
}  // namespace calvian::calc::test
