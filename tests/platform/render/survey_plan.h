#pragma once

// A plan of surveyed points made twice, once imported (rows of a batch) and once drawn one by
// one, and what each form of it shows: the tests that compare the two forms build on it.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/object_batch.h"
#include "platform/render/figure_renderer.h"
#include "platform/value/value.h"

namespace calvian::render {

// An import over a curved bank at survey coordinates, with heights or without (a point drawn
// without a height has no ZData): shots at irregular places, one taken twice.
struct Shots {
  std::vector<double> x, y, z, layer;
  std::vector<std::string> tags;
};

inline Shots shots(std::size_t n, std::size_t first, bool heights) {
  Shots s;
  for (std::size_t i = 0; i < n; ++i) {
    const double k = static_cast<double>(i + first);
    const double u = 0.5 + 0.5 * std::sin(12.9898 * k + 0.3), v = 0.5 + 0.5 * std::cos(7.233 * k);
    double x = 2.3 + 25.1 * u + 0.8 * std::sin(3.1 * v), y = 1.1 + 7.4 * v + 0.05 * x;
    if (i == 7) {  // taken twice
      x = s.x[3];
      y = s.y[3];
    }
    s.x.push_back(x);
    s.y.push_back(y);
    s.z.push_back(heights ? 812.4 + 0.031 * x + 1.7 * std::sin(y / 5.3) : 0);
    s.layer.push_back(static_cast<double>(1 + (i * 5) % 3));
    s.tags.push_back("P" + std::to_string(first + i) + (i % 3 ? ": EJE" : ": BORDE DE CAMINO"));
  }
  return s;
}

inline const hg::PropList kSurveyLook = {{"Color", val::Value::row({0, 0, 0.5})},
                                         {"Marker", "+"},
                                         {"MarkerSize", val::Value(5.0)},
                                         {"LineStyle", "none"}};

// The shots under `ax` in the look above, imported as rows or drawn one by one with the same
// values, in the same order.
inline hg::Handles addShots(hg::Handle ax, const Shots& s, bool asRows) {
  const bool heights = s.z[0] != 0;
  hg::Handles points;
  if (!asRows) {
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      hg::PropList props = kSurveyLook;
      props.push_back({"XData", s.x[i]});
      props.push_back({"YData", s.y[i]});
      if (heights) props.push_back({"ZData", s.z[i]});
      props.push_back({"UserData", s.layer[i]});
      props.push_back({"Tag", s.tags[i]});
      points.push_back(hg::create(hg::Type::Line, ax, props));
    }
    return points;
  }
  std::vector<hg::NumberColumn> columns{{"XData", s.x}, {"YData", s.y}};
  if (heights) columns.push_back({"ZData", s.z});
  columns.push_back({"UserData", s.layer});
  hg::CreationBatch batch;
  return hg::createMany(hg::Type::Line, ax, kSurveyLook, {}, std::move(columns), s.x.size(),
                        [&](std::size_t i, hg::NewObject& o) { o.tag = s.tags[i]; });
}

// What one form of the plan shows: every point's values, the saved file and the picture.
struct Outcome {
  std::vector<val::Value> values, appData;
  std::string saved;
  QImage picture;
};

// The bytes of a saved file after its header's text, which tells when it was written.
inline std::string savedBytes(const std::filesystem::path& file) {
  constexpr std::size_t kHeaderText = 116;
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string all = bytes.str();
  return all.size() < kHeaderText ? std::string() : all.substr(kHeaderText);
}

// The file `figure` saves to `file`, and its picture.
inline void saveAndDraw(hg::Handle figure, const std::filesystem::path& file, Outcome& o) {
  hg::hgsave(figure, file);
  o.saved = savedBytes(file);
  FigureRenderer renderer(figure);
  o.picture = renderer.render();
}

inline void expectSame(const Outcome& seen, const Outcome& oracle, const std::string& when) {
  SCOPED_TRACE(when);
  ASSERT_EQ(seen.values.size(), oracle.values.size());
  for (std::size_t i = 0; i < seen.values.size(); ++i) {
    EXPECT_TRUE(seen.values[i].identical(oracle.values[i])) << "point " << i;
    EXPECT_TRUE(seen.appData[i].identical(oracle.appData[i])) << "point " << i;
  }
  EXPECT_FALSE(oracle.saved.empty());
  EXPECT_TRUE(seen.saved == oracle.saved) << "the saved files differ";
  EXPECT_TRUE(seen.picture == oracle.picture) << "the pictures differ";
}

}  // namespace calvian::render
