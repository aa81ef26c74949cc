// The public face of the Delaunay triangulation: the points checked, and made whole or in strips
// (triangulation_whole.cpp, triangulation_strips.cpp); no CGAL here.
#include "platform/numeric/triangulation.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/numeric/parallel_for.h"
#include "platform/numeric/triangulation_strips.h"
#include "platform/numeric/triangulation_whole.h"
#include "platform/value/error.h"

namespace calvian::num {

Triangulation::Triangulation(std::span<const double> x, std::span<const double> y)
    : Triangulation(x, y, nullptr, nullptr) {}

Triangulation::Triangulation(SharedCoordinates x, SharedCoordinates y)
    : Triangulation(*x, *y, &x, &y) {}

namespace {

// Coordinates a triangulation keeps of its own.
struct OwnCoordinates {
  Coordinates x, y;
};

}  // namespace

Triangulation::Triangulation(std::span<const double> x, std::span<const double> y,
                             SharedCoordinates* sharedX, SharedCoordinates* sharedY) {
  if (x.size() != y.size()) {
    throw Error("triangulation: x and y have different lengths (" + std::to_string(x.size()) +
                " and " + std::to_string(y.size()) + ")");
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      throw Error("triangulation: point " + std::to_string(i + 1) +
                  " has a coordinate that is not a finite number");
    }
  }
  const auto keep = [this](std::shared_ptr<const OwnCoordinates> own) {
    x_ = own->x;
    y_ = own->y;
    held_ = std::move(own);
  };
  // Made whole from the points as given, the coordinates read back from the records.
  const auto makeWhole = [&](std::span<const double> givenX, std::span<const double> givenY,
                             const std::function<void()>& letGo) {
    auto own = std::make_shared<OwnCoordinates>();
    state_ = detail::wholeTriangulation(givenX, givenY, letGo, triangles_, neighbours_, own->x,
                                        own->y, vertexTriangle_, work_);
    keep(std::move(own));
  };
  const std::size_t count = x.size();
  const auto letGoOfShares = [&] {
    if (sharedX) sharedX->reset(), sharedY->reset();
  };
  // As many strips for as many points on any machine, so that the triangles come in the same
  // order however many cores make them.
  const std::size_t strips = detail::stripCount(count);
  // The strips read the points where they are given; the coordinates are kept only once the
  // strips have won and their records are gone. Where they lose, the points are made whole from
  // where they are given, as a smaller set is, letting go of the caller's shares as early.
  std::optional<TriangulationState> made;
  if (strips > 1)
    made =
        detail::stripTriangulation(x, y, strips, triangles_, neighbours_, vertexTriangle_, work_);
  if (made) {
    state_ = *made;
    // The coordinates kept are the points as given: the caller's shares, read where they lie, or
    // a copy.
    if (sharedX) {
      x_ = x;
      y_ = y;
      held_ = std::make_shared<const std::pair<SharedCoordinates, SharedCoordinates>>(
          std::move(*sharedX), std::move(*sharedY));
    } else {
      auto own = std::make_shared<OwnCoordinates>();
      for (auto [from, to] : {std::pair{x, &own->x}, std::pair{y, &own->y}}) {
        resizeReady(*to, count);
        std::copy(from.begin(), from.end(), to->begin());
      }
      keep(std::move(own));
    }
  } else {
    // Made whole: too few points for strips, or the strips would not win, or did not fit
    // together.
    triangles_.clear();
    neighbours_.clear();
    makeWhole(x, y, letGoOfShares);
  }
  if (state_ == TriangulationState::Ok) buildStartIndex();
}

std::string Triangulation::degenerateReason() const {
  switch (state_) {
    case TriangulationState::Ok:
      return {};
    case TriangulationState::TooFewPoints:
      return "fewer than three distinct points";
    case TriangulationState::Collinear:
      return "all points lie on one line";
  }
  return {};
}

}  // namespace calvian::num
