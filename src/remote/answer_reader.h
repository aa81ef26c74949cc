#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

// Reading the answer a helper program leaves in the request file.
namespace calvian::remote {

// The number a helper sends where a value is NaN.
inline constexpr double kMissingValue = 123412341234.0;

// The first line of the answer file: its text up to the first line feed (a carriage return
// before it is dropped). Throws calvian::Error when the file cannot be read.
std::string firstAnswerLine(const std::filesystem::path& answerFile);

// An error line is at least five characters long and begins with "error", exactly so.
bool isErrorLine(std::string_view firstLine);

// The numbers of the answer, in the order the helper wrote them: one per line after the status
// line ("OK"), blank lines skipped, NaN and the infinities accepted as words. Throws
// calvian::Error when the file cannot be read or another line is not a number.
std::vector<double> myload(const std::filesystem::path& answerFile);

// Every element equal to the missing-value number becomes NaN.
void replaceMissingValues(std::vector<double>& answer);

// Throws calvian::Error, naming the client and the block, when a contour description (two rows:
// each piece a column of level and count, then its points) has a count that is not a whole
// number, is negative or runs past the matrix. A value of another shape has no pieces.
void requireContourPieces(const val::Value& cs, std::string_view output, const std::string& client);

// Reads an answer vector from the front. Running past its end throws calvian::Error naming the
// client and the output being read.
class AnswerCursor {
 public:
  AnswerCursor(std::span<const double> answer, std::string client);

  double number(std::string_view output);
  // A block size (rows or columns): a whole number that is not negative.
  std::size_t size(std::string_view output);
  // m * n values, row by row, as an m x n matrix.
  val::Value matrix(std::size_t m, std::size_t n, std::string_view output);
  // m values as a row or a column.
  std::vector<double> numbers(std::size_t m, std::string_view output);

  std::size_t position() const { return next_; }
  std::size_t remaining() const { return answer_.size() - next_; }

 private:
  void require(double count, std::string_view output) const;

  std::span<const double> answer_;
  std::string client_;
  std::size_t next_ = 0;
};

}  // namespace calvian::remote
