#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics/external_program.h"
#include "scratch_folder.h"

namespace calvian::calc::test {

// A private exchange folder for one run of a helper program, removed with the object.
class ExchangeFolder : public calvian::test::ScratchFolder {
 public:
  bool hasMarker() const { return std::filesystem::exists(path() / "END.txt"); }
};

// The request as the calling program writes it: two credential lines, then one value per line,
// every line ended by a single CR.
class RequestText {
 public:
  RequestText() { line("user").line("key"); }

  RequestText& line(std::string_view text) {
    text_ += text;
    text_ += '\r';
    return *this;
  }
  // A real written losslessly (the shortest round-trip text), NaN and the infinities as words.
  RequestText& real(double v) {
    if (std::isnan(v)) return line("NaN");
    if (std::isinf(v)) return line(v > 0 ? "Inf" : "-Inf");
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return line(std::string_view(buffer, std::size_t(end - buffer)));
  }
  RequestText& vector(const std::vector<double>& values) {
    line(std::to_string(values.size()));
    for (double v : values) real(v);
    return *this;
  }
  RequestText& twoRows(const std::vector<double>& first, const std::vector<double>& second) {
    return vector(first).vector(second);
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A matrix block of an answer, row-major.
struct Block {
  std::size_t rows = 0, columns = 0;
  std::vector<double> values;
  double at(std::size_t i, std::size_t j) const { return values[i * columns + j]; }
  bool empty() const { return rows * columns == 0; }
};

// The answer left in TEMPORAL: its first line and the numbers after it, the missing-value number
// read back as NaN.
struct Answer {
  std::string firstLine;
  std::vector<double> numbers;
  std::size_t cursor = 0;

  bool ok() const { return firstLine == "OK"; }
  double next() {
    if (cursor >= numbers.size()) throw std::runtime_error("the answer ends too early");
    return numbers[cursor++];
  }
  Block block() {
    Block b;
    b.rows = std::size_t(next());
    b.columns = std::size_t(next());
    for (std::size_t k = 0; k < b.rows * b.columns; ++k) b.values.push_back(next());
    return b;
  }
  bool atEnd() const { return cursor == numbers.size(); }
};

inline Answer parseAnswer(const std::string& text) {
  Answer answer;
  std::istringstream in(text);
  std::getline(in, answer.firstLine);
  for (std::string line; std::getline(in, line);) {
    double v = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
    if (ec != std::errc() || end != line.data() + line.size())
      throw std::runtime_error("answer line \"" + line + "\" is not a number");
    answer.numbers.push_back(v == 123412341234.0 ? std::numeric_limits<double>::quiet_NaN() : v);
  }
  return answer;
}

// Runs a helper program of the build in the folder, as the calling program does, and returns
// its exit status (-1 when it was ended by a signal or could not start). Its error stream goes to
// "stderr.txt" in the folder. A memory limit, when given, caps the helper's address space in
// bytes (a machine with that much memory), set by a shell that then becomes the helper. A runner,
// when given, is the command the helper runs under ({"/usr/bin/valgrind", "-q"}).
inline int runHelperProgram(const std::string& name, const ExchangeFolder& folder,
                            rlim_t memoryLimit = RLIM_INFINITY,
                            std::vector<std::string> runner = {}) {
  std::vector<std::string> words = std::move(runner);
  words.push_back(std::string(CALVIAN_BIN) + "/" + name);
  words.push_back("webservices");
  if (memoryLimit != RLIM_INFINITY)
    words.insert(
        words.begin(),
        {"/bin/sh", "-c",
         "ulimit -v " + std::to_string(memoryLimit / 1024) + " || exit 127; exec \"$@\"", "sh"});
  hg::ProgramStart start{words.front(), {words.begin() + 1, words.end()}, folder.path()};
  start.output = hg::StreamTo::inherited();
  start.errors = hg::StreamTo::toFile("stderr.txt");
  std::unique_ptr<hg::ExternalProgram> helper;
  try {
    helper = hg::startPosixProgram(start);
  } catch (const std::exception&) {
    return -1;
  }
  helper->waitFor(std::chrono::hours(1));
  const hg::ExitStatus status = helper->exitStatus();
  return status.signal != 0 ? -1 : status.code;
}

// Writes the request, runs the helper and reads its answer.
inline Answer runExchange(const std::string& helper, const std::string& request) {
  ExchangeFolder folder;
  folder.write("TEMPORAL", request);
  runHelperProgram(helper, folder);
  if (!folder.hasMarker()) throw std::runtime_error(helper + " left no END.txt");
  return parseAnswer(folder.read("TEMPORAL"));
}

}  // namespace calvian::calc::test
