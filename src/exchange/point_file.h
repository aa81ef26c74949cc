#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "exchange/text_column.h"

// The point files of the survey instruments and spreadsheets (*.mdt, *.txt, *.asc, *.csv): one
// point per line, comma-separated fields, no header line:
//   identifier, first coordinate, second coordinate, height [, tag [, ignored fields ...]]
// The first non-blank line fixes the number of fields F (at least 4); one comma at the end of a
// line adds no field. Every line is checked on its own, so a short line is reported at its place
// instead of shifting every later field. Blanks and tabs around a field are not part of it; blank
// lines are skipped; line ends may be LF, CR LF or CR. Text is UTF-8, or Latin-1 when the file is
// not valid UTF-8. Files that a spreadsheet wrote with a decimal comma (its commas then split the
// numbers), UTF-16 files and fields between quotes are recognised and refused as such.
namespace calvian::exchange {

// The largest coordinate or height, in size, that a point file may carry: the calculation
// helpers refuse anything beyond it.
inline constexpr double kLargestPointCoordinate = 1e15;

// A point that lies far outside all the others, most often a coordinate left out and written as
// 0: imported, and named in a warning.
struct FarPoint {
  std::size_t line = 0;  // from 1
  std::string id;
  double distance = 0;  // to the nearest of the other points, in the file's units
};

// The points of a file in file order; fields 2, 3, 4 as written (the caller knows whether the
// file is in XYZ or YXZ order). An absent or empty tag is the empty text.
struct PointFileData {
  TextColumn ids;
  std::vector<double> first, second, height;
  TextColumn tags;
  // The most decimals written in each numeric column (an exponent counted in), at most 10.
  int firstDecimals = 0, secondDecimals = 0, heightDecimals = 0;
  // The points far from the rest, at most kFarPointsNamed of them, and how many there are.
  std::vector<FarPoint> farPoints;
  std::size_t farPointCount = 0;

  // Every line reads two ways: whole heights followed by a whole-number tag (a code), or
  // heights written with a decimal comma, the fifth field their decimals. This reading is the
  // first; parsePointFile with PointReading::DecimalComma gives the other.
  bool readsBothWays = false;

  std::size_t size() const { return ids.size(); }
};

// Why a file cannot be read, with the line (from 1) where it shows.
struct PointFileProblem {
  enum class Kind {
    TooFewFields,  // the first line has found < 4 fields
    FieldCount,    // a line has found fields where the first line has expected
    NotANumber,    // a coordinate or height field, `text`, is not a finite number
    NoPoints,      // the file holds no line with fields
    DecimalComma,  // the numbers are written with a decimal comma and read no way; `text` is
                   // the line
    Utf16,         // the file is UTF-16 text, not UTF-8 or Latin-1
    Quoted,        // a coordinate or height field, `text`, is written between quotes
    OutOfRange,    // a coordinate or height, `text`, is larger than kLargestPointCoordinate
    SemicolonDecimalComma,  // semicolons separate the fields and commas the decimals; `text`
                            // is the line
  };
  Kind kind = Kind::NoPoints;
  std::size_t line = 0;
  std::size_t found = 0;
  std::size_t expected = 0;
  std::string text;
};

using PointFileResult = std::variant<PointFileData, PointFileProblem>;

// The size from which a file is cut into runs of lines read on several cores (1 MiB). The
// fuzzing harnesses make it small, so that their short inputs take the parallel path.
void setPointFileRunBytes(std::size_t bytes);

// How many points a core takes at a time in the passes over all the points of a file (65536):
// finding the far points and the duplicate report. The tests make it small, so that their short
// files take the parallel paths; the results are the same for every size and thread count.
void setPointPassSize(std::size_t points);
std::size_t pointPassSize();

// Which reading of a file whose lines read two ways (PointFileData::readsBothWays).
enum class PointReading {
  Either,        // the fifth field is a tag; a file only the other reading fits is read so
  DecimalComma,  // the heights are written with a decimal comma, the coordinates whole
};

// Reads the bytes of a point file; nothing is read from a file that has a problem.
PointFileResult parsePointFile(std::string_view bytes, PointReading reading = PointReading::Either);

// How many far points a file names at most.
inline constexpr std::size_t kFarPointsNamed = 5;

// The decimals a number is written with: digits after the point, less the exponent ("12.345"
// gives 3, "1.5e-3" gives 4, "1.5e2" gives 0, "120" gives 0).
int decimalsWritten(std::string_view number);

}  // namespace calvian::exchange
