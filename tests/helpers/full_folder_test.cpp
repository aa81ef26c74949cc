// A helper whose answer cannot be put in place (an exchange folder with no room left).
#include <gtest/gtest.h>

#include <chrono>

#include "helper_exchange.h"

namespace calvian::calc::test {
namespace {

// Runs the helper with no room for any byte it writes, as on a full disk: every write fails,
// while opening and renaming files still succeed. A shell sets the limit and ignores the signal a
// write beyond it sends, then becomes the helper.
int runWithoutRoom(const std::string& name, const ExchangeFolder& folder) {
  const std::string program = std::string(CALVIAN_BIN) + "/" + name;
  const hg::ProgramStart start{
      "/bin/sh",
      {"-c", "trap '' XFSZ && ulimit -f 0 || exit 127; exec \"$0\" webservices", program},
      folder.path()};
  std::unique_ptr<hg::ExternalProgram> helper = hg::startPosixProgram(start);
  helper->waitFor(std::chrono::hours(1));
  const hg::ExitStatus status = helper->exitStatus();
  return status.signal != 0 ? -1 : status.code;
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
