/*
 * Checks csvwrite by reading back what it wrote: the form of the numbers, the empty value, and
 * errors that must leave an earlier file as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "exchange/csv_write.h"
#include "exchange_test.h"
#include "platform/value/error.h"

namespace calvian::exchange {
namespace {

using val::Value;

TEST(Csv, RowsOfShortestRoundTripNumbers) {
  test::Scratch dir;
  const std::string file = dir / "table.csv";
  // Column-major: rows [456789.12, 6123456.78, -0], [0.1, 1e-300, 99999].
  csvwrite(file, Value::matrix(2, 3, {456789.12, 0.1, 6123456.78, 1e-300, -0.0, 99999}));
  // The negative zero comes out as a plain 0.
  EXPECT_EQ(test::readFile(file), "456789.12,6123456.78,0\n0.1,1e-300,99999\n");
  csvwrite(file, Value::row({NAN, INFINITY, -INFINITY, 1.0 / 3}));
  const std::string text = test::readFile(file);
  // "NaN,Inf,-Inf," takes 13 characters, so the last number starts at 13 and its first digit is
  // the fourteenth character.
  EXPECT_EQ(text.substr(0, 14), "NaN,Inf,-Inf,0");
  EXPECT_EQ(std::stod(text.substr(13)), 1.0 / 3);  // every digit it needs
  csvwrite(file, Value());
  EXPECT_EQ(test::readFile(file), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left
}

TEST(Csv, FailuresNameTheFileAndKeepTheOldOne) {
  test::Scratch dir;
  const std::string file = dir / "kept.csv";
  csvwrite(file, Value(1.0));
  const std::string missing = (dir.path() / "no such folder" / "t.csv").string();
  try {
    csvwrite(missing, Value(2.0));
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Could not open file " + missing + ".");
  }
  EXPECT_THROW(csvwrite("", Value(2.0)), Error);
  EXPECT_THROW(csvwrite(file, Value("text")), Error);
  // The 1 written at the start must outlast all three failures, the last of which was aimed at
  // this very file.
  EXPECT_EQ(test::readFile(file), "1\n");
}

}  // namespace
}  // namespace calvian::exchange
