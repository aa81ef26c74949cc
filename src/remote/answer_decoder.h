#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/value/mat_file.h"
#include "remote/answer_reader.h"

namespace calvian::remote {

// One block of an answer: its header and, unless empty, the m x n matrix filled row by row.
struct AnswerBlock {
  std::size_t m = 0, n = 0;
  val::Value value;  // the empty array when m * n is 0
  bool empty() const { return m * n == 0; }
};

// Decodes the blocks of one client's answer in order, reporting empty blocks as the clients do:
// a console line naming the output and the client, and the client's diagnostic dump.
class AnswerDecoder {
 public:
  // `dumpContents` gives the variables of the dump, built only when a dump is written.
  AnswerDecoder(std::span<const double> answer, std::string client,
                std::function<val::MatVariables()> dumpContents);

  // A block with no report when it is empty.
  AnswerBlock read(std::string_view output);
  // A block whose emptiness prints `Problemas con "<output>" en <client>` and writes the dump.
  val::Value plain(std::string_view output);

  // Prints a console line.
  void problem(std::string_view line) const;
  // Writes the dump.
  void dump() const;
  // `Problemas con "<output>" en <client>`.
  std::string problemLine(std::string_view output) const;

  AnswerCursor& cursor() { return cursor_; }
  const std::string& client() const { return client_; }

 private:
  AnswerCursor cursor_;
  std::string client_;
  std::function<val::MatVariables()> dumpContents_;
};

}  // namespace calvian::remote
