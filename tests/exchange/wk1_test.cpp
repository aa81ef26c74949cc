/*
 * Pins the byte layout of the files wk1writeMORVELA produces, the range of cells it accepts and
 * the way a file name gets its extension. The tests write into a scratch folder, read the file
 * back and compare it byte by byte or at fixed offsets. Those offsets rely on the settings block
 * having a constant length.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "exchange/wk1_write.h"
#include "exchange_test.h"
#include "platform/value/error.h"

namespace calvian::exchange {
namespace {

// The loop takes each byte as unsigned char: a negative char shifted right would index before the
// digit table.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

constexpr std::size_t kSettingsBytes = 149;  // the 13 settings records

TEST(Wk1, ASmallTableIsItsSettingsItsCellsRowByRowAndTheEndRecord) {
  test::Scratch dir;
  const std::string file = dir / "table.wk1";
  wk1writeMORVELA(file, val::Value::row({1.5, 2}));
  const std::string bytes = test::readFile(file);
  // 153 is the 149 settings bytes plus the 4-byte end record; each cell adds a 4-byte header and a
  // 13-byte body.
  ASSERT_EQ(bytes.size(), 153u + 2 * 17);
  EXPECT_EQ(hex(bytes.substr(0, 6)), "00 00 02 00 06 04");
  // The range covers exactly the written cells: columns 0 to 1 of row 0.
  EXPECT_EQ(hex(bytes.substr(6, 12)), "06 00 08 00 00 00 00 00 01 00 00 00");
  // The column and the row take two bytes each, low byte first, and the last eight bytes are the
  // value as a little-endian double: 1.5 is 3FF8000000000000.
  EXPECT_EQ(hex(bytes.substr(kSettingsBytes, 17)),
            "0E 00 0D 00 71 00 00 00 00 00 00 00 00 00 00 F8 3F");
  EXPECT_EQ(hex(bytes.substr(kSettingsBytes + 17, 17)),
            "0E 00 0D 00 71 01 00 00 00 00 00 00 00 00 00 00 40");
  EXPECT_EQ(hex(bytes.substr(bytes.size() - 4)), "01 00 00 00");
}

TEST(Wk1, OffsetsMoveTheCellsAndTheRange) {
  test::Scratch dir;
  const std::string file = dir / "offset.wk1";
  wk1writeMORVELA(file, val::Value::matrix(3, 2, {1, 2, 3, 4, 5, 6}), 5, 2);
  const std::string bytes = test::readFile(file);
  ASSERT_EQ(bytes.size(), 153u + 6 * 17);
  // Range: first column 2, first row 5, last column 3, last row 7.
  EXPECT_EQ(hex(bytes.substr(6, 12)), "06 00 08 00 02 00 05 00 03 00 07 00");
  // Cells row by row: (5,2) (5,3) (6,2) ...; element (i, j) of the column-major matrix.
  const std::pair<int, int> cells[] = {{2, 5}, {3, 5}, {2, 6}, {3, 6}, {2, 7}, {3, 7}};
  const double values[] = {1, 4, 2, 5, 3, 6};
  for (int k = 0; k < 6; ++k) {
    // For k = 3 the record starts at 149 + 51 = 200 and holds column 3, row 6 and value 5.
    const std::string rec = bytes.substr(kSettingsBytes + 17 * k, 17);
    EXPECT_EQ(static_cast<unsigned char>(rec[5]), cells[k].first) << k;
    EXPECT_EQ(static_cast<unsigned char>(rec[7]), cells[k].second) << k;
    double v;
    // Copied rather than read through a cast pointer, as the value need not be aligned for a
    // double.
    std::memcpy(&v, rec.data() + 9, 8);
    EXPECT_EQ(v, values[k]) << k;
  }
}

TEST(Wk1, NamesGetTheExtensionOnlyWhenTheFileNameHasNone) {
  EXPECT_EQ(wk1FileName("/data/table"), "/data/table.wk1");
  EXPECT_EQ(wk1FileName("/data/table.xls"), "/data/table.xls");
  EXPECT_EQ(wk1FileName("/data.v2/table"), "/data.v2/table.wk1");
  EXPECT_EQ(wk1FileName(""), "");
}

TEST(Wk1, AnEmptyTableAndTheLimitsOfTheSheet) {
  test::Scratch dir;
  wk1writeMORVELA(dir / "empty", val::Value());
  EXPECT_EQ(test::readFile(dir / "empty.wk1").size(), 153u);

  EXPECT_THROW(wk1writeMORVELA(dir / "wide", val::Value::zeros(1, 257)), Error);
  // Rows count from 0, so 8192 rows moved down by one would end at row 8192, one past the last
  // that fits.
  EXPECT_THROW(wk1writeMORVELA(dir / "long", val::Value::zeros(8192, 1), 1, 0), Error);
  EXPECT_THROW(wk1writeMORVELA(dir / "text", val::Value("abc")), Error);
  EXPECT_THROW(wk1writeMORVELA(dir / "missing/x.wk1", val::Value(1.0)), Error);
  EXPECT_THROW(wk1writeMORVELA("", val::Value(1.0)), Error);
  // The refused writes left no file here; this has to be checked before the next write adds one.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"empty.wk1"});
  wk1writeMORVELA(dir / "full", val::Value::zeros(8192, 1));  // the last row fits
}

}  // namespace
}  // namespace calvian::exchange
