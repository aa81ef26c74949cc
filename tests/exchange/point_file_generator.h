#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Point files as survey instruments, spreadsheets and GIS exports write them, from known shots,
// some with a fault put in on purpose; and the verdict of the point reader on each.
namespace calvian::exchange::testing {

struct GeneratedFile {
  std::string bytes;
  std::string how;  // how it was written, for the report of a failure
  // The shots as the file holds them, in file order and file columns. A file without a truth
  // (a coordinate lost on a line, a field too many after the code) must not be read.
  bool hasTruth = true;
  std::vector<std::string> ids, codes;
  std::vector<double> first, second, height;
  std::size_t lines = 0;  // the lines of the file, blank ones included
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
