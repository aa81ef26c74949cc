#pragma once

// The program's main window as the editor's benchmarks start it, in the current world: the
// program's state fresh with the given preferences, the console quiet, a 1920 x 1200 screen, a
// figure of 1920 x 1080 pixels taking the editor's mouse callbacks and an axes over all of it
// showing the plan [e0, e0 + w] x [n0, n0 + h] at true scale.
#include <string_view>
#include <utility>

#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/object_api.h"
#include "state/editor_state.h"
#include "state/program_state.h"

namespace calvian::bench {

inline ProgramState& openPlanWindow(val::Value prefs, double e0, double n0, double w, double h) {
  programState() = ProgramState{};
  editorState() = EditorState{};
  hg::setConsoleSink([](std::string_view) {});
  hg::setScreen(1920, 1200, 96);
  ProgramState& s = programState();
  s.valoresPorDefecto = std::move(prefs);
  s.fig = hg::create(hg::Type::Figure, hg::kRoot,
                     {{"Visible", "off"},
                      {"Units", "pixels"},
                      {"Position", val::Value::row({0, 0, 1920, 1080})},
                      {"WindowButtonMotionFcn", "k72motion"},
                      {"WindowButtonDownFcn", "k72down"},
                      {"WindowButtonUpFcn", "k72up"}});
  s.ax = hg::create(hg::Type::Axes, s.fig,
                    {{"Units", "normalized"},
                     {"Position", val::Value::row({0, 0, 1, 1})},
                     {"XLimMode", "manual"},
                     {"YLimMode", "manual"},
                     {"XLim", val::Value::row({e0, e0 + w})},
                     {"YLim", val::Value::row({n0, n0 + h})},
                     {"DataAspectRatio", val::Value::row({1, 1, 1})},
                     {"NextPlot", "add"}});
  return s;
}

}  // namespace calvian::bench
