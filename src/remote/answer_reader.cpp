#include "remote/answer_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"
#include "platform/value/line_runs.h"
#include "platform/value/mapped_file.h"
#include "platform/value/text_number.h"

namespace calvian::remote {

namespace fs = std::filesystem;

namespace {

Error unreadableAnswer(const fs::path& file) {
  return Error("The answer file " + file.string() + " cannot be read");
}

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool sameWord(std::string_view a, std::string_view lowerCase) {
  if (a.size() != lowerCase.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (char(std::tolower(static_cast<unsigned char>(a[i]))) != lowerCase[i]) return false;
  return true;
}

std::optional<double> numberOf(std::string_view s) {
  const bool negative = !s.empty() && s.front() == '-';
  std::string_view magnitude = (negative || (!s.empty() && s.front() == '+')) ? s.substr(1) : s;
  if (sameWord(magnitude, "nan")) return std::numeric_limits<double>::quiet_NaN();
  if (sameWord(magnitude, "inf"))
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  if (magnitude.empty() || magnitude.front() == '-' || magnitude.front() == '+')
    return std::nullopt;
  double value = 0;
  const auto [end, ec] =
      std::from_chars(magnitude.data(), magnitude.data() + magnitude.size(), value);
  if (ec != std::errc() || end != magnitude.data() + magnitude.size()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

std::string firstAnswerLine(const fs::path& answerFile) {
  std::ifstream in(answerFile, std::ios::binary);
  if (!in) throw unreadableAnswer(answerFile);
  std::string text;
  std::getline(in, text, '\n');
  if (in.bad()) throw unreadableAnswer(answerFile);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

bool isErrorLine(std::string_view firstLine) {
  return firstLine.size() >= 5 && firstLine.substr(0, 5) == "error";
}

namespace {

// What a run of whole lines of an answer holds: its numbers, how many lines it has, and the
// first of them (counted from 0) that is neither blank nor a number, if any.
struct AnswerRun {
  std::vector<double> numbers;
  std::size_t lines = 0;
  std::optional<std::size_t> fault;
  std::string faultText;
};

// Reads the lines of a run of whole lines; `statusFirst` when its first line is the answer's
// first, which need not be a number. A line ends at a line feed, a carriage return, or
// the two together. Lines are found a line feed at a time, and a return looked for only within
// the line: the answers of large surveys run to millions of lines.
AnswerRun readRun(std::string_view lines, bool statusFirst) {
  AnswerRun run;
  const char* start = lines.data();
  const char* const last = lines.data() + lines.size();
  while (start < last) {
    const char* feed =
        static_cast<const char*>(std::memchr(start, '\n', std::size_t(last - start)));
    if (!feed) feed = last;
    const char* end = static_cast<const char*>(std::memchr(start, '\r', std::size_t(feed - start)));
    if (!end) end = feed;
    const std::size_t lineIndex = run.lines++;
    const std::string_view line = trimmed(std::string_view(start, std::size_t(end - start)));
    const char* const ending = end + 1 == feed ? feed : end;  // its last character
    start = ending == last ? last : ending + 1;
    if (line.empty()) continue;
    if (const std::optional<double> n = numberOf(line)) {
      run.numbers.push_back(*n);
    } else if (!(statusFirst && lineIndex == 0)) {
      run.fault = lineIndex;
      run.faultText = line;
      return run;
    }
  }
  return run;
}

}  // namespace

std::vector<double> myload(const fs::path& answerFile) {
  const std::optional<val::MappedFile> mapped =
      val::MappedFile::open(answerFile, val::MappedFile::Pages::AllAtOnce);
  if (!mapped) throw unreadableAnswer(answerFile);
  const std::string_view text = mapped->view();
  // Runs of whole lines of about a megabyte are read on all cores, then joined in order; a fault
  // is named by its line as a reading from the front counts it.
  const std::vector<std::string_view> lines = val::lineRuns(text, text.size() / (1 << 20) + 1);
  if (lines.empty()) return {};
  std::vector<AnswerRun> runs(lines.size());
  num::parallelFor(runs.size(), [&](std::size_t r) { runs[r] = readRun(lines[r], r == 0); });
  std::size_t lineNumber = 0, count = 0;
  std::vector<std::size_t> at(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (runs[r].fault)
      throw Error("Line " + std::to_string(lineNumber + *runs[r].fault + 1) + " of the answer (\"" +
                  runs[r].faultText + "\") is not a number");
    lineNumber += runs[r].lines;
    at[r] = count;
    count += runs[r].numbers.size();
  }
  if (runs.size() == 1) return std::move(runs[0].numbers);
  std::vector<double> numbers(count);
  num::parallelFor(runs.size(), [&](std::size_t r) {
    std::copy(runs[r].numbers.begin(), runs[r].numbers.end(),
              numbers.begin() + std::ptrdiff_t(at[r]));
  });
  return numbers;
}

void replaceMissingValues(std::vector<double>& answer) {
  for (double& v : answer)
    if (v == kMissingValue) v = std::numeric_limits<double>::quiet_NaN();
}

void requireContourPieces(const val::Value& cs, std::string_view output,
                          const std::string& client) {
  // Other shapes hold no pieces (a lone 0 says there are none) and are drawn as nothing.
  if (cs.isEmpty() || !cs.isNumeric() || cs.rows() != 2) return;
  const auto fault = [&](const std::string& why) {
    throw Error("The answer of " + client + " gives \"" + std::string(output) + "\" " + why);
  };
  const std::size_t columns = cs.cols();
  for (std::size_t i = 0; i < columns;) {
    const double count = cs.number(1, i);
    if (!(count >= 0) || count != std::floor(count) || count > static_cast<double>(columns - i - 1))
      fault("the piece count " + val::num2str(count) + " in column " + std::to_string(i + 1) +
            " of " + std::to_string(columns));
    i += static_cast<std::size_t>(count) + 1;
  }
}

AnswerCursor::AnswerCursor(std::span<const double> answer, std::string client)
    : answer_(answer), client_(std::move(client)) {}

void AnswerCursor::require(double count, std::string_view output) const {
  if (count > double(answer_.size() - next_))
    throw Error("The answer of " + client_ + " ends before \"" + std::string(output) +
                "\": it needs " + val::num2str(count) + " more numbers after number " +
                std::to_string(next_) + " of " + std::to_string(answer_.size()));
}

double AnswerCursor::number(std::string_view output) {
  require(1, output);
  return answer_[next_++];
}

std::size_t AnswerCursor::size(std::string_view output) {
  const double v = number(output);
  if (!(v >= 0) || v != std::floor(v) || v > 9.0e15)
    throw Error("The answer of " + client_ + " gives \"" + std::string(output) + "\" the size " +
                val::num2str(v) + ", which is not a count");
  return std::size_t(v);
}

val::Value AnswerCursor::matrix(std::size_t m, std::size_t n, std::string_view output) {
  require(double(m) * double(n), output);
  // Written straight into the value: the contour lines of a large survey run to tens of MB.
  val::Value matrix = val::Value::unfilled(m, n);
  const std::span<double> columnMajor = matrix.numbers();
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < n; ++j) columnMajor[j * m + i] = answer_[next_ + i * n + j];
  next_ += m * n;
  return matrix;
}

std::vector<double> AnswerCursor::numbers(std::size_t m, std::string_view output) {
  require(double(m), output);
  std::vector<double> values(answer_.begin() + std::ptrdiff_t(next_),
                             answer_.begin() + std::ptrdiff_t(next_ + m));
  next_ += m;
  return values;
}

}  // namespace calvian::remote
