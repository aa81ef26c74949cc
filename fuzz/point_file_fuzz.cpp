// The point-file reader: any bytes give points or a problem with its line, never more; and the
// file read in runs of a few dozen bytes, and its points passed over a few at a time, on several
// cores gives what it gives read in one piece and passed over whole.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "exchange/point_file.h"

namespace {

using calvian::exchange::PointFileData;
using calvian::exchange::PointFileProblem;
using calvian::exchange::PointFileResult;

constexpr std::size_t kSmallRuns = 40;
constexpr std::size_t kSmallPasses = 3;

bool sameData(const PointFileData& a, const PointFileData& b) {
  const auto sameNumbers = [](const std::vector<double>& x, const std::vector<double>& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!(x[i] == y[i])) return false;
    return true;
  };
  return a.ids == b.ids && a.tags == b.tags && sameNumbers(a.first, b.first) &&
         sameNumbers(a.second, b.second) && sameNumbers(a.height, b.height) &&
         a.firstDecimals == b.firstDecimals && a.secondDecimals == b.secondDecimals &&
         a.heightDecimals == b.heightDecimals && a.farPointCount == b.farPointCount &&
         a.reading == b.reading && a.readings == b.readings &&
         a.firstDifference == b.firstDifference && a.doubtfulLines == b.doubtfulLines &&
         std::equal(a.farPoints.begin(), a.farPoints.end(), b.farPoints.begin(), b.farPoints.end(),
                    [](const auto& p, const auto& q) {
                      return p.line == q.line && p.id == q.id && p.distance == q.distance;
                    });
}

bool sameProblem(const PointFileProblem& a, const PointFileProblem& b) {
  return a.kind == b.kind && a.line == b.line && a.found == b.found && a.expected == b.expected &&
         a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  calvian::exchange::setPointFileRunBytes(kSmallRuns);
  calvian::exchange::setPointPassSize(kSmallPasses);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const PointFileResult result = calvian::exchange::parsePointFile(bytes);
  if (const auto* points = std::get_if<PointFileData>(&result)) {
    const std::size_t n = points->size();
    // One entry per point in every column, and only finite coordinates within the bound.
    if (points->first.size() != n || points->second.size() != n || points->height.size() != n ||
        points->tags.size() != n || n == 0)
      std::abort();
    for (std::size_t i = 0; i < n; ++i)
      for (const double v : {points->first[i], points->second[i], points->height[i]})
        if (!(std::abs(v) <= calvian::exchange::kLargestPointCoordinate)) std::abort();
  }
  calvian::exchange::setPointFileRunBytes(std::size_t(1) << 40);
  calvian::exchange::setPointPassSize(std::size_t(1) << 40);
  const PointFileResult whole = calvian::exchange::parsePointFile(bytes);
  calvian::exchange::setPointFileRunBytes(kSmallRuns);
  calvian::exchange::setPointPassSize(kSmallPasses);
  if (result.index() != whole.index()) std::abort();
  // The plain reading of every line by every reading, on one core, reads the file alike.
  const PointFileResult plain = calvian::exchange::parsePointFileByEveryReading(bytes);
  if (plain.index() != result.index()) std::abort();
  if (const auto* points = std::get_if<PointFileData>(&plain)) {
    if (!sameData(*points, std::get<PointFileData>(result))) std::abort();
  } else if (!sameProblem(std::get<PointFileProblem>(plain), std::get<PointFileProblem>(result))) {
    std::abort();
  }
  if (const auto* points = std::get_if<PointFileData>(&result)) {
    if (!sameData(*points, std::get<PointFileData>(whole))) std::abort();
  } else if (!sameProblem(std::get<PointFileProblem>(result), std::get<PointFileProblem>(whole))) {
    std::abort();
  }
  // Each reading asked for by name, as the import asks for the one the user chose, reads the
  // file as the plain reading does.
  using calvian::exchange::PointReading;
  for (const PointReading r : {PointReading::DecimalPoint, PointReading::DecimalComma,
                               PointReading::IdLast, PointReading::IdLastDecimalComma}) {
    const PointFileResult quick = calvian::exchange::parsePointFile(bytes, r);
    const PointFileResult plainly = calvian::exchange::parsePointFileByEveryReading(bytes, r);
    if (quick.index() != plainly.index()) std::abort();
    if (const auto* points = std::get_if<PointFileData>(&quick)) {
      if (!sameData(*points, std::get<PointFileData>(plainly))) std::abort();
    } else if (!sameProblem(std::get<PointFileProblem>(quick),
                            std::get<PointFileProblem>(plainly))) {
      std::abort();
    }
  }
  return 0;
}
