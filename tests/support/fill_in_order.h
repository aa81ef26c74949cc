#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/object_batch.h"

namespace calvian::test {

// A fill for createMany that gives each object what `fill` gives it called for every object in
// turn, worked out here first: for fills that draw from one generator of random numbers, which
// createMany's threads may not share. `values` is the number of own values of the batch.
inline hg::NewObjectFill fillInOrder(std::size_t count, std::size_t values,
                                     const hg::NewObjectFill& fill) {
  struct Given {
    std::vector<val::Value> values;
    hg::TagText tag;
  };
  auto given = std::make_shared<std::vector<Given>>(count);
  for (std::size_t i = 0; i < count; ++i) {
    Given& g = (*given)[i];
    g.values.resize(values);
    hg::NewObject object;
    object.values = g.values;
    fill(i, object);
    g.tag = std::move(object.tag);
  }
  return [given](std::size_t i, hg::NewObject& o) {
    Given& g = (*given)[i];
    for (std::size_t k = 0; k < g.values.size(); ++k) o.values[k] = std::move(g.values[k]);
    o.tag = std::move(g.tag);
  };
}

}  // namespace calvian::test
