// The helpers' request reader: the same request text goes to every field reader the helpers
// use and to a run of single field reads. A malformed request must end in calvian::Error (a
// RequestError naming the field, or an unusable variogram); nothing else may escape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "calc/contour_request.h"
#include "calc/data_points.h"
#include "calc/progress_report.h"
#include "calc/regression_service.h"
#include "calc/request_reader.h"
#include "calc/variogram_fields.h"
#include "calc/volume_request.h"
#include "platform/value/error.h"

namespace {

using calvian::calc::RequestReader;

struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
};

template <typename Read>
void attempt(const std::string& text, Read read) {
  try {
    RequestReader request(text);
    read(request);
  } catch (const calvian::Error&) {
  }
}

// Every kind of field read in turn until the text runs out, each failure passed over.
void fieldByField(RequestReader& request) {
  for (unsigned step = 0; !request.atEnd() && step < 4096; ++step) {
    try {
      switch (step % 7) {
        case 0:
          (void)request.integer("integer");
          break;
        case 1:
          (void)request.vector("vector");
          break;
        case 2:
          (void)request.twoRows("twoRows");
          break;
        case 3:
          (void)request.optionalNumber("optional");
          break;
        case 4:
          (void)request.number("number");
          break;
        case 5:
          (void)request.text("text");
          break;
        default:
          (void)calvian::calc::parseNumberLine(request.text("line"));
          break;
      }
    } catch (const calvian::Error&) {
    }
  }
}

}  // namespace

// Blocks of a few dozen bytes: the short inputs are read on several cores as large requests are.
constexpr std::size_t kSmallBlocks = 48;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  calvian::calc::setRequestBlockBytes(kSmallBlocks);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  using namespace calvian::calc;
  (void)inputExcerpt(text);
  // The lines found in blocks are the lines found in one piece.
  const std::vector<std::string_view> inBlocks = splitLines(text);
  setRequestBlockBytes(std::size_t(1) << 40);
  const std::vector<std::string_view> whole = splitLines(text);
  setRequestBlockBytes(kSmallBlocks);
  if (inBlocks != whole) std::abort();
  attempt(text, [](RequestReader& r) { (void)readContourRequest(r); });
  attempt(text, [](RequestReader& r) { (void)readVolumeRequest(r); });
  attempt(text, [](RequestReader& r) { (void)readDataPoints(r); });
  attempt(text, [](RequestReader& r) {
    VariogramFields fields;
    readTrailingShape(r, fields);
  });
  // The line fits are cheap enough on fuzzer-sized inputs to run whole.
  NullBuffer nothing;
  std::ostream quiet(&nothing);
  ProgressReport progress("tavrop-fuzz", quiet);
  attempt(text, [&](RequestReader& r) { (void)answerTotalLeastSquares(r, progress); });
  attempt(text, [&](RequestReader& r) { (void)answerRobustLine(r, progress); });
  attempt(text, fieldByField);
  return 0;
}
