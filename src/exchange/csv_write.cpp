/*
 * Formats a numeric table in memory and then puts it on disk under a temporary name that is
 * renamed at the end. The whole text is built before the disk is touched, so a table of the wrong
 * type throws with no file created.
 */
#include "exchange/csv_write.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/value/error.h"

namespace calvian::exchange {

namespace fs = std::filesystem;

namespace {

void appendNumber(std::string& out, double x) {
  if (std::isnan(x)) {
    out += "NaN";
    return;
  }
  if (std::isinf(x)) {
    out += x > 0 ? "Inf" : "-Inf";
    return;
  }
  if (x == 0) x = 0;  // no "-0"
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // the buffer cannot run out.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
  out.append(buffer, end);
}

}  // namespace

std::string csvText(const val::Value& m) {
  // An empty value passes whatever its type and gives an empty text.
  if (!m.isEmpty() && !m.isNumeric() && !m.isLogical())
    throw Error("The table to write must be numeric.");
  std::string out;
  if (m.isEmpty()) return out;
  const std::size_t rows = m.rows(), cols = m.cols();
  out.reserve(rows * cols * 12);
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < cols; ++j) {
      if (j) out += ',';
      appendNumber(out, m.number(i, j));
    }
    out += '\n';
  }
  return out;
}

void csvwrite(const std::string& filename, const val::Value& m) {
  const std::string text = csvText(m);
  if (filename.empty()) throw Error("Could not open file " + filename + ".");
  const fs::path target(filename);
  fs::path temporary = target;
  // The temporary file shares the target's folder, which keeps the rename within one directory.
  temporary += ".tmp~";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw Error("Could not open file " + filename + ".");
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so a full disk may show only here; the test after it
    // catches failed writes as well.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw Error("Could not open file " + filename + ".");
    }
  }
  std::error_code failed;
  fs::rename(temporary, target, failed);
  if (failed) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw Error("Could not open file " + filename + ".");
  }
}

}  // namespace calvian::exchange
