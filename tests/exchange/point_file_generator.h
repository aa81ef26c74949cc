#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Point files as survey instruments, spreadsheets and GIS exports write them, from known shots,
// some with a fault put in on purpose; and the verdict of the point reader on each.
namespace calvian::exchange::testing {

// Who wrote the file.
enum class FileWriter {
  Instrument,        // commas, decimal points, a missing code left out
  Spreadsheet,       // commas, decimal points, texts perhaps quoted, an empty code kept
  CommaSpreadsheet,  // commas, decimal commas (a spreadsheet of a decimal-comma country)
  SemicolonComma,    // semicolons, decimal commas
  OtherSeparator,    // tabs, semicolons or spaces, decimal points
  Gis,               // a header line, then commas and decimal points
};
inline constexpr int kFileWriters = 6;

// The fault put into one line of the file.
enum class FileFault {
  None,
  WholeNumber,  // one number written whole among numbers with decimals
  CodeLeftOut,  // one line without its code where the others carry one
  NumberLost,   // one coordinate or height left out
  ExtraField,   // one field more after the code
  Header,       // a header line (a GIS export always writes one)
  Stray,        // a value that is no number where a number goes
  Far,          // a coordinate written as a few digits
};
inline constexpr int kFileFaults = 8;

struct GeneratedFile {
  std::string bytes;
  std::string how;  // how it was written, for the report of a failure
  // The shots as the file holds them, in file order and file columns. A file without a truth
  // (a coordinate lost on a line, a field too many after the code) must not be read.
  bool hasTruth = true;
  std::vector<std::string> ids, codes;
  std::vector<double> first, second, height;
  std::size_t lines = 0;  // the lines of the file, blank ones included
  // How it was written: by whom, with the identifier first or after the height, and the fault
  // put in, with the line it is on (from 1; 0 for none).
  FileWriter writer = FileWriter::Instrument;
  bool idLast = false;
  FileFault fault = FileFault::None;
  std::size_t faultLine = 0;
};

// One file, all of whose choices follow from the seed.
GeneratedFile generatePointFile(std::uint64_t seed);

enum class Verdict { ReadRight, Asked, Refused, Wrong };

struct Judgement {
  Verdict verdict = Verdict::Wrong;
  std::string why;  // what was wrong
};

// The reader on the file: it reads the shots exactly, or offers readings of which one is the
// shots, or refuses naming a line of the file (or the file's encoding); anything else is wrong.
Judgement judgePointFile(const GeneratedFile& file);

}  // namespace calvian::exchange::testing
