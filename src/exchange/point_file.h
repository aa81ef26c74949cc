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
// or, as GIS exports and some instruments write them, with the identifier after the height:
//   first coordinate, second coordinate, height, identifier [, tag [, ignored fields ...]]
// A file is read by every reading it can have (identifier first or after the height, decimal point
// or decimal comma, a code after the height or not, a line without its code as one with an empty
// code; see point_file.cpp), each over the whole file: the one reading under which every line is a
// point is taken; when several give different points the caller asks; when none does, the first
// line the decimal-point reading that takes the most lines does not take is named, with the cause.
// A number written with decimals is never an identifier. A reading that leaves a few lines but is
// likelier than every one that takes them all (identifiers counting up or down, heights the size
// of heights on the ground) names the first line it leaves: the file is refused, never read the
// less likely way. A line that a reading taking the file reads as a line that lost a coordinate,
// kept a stray value or gained a field reads (see PointFileData::doubtfulLines) is named, and the
// caller asks even where one reading takes the file: a file is read without a word only when one
// reading takes every line and no line is in doubt. No line, the first included, decides alone.
// Blanks and tabs around a field are not part of it; blank lines are skipped; line ends may be LF,
// CR LF or CR. Text is UTF-8, or Latin-1 when the file is not valid UTF-8. Files whose coordinates
// are written with a decimal comma, files separated otherwise than by commas, UTF-16 files and
// numbers between quotes are recognised and refused as such.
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

// The readings of a file that reads several ways.
enum class PointReading {
  Either,              // the one reading that fits, or the likeliest of several
  DecimalPoint,        // identifier first, decimal points
  DecimalComma,        // identifier first, heights written with a decimal comma, coordinates whole
  IdLast,              // identifier after the height, decimal points
  IdLastDecimalComma,  // identifier after a height written with a decimal comma
};

// How many doubtful lines a question names at most.
inline constexpr std::size_t kDoubtfulLinesNamed = 5;

// The points of a file in file order; the two coordinates and the height in the order the file
// writes them (the caller knows whether it is XYZ or YXZ), wherever the identifier stands. An
// absent or empty tag is the empty text.
struct PointFileData {
  TextColumn ids;
  std::vector<double> first, second, height;
  TextColumn tags;
  // The most decimals written in each numeric column (an exponent counted in), at most 10.
  int firstDecimals = 0, secondDecimals = 0, heightDecimals = 0;
  // The points far from the rest, at most kFarPointsNamed of them, and how many there are.
  std::vector<FarPoint> farPoints;
  std::size_t farPointCount = 0;

  // The reading these points were read by, and every reading that takes the whole file, in the
  // order to offer them (the likeliest first; this one first unless another was asked for).
  // With more than one the caller asks; parsePointFile gives each with its name.
  // firstDifference is the first point (from 0) that not all of them read alike, or with one
  // reading the first doubtful one.
  PointReading reading = PointReading::DecimalPoint;
  std::vector<PointReading> readings;
  std::size_t firstDifference = 0;
  // Lines (from 1) that a reading offered reads as points unlike the file's others, as a line
  // that lost a coordinate or holds a stray value reads: a word as identifier after the height
  // among whole numbers, fields after a code, the one line of a file that the identifier first
  // leaves at its height field or that reads with a numeric identifier after a whole height;
  // then heights written whole among heights with a decimal comma, the points farthest from the
  // others first. The user is asked about them, the first kDoubtfulLinesNamed named.
  std::vector<std::size_t> doubtfulLines;

  // The caller asks which reading is meant, or whether the one offered is.
  bool asks() const { return readings.size() > 1 || !doubtfulLines.empty(); }

  std::size_t size() const { return ids.size(); }
};

// Why a file cannot be read, with the line (from 1) where it shows.
struct PointFileProblem {
  enum class Kind {
    TooFewFields,  // the first line has found < 4 fields
    FieldCount,    // a line has found fields where the reading that takes the most lines has
                   // expected
    NotANumber,    // a coordinate or height field, `text`, is not a finite number
    NoPoints,      // the file holds no line with fields
    DecimalComma,  // the numbers are written with a decimal comma and read no way; `text` is
                   // the line
    Utf16,         // the file is UTF-16 text, not UTF-8 or Latin-1
    Quoted,        // a coordinate or height field, `text`, is written between quotes
    OutOfRange,    // a coordinate or height, `text`, is larger than kLargestPointCoordinate
    SemicolonDecimalComma,  // semicolons separate the fields and commas the decimals; `text`
                            // is the line
    Separator,           // the line's fields are separated by something else than commas: `text` is
                         // "tab", "semicolon" or "space"
    CommaOrCodes,        // every line reads as numbers written with a decimal comma, which no
                         // reading takes, and as a point with whole numbers and codes: `text` is
                         // the line that shows it
    NumberAsIdentifier,  // a number written with decimals, `text`, stands where the identifier
                         // goes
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

// Reads the bytes of a point file; nothing is read from a file that has a problem.
PointFileResult parsePointFile(std::string_view bytes, PointReading reading = PointReading::Either);

// The same reading done plainly: every line under every reading, on one core. The reader above
// takes a quicker way when the file settles it; this one is the measure it is tested against.
PointFileResult parsePointFileByEveryReading(std::string_view bytes,
                                             PointReading reading = PointReading::Either);

// How many far points a file names at most.
inline constexpr std::size_t kFarPointsNamed = 5;

// The decimals a number is written with: digits after the point, less the exponent ("12.345"
// gives 3, "1.5e-3" gives 4, "1.5e2" gives 0, "120" gives 0).
int decimalsWritten(std::string_view number);

}  // namespace calvian::exchange
