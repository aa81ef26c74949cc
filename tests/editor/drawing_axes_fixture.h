#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"

namespace calvian::editor {

// A fresh object world with one hidden window whose current axes are 100 x 100 points showing
// [0 10] x [0 10] (one point per pixel), left in normalized units as the drawing axes are.
// Console lines are captured.
class DrawingAxesTest : public ::testing::Test {
 protected:
  DrawingAxesTest() {
    previousSink_ =
        hg::setConsoleSink([this](std::string_view line) { console.emplace_back(line); });
    hg::set(hg::kRoot, "ScreenPixelsPerInch", 72.0);
    fig = hg::create(hg::Type::Figure, hg::kRoot,
                     {{"Visible", "off"}, {"Position", val::Value::row({0, 0, 200, 200})}});
    ax = hg::create(hg::Type::Axes, fig,
                    {{"Units", "points"},
                     {"Position", val::Value::row({50, 50, 100, 100})},
                     {"XLim", val::Value::row({0, 10})},
                     {"YLim", val::Value::row({0, 10})}});
    hg::set(ax, "Units", "normalized");
  }
  ~DrawingAxesTest() override { hg::setConsoleSink(std::move(previousSink_)); }

  std::vector<std::string> console;
  hg::Handle fig = 0;
  hg::Handle ax = 0;

 private:
  hg::ScopedWorld world_;
  hg::ConsoleSink previousSink_;
};

}  // namespace calvian::editor
