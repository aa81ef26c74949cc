#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/view_actions.h"
#include "editor/editor_handlers.h"
#include "editor/editor_modes.h"
#include "editor/mode_picks.h"
#include "platform/graphics/delete_objects.h"
#include "pointer_at.h"
#include "started_program.h"
#include "state/editor_state.h"

namespace calvian::test {

// The started program with the editor's handlers and the view actions, the drawing axes showing
// the given limits, the editor's variables fresh.
class EditorProgramTest : public StartedProgramTest {
 protected:
  EditorProgramTest() {
    editorState() = EditorState{};
    editor::modeState<editor::SplinePicks>() = {};
    editor::modeState<editor::Measured>() = {};
    editor::registerEditorHandlers();
    registerViewActions();
    registerViewToggles();
    startProgram();
    // An empty drawing: the tests draw what they need.
    for (hg::Handle h : drawing()) hg::deleteObject(h);
    setView(0, 10, 0, 8);
  }
  ~EditorProgramTest() override { editorState() = EditorState{}; }

  void setView(double x0, double x1, double y0, double y1) {
    hg::set(ax(), {{"XLim", val::Value::row({x0, x1})}, {"YLim", val::Value::row({y0, y1})}});
  }
  std::array<double, 4> view() const {
    const val::Value x = hg::get(ax(), "XLim"), y = hg::get(ax(), "YLim");
    return {x.number(0), x.number(1), y.number(0), y.number(1)};
  }
  std::string status() const { return hg::get(programState().infoHandle, "String").str(); }
  std::string handler(const char* name) const { return hg::get(fig(), name).str(); }
  // Names a mode and the handlers it installs without its action: for unit tests of the press
  // dispatcher and of states no menu row leads to. Window tests choose modes from their menus.
  void arm(const std::string& mode, const char* motion = "k72motion", const char* up = "") {
    programState().OpEnDibujo = mode;
    hg::set(fig(), {{"WindowButtonMotionFcn", val::Value(motion)},
                    {"WindowButtonUpFcn", val::Value(up)},
                    {"WindowButtonDownFcn", "k72down"}});
  }
  // The anchor a first press leaves.
  void anchorAt(double x, double y) { editorState().origenSegmento = {{x, y, 0}, {x, y, 1}}; }
  // Position of a rectangle or text.
  std::vector<double> positionOf(hg::Handle h) const { return hg::get(h, "Position").toVector(); }
};

}  // namespace calvian::test
