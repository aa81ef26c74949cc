#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// Writes DXF group pairs to a stream: the group code on one line (right-aligned in three
// characters, as release-14 files have them), the value on the next. Numbers are written with
// "." whatever the locale. Also hands out the entity handles.
namespace calvian::exchange {

class DxfWriter {
 public:
  explicit DxfWriter(std::ostream& out) : out_(out) {}

  // A text value as it is (the caller has encoded it for the code page).
  void text(int code, std::string_view value);
  // A real value in fixed notation with six decimals ("12.500000"); NaN and infinities, which
  // a DXF reader cannot take, are written as 0.
  void real(int code, double value);
  // An integer value, right-aligned in six characters.
  void integer(int code, long long value);
  // Fixed groups given one per line as "<code> <value>" (the value may be empty); a line
  // "$NAME" stands for the header variable pair 9 / $NAME.
  void groups(std::string_view lines);

  std::ostream& stream() { return out_; }

 private:
  std::ostream& out_;
};

// The running handle counter of one document: hexadecimal handles from 1000 up, above every
// fixed handle of the document's tables and objects.
class DxfHandles {
 public:
  static constexpr std::uint64_t kFirst = 0x1000;
  // The next handle as DXF text ("1000", "1001", ... "100A").
  std::string take();
  // The handle the next take() gives: the value of $HANDSEED once the document is complete.
  std::string seed() const;
  std::uint64_t taken() const { return next_ - kFirst; }

 private:
  std::uint64_t next_ = kFirst;
};

std::string hexHandle(std::uint64_t value);

}  // namespace calvian::exchange
