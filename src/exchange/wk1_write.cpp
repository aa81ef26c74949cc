/*
 * Builds a whole WK1 worksheet in memory and then puts it on disk in one step. Bytes collects
 * little-endian values, settings writes the opening records with the cell range, and
 * wk1writeMORVELA adds one number record per element and the end record. The table is checked
 * before the first byte is built, and the disk is touched only once the buffer is complete.
 */
#include "exchange/wk1_write.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/value/error.h"

namespace calvian::exchange {
namespace {

namespace fs = std::filesystem;

// Record types of the worksheet.
enum : std::uint16_t {
  kBof = 0x0000,
  kEof = 0x0001,
  kCalcMode = 0x0002,
  kCalcOrder = 0x0003,
  kSplitWindow = 0x0004,
  kSplitSync = 0x0005,
  kRange = 0x0006,
  kWindow1 = 0x0007,
  kNumber = 0x000E,
  kMargins = 0x0028,
  kLabelFormat = 0x0029,
  kCalcCount = 0x002F,
  kCursorWindow = 0x0031,
  kHiddenColumns = 0x0064,
  kCpi = 0x0096,
};
constexpr std::uint8_t kGeneralFormat = 0x71;

class Bytes {
 public:
  void u8(std::uint8_t v) { data_.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v & 0xFF));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  // Shifting the bit pattern gives the low byte first whatever the byte order of the machine.
  void f64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int k = 0; k < 8; ++k) u8(static_cast<std::uint8_t>(bits >> (8 * k)));
  }
  void zeros(std::size_t n) { data_.append(n, '\0'); }
  // The length counts the bytes after this four-byte header; the caller must write exactly that
  // many, or a reader takes the following records from the wrong place.
  void header(std::uint16_t type, std::uint16_t length) {
    u16(type);
    u16(length);
  }
  const std::string& data() const { return data_; }

 private:
  std::string data_;
};

// Columns come before rows in the range and window records, and the last column and row are
// inclusive. A change to any record here must keep its declared length equal to the bytes written
// after it.
void settings(Bytes& b, std::uint16_t firstCol, std::uint16_t firstRow, std::uint16_t lastCol,
              std::uint16_t lastRow, std::uint16_t cols, std::uint16_t rows) {
  b.header(kBof, 2);
  b.u16(0x0406);
  b.header(kRange, 8);
  b.u16(firstCol);
  b.u16(firstRow);
  b.u16(lastCol);
  b.u16(lastRow);
  b.header(kCpi, 6);
  b.zeros(6);
  b.header(kCalcCount, 1);
  b.u8(0);
  b.header(kCalcMode, 1);
  b.u8(0xFF);
  b.header(kCalcOrder, 1);
  b.u8(0);
  b.header(kSplitWindow, 1);
  b.u8(0);
  b.header(kSplitSync, 1);
  b.u8(0);
  b.header(kCursorWindow, 1);
  b.u8(1);
  // The fields add up to the 32 bytes declared: 2 + 2 + 1 + 1 + 2 + 2 + 2 + 16 + 2 + 2.
  b.header(kWindow1, 32);
  b.u16(0);
  b.u16(0);
  b.u8(kGeneralFormat);
  b.u8(0);
  b.u16(10);
  b.u16(cols);
  b.u16(rows);
  b.zeros(16);
  b.u16(72);
  b.u16(0);
  b.header(kHiddenColumns, 32);
  b.zeros(32);
  b.header(kMargins, 10);
  for (std::uint16_t v : {4, 76, 66, 2, 2}) b.u16(v);
  b.header(kLabelFormat, 1);
  b.u8('\'');
}

}  // namespace

std::string wk1FileName(const std::string& filename) {
  if (filename.empty()) return filename;
  // Only the last path component is searched, so "v1.2/table" becomes "v1.2/table.wk1" while
  // "table.txt" stays.
  if (fs::path(filename).filename().string().find('.') != std::string::npos) return filename;
  return filename + ".wk1";
}

void wk1writeMORVELA(const std::string& filename, const val::Value& m, std::size_t r,
                     std::size_t c) {
  if (!m.isNumeric()) throw Error("The table to write must be numeric.");
  const std::size_t br = m.isEmpty() ? 0 : m.rows(), bc = m.isEmpty() ? 0 : m.cols();
  // Passing this check also keeps every index within 16 bits, so the narrowing casts below lose
  // nothing. With 8192 rows only r = 0 fits.
  if (br > 0 && (r + br > kWk1Rows || c + bc > kWk1Columns))
    throw Error("The table does not fit in a WK1 sheet (at most 256 columns and 8192 rows).");
  const std::string name = wk1FileName(filename);

  Bytes b;
  const auto u16 = [](std::size_t v) { return static_cast<std::uint16_t>(v); };
  // An empty table gets an all-zero range, since c + bc - 1 would wrap around for c = 0 and bc =
  // 0.
  if (br == 0)
    settings(b, 0, 0, 0, 0, 0, 0);
  else
    settings(b, u16(c), u16(r), u16(c + bc - 1), u16(r + br - 1), u16(bc), u16(br));
  for (std::size_t i = 0; i < br; ++i) {
    for (std::size_t j = 0; j < bc; ++j) {
      // 13 bytes: format 1, column 2, row 2, value 8.
      b.header(kNumber, 13);
      b.u8(kGeneralFormat);
      b.u16(u16(c + j));
      b.u16(u16(r + i));
      b.f64(m.number(i, j));
    }
  }
  b.header(kEof, 0);

  // A complete new file replaces the target; a failure leaves the target as it was.
  if (name.empty()) throw Error("Could not open file .");
  const fs::path target(name);
  // The partial file lies in the target's own folder, so the rename does not have to cross file
  // systems; "table.wk1" is written first as ".table.wk1.partial".
  const fs::path partial = target.parent_path() / ("." + target.filename().string() + ".partial");
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  if (!out) throw Error("Could not open file " + name + ".");
  out.write(b.data().data(), static_cast<std::streamsize>(b.data().size()));
  // Closing flushes the buffered bytes, so a late write error shows in the stream state before the
  // rename is tried.
  out.close();
  std::error_code ec;
  if (out) fs::rename(partial, target, ec);
  if (!out || ec) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw Error("Could not write file " + name + ".");
  }
}

}  // namespace calvian::exchange
