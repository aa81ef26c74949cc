/*
 * Runs one table of accepted formats and one list of refused ones through isSafeFormat() and
 * safeFormat(), which have to agree on each entry. The accepted table is used again under a
 * Spanish locale, where the text must not change.
 */
#include "platform/value/safe_format.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/value/error.h"
#include "spanish_locale.h"

namespace calvian::val {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Accepted {
  const char* format;
  double x;
  const char* text;
};

// Width is a minimum: "%#8.3E" yields nine characters here. NaN and infinities keep the width,
// alignment and sign flags but drop the precision, so "%8.2f" pads NaN with five blanks.
const Accepted kAccepted[] = {
    {"%5.2f", 3.14159, " 3.14"},
    {"%5.2fº", 45, "45.00º"},
    {"%5.2f%%", 12.5, "12.50%"},
    {"%#8.3E", 1234.56, "1.235E+03"},
    {"%#.0f", 3, "3."},
    {"Cota: %.3f m", 12.3456, "Cota: 12.346 m"},
    {"%-6.1f|", 2.26, "2.3   |"},
    {"%+d", 42, "+42"},
    {"%05d", -42, "-0042"},
    {"%#4d", 7, "   7"},
    {"%i", 7, "7"},
    {"%u", 7, "7"},
    {"%d", 1.5, "1.500000e+00"},  // a fraction under an integer conversion
    {"%g", 1e-5, "1e-05"},
    {"%G", 1e-5, "1E-05"},
    {"%F", 0.5, "0.500000"},
    {"%e", -0.001, "-1.000000e-03"},
    {"%8.2f", std::numeric_limits<double>::quiet_NaN(), "     NaN"},
    {"%-6d|", kInf, "Inf   |"},
    {"%+f", kInf, "+Inf"},
    {"%f", -kInf, "-Inf"},
};

TEST(SafeFormat, FormatsOneNumericConversionWithLiteralText) {
  for (const Accepted& c : kAccepted) {
    SCOPED_TRACE(c.format);
    EXPECT_TRUE(isSafeFormat(c.format));
    EXPECT_EQ(safeFormat(c.format, c.x), c.text);
  }
}

// A format needs exactly one numeric conversion. "100%%" has none, since "%%" is literal, and "*"
// would take a second argument that the call does not pass.
TEST(SafeFormat, RefusesEverythingElseWithAClearError) {
  const char* refused[] = {
      "%s", "%n", "%d %d", "%",      "abc%",    "%*d", "%.*f",       "%5.2",  "%ld",     "%c",
      "%x", "%p", "%a",    "%1000d", "%.1000f", "",    "sin número", "100%%", "%5.2f%s",
  };
  for (const char* format : refused) {
    SCOPED_TRACE(format);
    EXPECT_FALSE(isSafeFormat(format));
    try {
      safeFormat(format, 1.0);
      // Reached only when safeFormat() returns instead of throwing.
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("number format"), std::string::npos) << e.what();
    }
  }
}

TEST(SafeFormat, OutputIsTheSameUnderASpanishLocale) {
  test::SpanishLocale spanish;
  if (!spanish.active()) GTEST_SKIP() << "the es_ES.UTF-8 locale is not installed";
  for (const Accepted& c : kAccepted) EXPECT_EQ(safeFormat(c.format, c.x), c.text) << c.format;
}

}  // namespace
}  // namespace calvian::val
