/*
 * Pins how the type, width, decimals and unit fields turn into a printf format and back. Joining
 * is checked alone, then behind the check that refuses fields which cannot be printed, then in
 * reverse from stored text. The check answers with either a problem or a format and its
 * multiplier, so a table row fills one side only.
 */
#include "settings/number_format.h"

#include <gtest/gtest.h>

#include "error_of.h"

namespace calvian::settings {
namespace {

TEST(NumberFormat, JoinsTheFieldsAsTyped) {
  EXPECT_EQ(joinFormat({kFixedPoint, "5", "2", false, "m"}), "%5.2f");
  EXPECT_EQ(joinFormat({kFixedPoint, "8", "3", true, " m"}), "%8.3f m");
  // The scientific form never takes the unit.
  EXPECT_EQ(joinFormat({kScientific, "10", "4", true, " m"}), "%#10.4E");
  EXPECT_EQ(test::errorOf([] { joinFormat({3, "5", "2", false, ""}); }), "unimplemented yet");
}

TEST(NumberFormat, OnlyFormatsThatCanBePrintedAreApplied) {
  struct Case {
    FormatFields fields;
    std::optional<FormatProblem> problem;
    // Ten to the power of the decimals: "3" gives 1000, "0" gives 1.
    double multiplier;
    const char* format;
  };
  // The limit is 31: width 31 with 31 decimals passes, width 32 does not, and 6 decimals in a
  // width of 5 are refused too. Blanks around a number are dropped. A percent sign in a unit must
  // be doubled, yet the scientific row passes with "%s" because that form leaves the unit out.
  const Case cases[] = {
      {{kFixedPoint, "5", "3", false, ""}, std::nullopt, 1000, "%5.3f"},
      {{kFixedPoint, " 12 ", "0", true, "%%"}, std::nullopt, 1, "%12.0f%%"},
      {{kFixedPoint, "31", "31", true, "º"}, std::nullopt, 1e31, "%31.31fº"},
      {{kScientific, "9", "2", true, "%s"}, std::nullopt, 100, "%#9.2E"},
      {{kFixedPoint, "abc", "2", false, ""}, FormatProblem::NotWhole, 0, ""},
      {{kFixedPoint, "5", "2.5", false, ""}, FormatProblem::NotWhole, 0, ""},
      {{kFixedPoint, "5", "-1", false, ""}, FormatProblem::NotWhole, 0, ""},
      {{kFixedPoint, "", "2", false, ""}, FormatProblem::NotWhole, 0, ""},
      {{kFixedPoint, "5", "6", false, ""}, FormatProblem::OutOfRange, 0, ""},
      {{kFixedPoint, "32", "2", false, ""}, FormatProblem::OutOfRange, 0, ""},
      {{kFixedPoint, "5", "2", true, "%s"}, FormatProblem::BadUnit, 0, ""},
      {{kFixedPoint, "5", "2", true, " 50%"}, FormatProblem::BadUnit, 0, ""},
      {{kFixedPoint, "5", "2", true, "%d"}, FormatProblem::BadUnit, 0, ""},
  };
  for (const Case& c : cases) {
    const auto checked = checkFormat(c.fields);
    SCOPED_TRACE(c.fields.width + "|" + c.fields.decimals + "|" + c.fields.unit);
    if (c.problem) {
      // Asserted, not expected, because std::get throws when the variant holds the other
      // alternative.
      ASSERT_TRUE(std::holds_alternative<FormatProblem>(checked));
      EXPECT_EQ(std::get<FormatProblem>(checked), *c.problem);
    } else {
      ASSERT_TRUE(std::holds_alternative<AppliedFormat>(checked));
      EXPECT_DOUBLE_EQ(std::get<AppliedFormat>(checked).multiplier, c.multiplier);
      EXPECT_EQ(std::get<AppliedFormat>(checked).format, c.format);
    }
  }
}

TEST(NumberFormat, StoredFormatsLoadBackIntoTheFields) {
  // The type passed in is the opposite of the stored one, so the result shows that the letter in
  // the text decides.
  FormatFields f = loadFormat(100, "%5.2fº", kScientific);
  EXPECT_EQ(f.type, kFixedPoint);
  EXPECT_EQ(f.width, "5");
  EXPECT_EQ(f.decimals, "2");
  EXPECT_TRUE(f.unitOn);
  EXPECT_EQ(f.unit, "º");

  f = loadFormat(1000, "%#10.3E", kFixedPoint);
  EXPECT_EQ(f.type, kScientific);
  EXPECT_EQ(f.width, "10");
  EXPECT_EQ(f.decimals, "3");
  EXPECT_FALSE(f.unitOn);

  // A unit that begins with a conversion letter stays the unit: the first letter is the
  // conversion.
  f = loadFormat(10, "%6.1f ft", kFixedPoint);
  EXPECT_EQ(f.unit, " ft");
  // "e" keeps the type shown.
  EXPECT_EQ(loadFormat(100, "%8.2e", kScientific).type, kScientific);
}

}  // namespace
}  // namespace calvian::settings
