// A helper started by hand under valgrind, as a developer runs one to look for memory faults: it
// must run as it is (no restart of its own that valgrind cannot follow) and answer its request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "contour_exchange.h"
#include "platform/numeric/triangulation_strips.h"
#include "sanitized_build.h"

namespace calvian::calc::test {
namespace {

constexpr const char* kValgrind = "/usr/bin/valgrind";

TEST(HelperUnderValgrind, AnswersItsRequestWithoutMemoryFaults) {
  if (calvian::test::kSanitized)
    GTEST_SKIP() << "valgrind cannot run a helper built with a sanitizer, which checks it itself";
  if (::access(kValgrind, X_OK) != 0)
    GTEST_SKIP() << "valgrind is not installed (scripts/setup installs it)";
  // An irregular survey of a curved slope, contoured by triangulation: large enough for the
  // triangulation to be made in strips, its records taken from rooms of their own.
  Survey s;
  for (int k = 0; k < 140000; ++k) {
    const double x = 512340.0 + 600.0 * std::fmod(k * 0.6180339887, 1.0) + 0.3 * (k % 7);
    const double y = 4391200.0 + 500.0 * std::fmod(k * 0.4142135623, 1.0) - 0.2 * (k % 5);
    s.x.push_back(x);
    s.y.push_back(y);
    s.z.push_back(640 + 0.002 * (x - 512340) * (y - 4391200) / 10 + 3 * std::sin(x / 17));
  }
  ASSERT_GT(num::detail::stripCount(s.x.size()), 1u) << "the survey is triangulated whole";
  ExchangeFolder folder;
  folder.write("TEMPORAL", contourRequest("TIN", s, {642, 650, 660}, 40, none(), none()).text());
  const int status =
      runHelperProgram("tavrop", folder, RLIM_INFINITY, {kValgrind, "-q", "--error-exitcode=99"});
  EXPECT_EQ(status, 0) << folder.read("stderr.txt");
  ASSERT_TRUE(folder.hasMarker()) << folder.read("stderr.txt");
  Answer answer = parseAnswer(folder.read("TEMPORAL"));
  ASSERT_TRUE(answer.ok()) << answer.firstLine;
  EXPECT_FALSE(answer.block().empty());
}

}  // namespace
}  // namespace calvian::calc::test
