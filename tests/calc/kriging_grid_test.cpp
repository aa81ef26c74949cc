// The kriging grid and slope arrows of a survey with one stray coordinate: the cost follows the
// points and the detail asked for, not the box the stray point makes.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/answer_writer.h"
#include "calc/contour_service.h"
#include "calc/grid_rule.h"
#include "calc/progress_report.h"
#include "calc/request_reader.h"
#include "platform/value/error.h"

namespace calvian::calc {
namespace {

struct Survey {
  std::vector<double> x, y, z;
};

// Forty shots over a plot of about 120 x 98 m, in projected coordinates.
Survey plot() {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> u(0, 1);
  Survey s;
  for (int i = 0; i < 40; ++i) {
    const double x = 512034.25 + 120.5 * u(random), y = 6183402.5 + 98.25 * u(random);
    s.x.push_back(x);
    s.y.push_back(y);
    s.z.push_back(101.5 + 0.012 * (x - 512034.25) + 4 * u(random));
  }
  return s;
}

std::string krigingRequest(const Survey& s, double detail) {
  std::string text = "user\rkey\rKRIGEADO\r";
  char line[64];
  const auto real = [&](double v) {
    std::snprintf(line, sizeof line, "%.17g\r", v);
    text += line;
  };
  const auto vector = [&](const std::vector<double>& v) {
    text += std::to_string(v.size()) + "\r";
    for (double x : v) real(x);
  };
  vector(s.x), vector(s.y), vector(s.z), vector({0, 103, 105, 107});
  real(detail);
  for (int k = 0; k < 4; ++k) vector({0});
  for (double v : {1.0, 200.0, 4.0, 0.0, 1.0, 0.0, 0.0}) real(v);
  return text;
}

// The numbers of an answer after its "OK" line.
std::vector<double> numbersOf(const std::string& answer) {
  std::istringstream in(answer.substr(3));
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// The grid of a kriging answer: its abscissas and ordinates (layout B, after the contour block
// and the level row).
std::pair<std::size_t, std::size_t> gridOf(const std::string& answer) {
  const std::vector<double> v = numbersOf(answer);
  std::size_t at = 0;
  for (int block = 0; block < 2; ++block) at += 2 + std::size_t(v.at(at) * v.at(at + 1));
  return {std::size_t(v.at(at + 2)), std::size_t(v.at(at + 3))};
}

// The rows of the three records of slope arrows of a kriging answer (bodies, heads, markers),
// after its grid and its error contours.
std::size_t arrowRows(const std::string& answer) {
  const std::vector<double> v = numbersOf(answer);
  std::size_t at = 0;
  for (int block = 0; block < 2; ++block) at += 2 + std::size_t(v.at(at) * v.at(at + 1));
  const std::size_t mx = std::size_t(v.at(at + 2)), my = std::size_t(v.at(at + 3));
  at += 4 + mx + my + 4 * mx * my;
  for (int block = 0; block < 2; ++block) at += 2 + std::size_t(v.at(at) * v.at(at + 1));
  std::size_t rows = 0;
  for (int block = 0; block < 3; ++block) {
    rows += std::size_t(v.at(at));
    at += 2 + std::size_t(v.at(at) * v.at(at + 1));
  }
  EXPECT_EQ(at, v.size());
  return rows;
}

std::string answerTo(const std::string& request) {
  RequestReader reader(request);
  std::ostringstream lines;
  ProgressReport progress("tavrop", lines);
  return answerContours(reader, progress).text();
}

TEST(KrigingGrid, OneStrayCoordinateIsRefusedByNameBeforeAnyGrid) {
  const Survey survey = plot();
  Survey stray = survey;
  stray.x[17] = 51203.425;  // 512034.25 with a digit left out: 460 km to the west
  for (const double detail : {20.0, 40.0}) {
    SCOPED_TRACE(detail);
    // The survey alone: the grid of the grid rule over the box of its points, as ever.
    const std::string plain = answerTo(krigingRequest(survey, detail));
    ASSERT_EQ(plain.rfind("OK\n", 0), 0u) << plain.substr(0, 200);
    double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
    for (std::size_t k = 0; k < survey.x.size(); ++k) {
      xmin = std::min(xmin, survey.x[k]), xmax = std::max(xmax, survey.x[k]);
      ymin = std::min(ymin, survey.y[k]), ymax = std::max(ymax, survey.y[k]);
    }
    const Grid rule = gridRule({xmin, xmax, ymin, ymax}, detail);
    EXPECT_EQ(gridOf(plain), std::make_pair(rule.x.size(), rule.y.size()));
    EXPECT_GT(arrowRows(plain), 15u * 10u);

    // With the stray point the box would be 4 700 times longer than high: the request is refused
    // naming the point, before any grid or lattice of arrows is made over that box.
    std::string refusal;
    try {
      answerTo(krigingRequest(stray, detail));
    } catch (const Error& e) {
      refusal = e.what();
    }
    EXPECT_EQ(refusal.rfind("data point 18 (x 51203.425, y ", 0), 0u) << refusal;
  }
}

}  // namespace
}  // namespace calvian::calc
