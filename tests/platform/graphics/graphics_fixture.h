#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"

namespace calvian::hg {

// Every test gets a fresh object world and captures the console lines.
class GraphicsTest : public ::testing::Test {
 protected:
  GraphicsTest() {
    previousSink_ = setConsoleSink([this](std::string_view line) { console.emplace_back(line); });
  }
  ~GraphicsTest() override { setConsoleSink(std::move(previousSink_)); }

  std::vector<std::string> console;

 private:
  ScopedWorld world_;
  ConsoleSink previousSink_;
};

inline val::Value row(std::initializer_list<double> xs) {
  return val::Value::row(xs);
}

// Element-wise comparison within a tolerance.
inline void expectNear(const val::Value& got, std::initializer_list<double> want,
                       double tol = 1e-9) {
  ASSERT_EQ(got.numel(), want.size());
  std::size_t i = 0;
  for (double w : want) EXPECT_NEAR(got.number(i++), w, tol) << "element " << i;
}

}  // namespace calvian::hg
