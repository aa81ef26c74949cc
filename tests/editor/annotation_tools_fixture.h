#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/drawing_actions.h"
#include "editor/editor_idioms.h"
#include "editor_program_fixture.h"
#include "platform/graphics/events.h"
#include "platform/graphics/typed_access.h"
#include "state/k72.h"

namespace calvian::test {

// The started program with the drawing actions, the drawing axes over survey-like coordinates
// off any grid, snapping tolerance 0.4 and current layer 3.
class AnnotationToolsTest : public EditorProgramTest {
 protected:
  AnnotationToolsTest() {
    registerDrawingActions();
    setView(5030.2, 5050.7, 7210.1, 7226.5);
    prefs().setField("tol", val::Value(0.4));
    prefs().setField("layer", val::Value(3.0));
  }
  val::Value& prefs() { return programState().valoresPorDefecto; }
  void left(double x, double y) { pressAt(ax(), x, y); }
  void right(double x, double y) { pressAt(ax(), x, y, hg::MouseButton::Right); }
  void move(double x, double y) { moveTo(ax(), x, y); }
  static std::vector<double> xs(hg::Handle h) { return val::Value(hg::get(h, "XData")).toVector(); }
  static std::vector<double> ys(hg::Handle h) { return val::Value(hg::get(h, "YData")).toVector(); }
  static std::vector<double> zs(hg::Handle h) { return val::Value(hg::get(h, "ZData")).toVector(); }
  // The objects of a type made since `before` (a snapshot of drawing()).
  hg::Handles madeSince(const hg::Handles& before, hg::Type type) const {
    hg::Handles out;
    for (hg::Handle h : drawing())
      if (hg::typeOf(h) == type && std::find(before.begin(), before.end(), h) == before.end())
        out.push_back(h);
    return out;
  }
  bool visible(hg::Handle h) const { return hg::get(h, "Visible").str() == "on"; }
  double userdata(hg::Handle h) const { return hg::userDataOf(h).number(0); }
};

}  // namespace calvian::test
