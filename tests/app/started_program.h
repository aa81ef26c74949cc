#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/job_hooks.h"
#include "app/preferences.h"
#include "app/shell_actions.h"
#include "app/tool_windows.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "program_test_support.h"
#include "scripted_dialogs.h"
#include "scripted_user.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian::test {

// The program with its shell actions, a scripted user and scripted file dialogs, started (or
// about to be) on a 1024 x 768 screen with the program's data files and a scratch user folder.
class StartedProgramTest : public ProgramTest {
 protected:
  StartedProgramTest() {
    clearToolWindows();
    clearJobSteps();
    registerShellActions();
  }

  // A default.mat of this screen with the given language, so that no question is asked.
  void writeDefaults(const std::string& idioma = "EN") { writeDefaultsFile(home.path(), idioma); }

  void startProgram() {
    writeDefaults();
    k72("start");
    ASSERT_TRUE(hg::ishandle(programState().fig)) << "the program did not start";
  }

  hg::Handle fig() const { return programState().fig; }
  hg::Handle ax() const { return programState().ax; }

  // A data point (a one-vertex line with its elevation) and a polyline on the current layer.
  hg::Handle drawPoint(double x, double y, double z, const std::string& tag = "P:") {
    return hg::create(hg::Type::Line, ax(),
                      {{"XData", val::Value(x)},
                       {"YData", val::Value(y)},
                       {"ZData", val::Value(z)},
                       {"Marker", "+"},
                       {"LineStyle", "none"},
                       {"Tag", tag},
                       {"UserData", val::Value(1.0)}});
  }
  hg::Handle drawLine(std::vector<double> x, std::vector<double> y, double layer = 1) {
    return hg::create(hg::Type::Line, ax(),
                      {{"XData", val::Value::row(x)},
                       {"YData", val::Value::row(y)},
                       {"UserData", val::Value(layer)}});
  }
  // Something drawn since the last save.
  void changeDrawing() {
    drawLine({0, 5}, {0, 5});
    drawingChanged();
  }

  // The objects of the drawing other than the tooltip pair.
  hg::Handles drawing() const {
    hg::Handles out;
    for (hg::Handle h : hg::allChildren(ax()))
      if (hg::tagOf(h) != "letrerito") out.push_back(h);
    return out;
  }

  std::string title() const { return hg::get(fig(), "Name").str(); }
  bool open() const { return hg::ishandle(fig()) && fig() != hg::kRoot; }

  hg::ScriptedUser user;
  hg::ScriptedDialogs dialogs;
};

}  // namespace calvian::test
