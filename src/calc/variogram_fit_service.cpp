/*
 * Picks the variogram model that best predicts the data points and answers its parameters. Points
 * are merged and checked first; then each candidate model is fitted to one shared empirical
 * variogram and scored by cross-validation, with the best score so far carried through the loop.
 * The empirical variogram and the starting values come from all merged points, while the scoring
 * may use a smaller sample. Input that leads to no fit ends in a thrown Error, so the answer is
 * written only once a winner exists.
 */
#include "calc/variogram_fit_service.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calc/cross_validation.h"
#include "calc/data_points.h"
#include "calc/empirical_variogram.h"
#include "calc/memory_budget.h"
#include "calc/variogram_fit.h"
#include "platform/numeric/stats.h"
#include "platform/value/error.h"
#include "platform/value/text_number.h"

namespace calvian::calc {

namespace {

constexpr std::size_t kMostValidationPoints = 3000;

// The distinct fittable model numbers among the requested ones, in the order asked.
std::vector<int> candidateModels(const std::vector<double>& requested) {
  std::vector<int> models;
  for (double m : requested) {
    // The negated range test also drops NaN, for which both comparisons are false, and it runs
    // before the cast so that int(m) only sees small whole numbers. A request of 4, 2.5, 4, 99
    // leaves just 4, provided that model is fittable.
    if (!(m >= 1 && m <= 15) || m != std::floor(m)) continue;
    const int model = int(m);
    if (isFittableModel(model) && std::find(models.begin(), models.end(), model) == models.end())
      models.push_back(model);
  }
  return models;
}

std::string listed(const std::vector<double>& values) {
  std::string text;
  for (double v : values) text += (text.empty() ? "" : " ") + val::num2str(v);
  return text.empty() ? "none" : text;
}

// The points for cross-validation: all of them, or a fixed-seed sample of the allowed size.
DataPoints validationPoints(const DataPoints& points) {
  if (points.size() <= kMostValidationPoints) return points;
  std::vector<std::size_t> order(points.size());
  std::iota(order.begin(), order.end(), 0);
  std::mt19937_64 random(20240607);
  // A partial Fisher-Yates shuffle: step k swaps into place k one of the entries not yet drawn, so
  // no index comes twice. The plain remainder keeps the draw independent of the standard library,
  // which std::uniform_int_distribution does not promise.
  for (std::size_t k = 0; k < kMostValidationPoints; ++k)
    std::swap(order[k], order[k + random() % (order.size() - k)]);
  order.resize(kMostValidationPoints);
  std::sort(order.begin(), order.end());
  DataPoints sample;
  for (std::size_t k : order) {
    sample.x.push_back(points.x[k]);
    sample.y.push_back(points.y[k]);
    sample.z.push_back(points.z[k]);
  }
  return sample;
}

struct Candidate {
  FittedVariogram fit;
  CrossValidation cv;
};

bool better(const Candidate& a, const Candidate& b) {
  // Deviations count alike on both sides of 1: an msse of 0.5 and one of 1.5 tie, and the smaller
  // mse decides.
  const double da = std::fabs(a.cv.msse - 1), db = std::fabs(b.cv.msse - 1);
  if (da != db) return da < db;
  return a.cv.mse < b.cv.mse;
}

// The pairs of the empirical variogram and the dense system of the cross-validation.
double fitMemory(std::size_t points) {
  constexpr double kPairBytes = 24, kMostPairs = 4.5e6;
  const double n = double(points);
  // The pair count n * n / 2 reaches its cap at 3000 points, where 4.5e6 pairs take 108 MB; beyond
  // that this term stays constant.
  return surfaceMemory(true, std::min(points, kMostValidationPoints)) +
         kPairBytes * std::min(n * n / 2, kMostPairs);
}

}  // namespace

AnswerWriter answerVariogramFit(RequestReader& request, ProgressReport& progress) {
  const DataPoints points = readDataPoints(request);
  const std::vector<double> requested = request.vector("modelos_a_considerar");
  const DataPoints merged = mergedDataPoints(points);
  if (merged.size() < 4)
    throw Error("a variogram needs at least 4 distinct data points; there are " +
                std::to_string(merged.size()));
  if (std::all_of(merged.z.begin(), merged.z.end(), [&](double z) { return z == merged.z[0]; }))
    throw Error("all heights are equal: there is no variation to fit a variogram to");
  const std::vector<int> models = candidateModels(requested);
  if (models.empty())
    throw Error("none of the requested variogram models (" + listed(requested) + ") can be fitted");

  requireMemory(fitMemory(merged.size()));
  const EmpiricalVariogram empirical = empiricalVariogram(merged);
  const double sd = num::standardDeviation(merged.z);
  const double sill0 = sd * sd, range0 = empirical.largestDistance / 3;
  const DataPoints validation = validationPoints(merged);

  std::optional<Candidate> best;
  for (std::size_t k = 0; k < models.size(); ++k) {
    progress.report("fitting and cross-validation", double(k) / double(models.size()));
    const std::optional<FittedVariogram> fit =
        fitVariogramModel(empirical, models[k], sill0, range0);
    if (!fit) continue;
    const std::optional<CrossValidation> cv = leaveOneOut(validation, fit->structure);
    if (!cv) continue;
    const Candidate c{*fit, *cv};
    // The comparison is strict, so a full tie keeps the model requested earlier.
    if (!best || better(c, *best)) best = c;
  }
  progress.report("fitting and cross-validation", 1);
  if (!best)
    throw Error("no variogram model could be fitted to these data (models tried: " +
                listed(requested) + ")");

  const terrain::VariogramStructure& s = best->fit.structure;
  AnswerWriter answer;
  answer.number(s.S);
  answer.number(s.R);
  answer.number(s.model);
  answer.number(0);  // drift degree: the fit is for ordinary kriging
  answer.number(1);  // Polin code of "monom   "
  answer.number(s.r);
  answer.number(s.b);
  return answer;
}

}  // namespace calvian::calc
