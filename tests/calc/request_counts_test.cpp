/*
 * Checks the error for a field whose count exceeds the values that follow it: the message must
 * quote the count's own text, not a number converted from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "calc/request_reader.h"

namespace calvian::calc {
namespace {

struct CountCase {
  std::string line;
  std::string message;
};

class CountLines : public ::testing::TestWithParam<CountCase> {};

// A count beyond the request is reported as written, however large.
TEST_P(CountLines, ReportTheCountAsWritten) {
  try {
    // Two credential lines, then the count of X, then the single value 4.5, so even a count of 3
    // runs past the end.
    RequestReader r("u\rk\r" + GetParam().line + "\r4.5\r");
    r.vector("X");
    FAIL() << "no error";
  } catch (const RequestError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CountLines,
    ::testing::Values(CountCase{"1e21",
                                "\"X\": it announces 1e21 values but the request ends after 1"},
                      CountCase{" 9.3e18 ", "it announces 9.3e18 values"},
                      CountCase{"0x1p70", "it announces 0x1p70 values"},
                      CountCase{"3", "it announces 3 values"}));

}  // namespace
}  // namespace calvian::calc
