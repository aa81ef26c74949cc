// The program's reading of a helper's answer file: the first line, the answer numbers, then the
// blocks decoded as the contour client does (both grid layouts) and as the clients that keep
// every block's size do. An answer that cannot be decoded must end in calvian::Error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/graphics/console.h"
#include "platform/value/error.h"
#include "remote/answer_decoder.h"
#include "remote/answer_reader.h"
#include "remote/diagnostic_dump.h"
#include "remote/terrain_model_record.h"
#include "scratch_file.h"
#include "value_walk.h"

namespace {

using calvian::remote::AnswerBlock;
using calvian::remote::AnswerDecoder;

AnswerDecoder decoderOf(const std::vector<double>& answer, const char* client) {
  return AnswerDecoder(answer, client, [&answer] {
    return calvian::val::MatVariables{{"temporal", calvian::remote::columnValue(answer)}};
  });
}

// Contours by triangulation or cubic gridding: cs, cnivel, then the grid block in layout A.
void contourAnswer(const std::vector<double>& answer) {
  AnswerDecoder d = decoderOf(answer, "fuzz_contours");
  calvian::fuzz::walkValue(d.plain("cs"));
  calvian::fuzz::walkValue(d.plain("cnivel"));
  const AnswerBlock grid = d.read("mdt");
  if (!grid.empty()) calvian::fuzz::walkValue(calvian::remote::layoutARecord(grid.value));
}

// Contours by kriging: the grid in layout B, then the error contours and the slope arrows.
void krigingAnswer(const std::vector<double>& answer) {
  AnswerDecoder d = decoderOf(answer, "fuzz_kriging");
  (void)d.plain("cs");
  (void)d.plain("cnivel");
  const std::size_t m = d.cursor().size("mdt"), n = d.cursor().size("mdt");
  if (m * n != 0) calvian::fuzz::walkValue(calvian::remote::layoutBRecord(d.cursor()));
  for (const char* output : {"Csigma", "errlevel", "body", "heads"})
    calvian::fuzz::walkValue(d.plain(output));
  calvian::fuzz::walkValue(d.read("markers").value);
}

// Blocks read one after the other to the end, a lone number where one is left.
void blockByBlock(const std::vector<double>& answer) {
  AnswerDecoder d = decoderOf(answer, "fuzz_blocks");
  while (d.cursor().remaining() > 1) calvian::fuzz::walkValue(d.read("block").value);
  if (d.cursor().remaining() == 1) (void)d.cursor().number("status");
}

template <typename Decode>
void attempt(const std::vector<double>& answer, Decode decode) {
  try {
    decode(answer);
  } catch (const calvian::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Diagnostic dumps go to the scratch folder; console lines are dropped.
  ::setenv("CALVIAN_HOME", calvian::fuzz::scratchDir().c_str(), 1);
  calvian::hg::setConsoleSink([](std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = calvian::fuzz::scratchFile("TEMPORAL", data, size);
  std::vector<double> answer;
  try {
    if (calvian::remote::isErrorLine(calvian::remote::firstAnswerLine(file))) return 0;
    answer = calvian::remote::myload(file);
  } catch (const calvian::Error&) {
    return 0;
  }
  calvian::remote::replaceMissingValues(answer);
  attempt(answer, contourAnswer);
  attempt(answer, krigingAnswer);
  attempt(answer, blockByBlock);
  return 0;
}
