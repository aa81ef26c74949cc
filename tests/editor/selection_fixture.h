#pragma once

#include <string>
#include <vector>

#include "app/drawing_actions.h"
#include "app/edit_actions.h"
#include "app/point_labels.h"
#include "app/selection_actions.h"
#include "editor/dialog_openers.h"
#include "editor/editor_idioms.h"
#include "editor/selection_support.h"
#include "editor_program_fixture.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/typed_access.h"
#include "state/undo_state.h"

namespace calvian::test {

// The started program with the selection and edit actions, a survey-like view and fake property
// dialogs that remember how they were opened.
class SelectionTest : public EditorProgramTest {
 protected:
  struct Opened {
    std::string dialog;
    hg::PropList pairs;
  };

  SelectionTest() {
    registerDrawingActions();
    registerSelectionActions();
    registerEditActions();
    registerPointLabels();
    setView(X0, X0 + 40, Y0, Y0 + 30);
    prefs().setField("tol", val::Value(0.25));
    prefs().setField("layer", val::Value(2.0));
    for (const char* d : {"proppuntos_export", "propnorte_export", "proprectangle_export",
                          "proplineas_export", "editarpuntos_export", "proptextos_export"})
      editor::registerDialogOpener(d, [this, d](const hg::PropList& pairs) {
        opened.push_back({d, pairs});
        return hg::Handle(0);
      });
  }
  ~SelectionTest() override { editor::clearDialogOpeners(); }

  static constexpr double X0 = 6312.4, Y0 = 4187.9;
  val::Value& prefs() { return programState().valoresPorDefecto; }
  void left(double x, double y) { test::pressAt(ax(), X0 + x, Y0 + y); }
  void shift(double x, double y) {
    test::pressAt(ax(), X0 + x, Y0 + y, hg::MouseButton::Left, hg::Modifiers{.shift = true});
  }
  void right(double x, double y) { test::pressAt(ax(), X0 + x, Y0 + y, hg::MouseButton::Right); }
  hg::Handle line(std::vector<double> x, std::vector<double> y, double layer = 1) {
    for (double& v : x) v += X0;
    for (double& v : y) v += Y0;
    return drawLine(x, y, layer);
  }
  hg::Handle point(double x, double y, double z, const std::string& tag = "P:") {
    return drawPoint(X0 + x, Y0 + y, z, tag);
  }
  hg::Handle text(double x, double y, double layer = 1) {
    return hg::create(hg::Type::Text, ax(),
                      {{"Position", val::Value::row({X0 + x, Y0 + y, 0})},
                       {"String", "cota"},
                       {"UserData", val::Value(layer)}});
  }
  hg::Handle rectangle(double x, double y, double w, double h, double curv) {
    return hg::create(hg::Type::Rectangle, ax(),
                      {{"Position", val::Value::row({X0 + x, Y0 + y, w, h})},
                       {"Curvature", val::Value::row({curv, curv})},
                       {"UserData", val::Value(1.0)}});
  }
  static bool selected(hg::Handle h) { return hg::get(h, "Selected").str() == "on"; }
  // The selected objects other than the axes.
  hg::Handles selection() const {
    hg::Handles out;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().where("Selected", val::Value("on"))))
      if (h != ax()) out.push_back(h);
    return out;
  }
  std::size_t undoCount() const { return programState().undoList.size(); }
  const val::Value& lastUndo() const { return programState().undoList.back(); }
  std::string redoTag() const { return hg::tagOf(programState().BTNRedo); }

  std::vector<Opened> opened;
};

}  // namespace calvian::test
