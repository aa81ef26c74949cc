/*
 * Reads an answer through one cursor, so blocks must be asked for in the order the answer holds
 * them; read returns a block silently, and plain adds the report for an empty one.
 */
#include "remote/answer_decoder.h"

#include "platform/graphics/console.h"
#include "remote/diagnostic_dump.h"

namespace calvian::remote {

// cursor_ is declared before client_, so it copies the name before the move.
AnswerDecoder::AnswerDecoder(std::span<const double> answer, std::string client,
                             std::function<val::MatVariables()> dumpContents)
    : cursor_(answer, client), client_(std::move(client)), dumpContents_(std::move(dumpContents)) {}

AnswerBlock AnswerDecoder::read(std::string_view output) {
  AnswerBlock block;
  block.m = cursor_.size(output);
  block.n = cursor_.size(output);
  // An empty block consists of its two sizes alone, so the cursor already stands at the next
  // block.
  if (!block.empty()) block.value = cursor_.matrix(block.m, block.n, output);
  return block;
}

val::Value AnswerDecoder::plain(std::string_view output) {
  AnswerBlock block = read(output);
  if (block.empty()) {
    problem(problemLine(output));
    dump();
  }
  return std::move(block.value);
}

void AnswerDecoder::problem(std::string_view line) const {
  hg::consoleLine(line);
}

void AnswerDecoder::dump() const {
  writeDump(client_, dumpContents_());
}

std::string AnswerDecoder::problemLine(std::string_view output) const {
  return "Problemas con \"" + std::string(output) + "\" en " + client_;
}

}  // namespace calvian::remote
