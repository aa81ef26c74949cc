#pragma once

// The program started as `calvian` starts it, driven only as its user drives it: the whole
// program installed, the start-up run through to the new job that ends it, the real calculation
// helpers of the build, and a scripted user that presses only what is shown and enabled. Data
// points come in by the point import of the File menu; everything else by the menus, toolbar
// buttons, the windows' own controls and clicks in the plan.
//
//   class MyWindowTest : public test::UserProgramTest {};
//   TEST_F(MyWindowTest, ...) {
//     importPoints(survey);
//     menu("menucnivel");
//     user.in(contourWindow()).press("pushbutton10");
//     ...
//   }
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/job_file.h"
#include "app/job_hooks.h"
#include "app/shell_actions.h"
#include "app/tool_windows.h"
#include "editor/editor_modes.h"
#include "editor/mode_picks.h"
#include "installed_program.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "program_test_support.h"
#include "remote/exchange_folders.h"
#include "scripted_dialogs.h"
#include "scripted_user.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian::test {

struct SurveyPoint {
  double x, y, z;
};

class UserProgramTest : public ProgramTest {
 protected:
  UserProgramTest() : program_(CALVIAN_BIN, exchange.path()) {}

  // The start, as the program's main runs it, on a default.mat of this screen in this language.
  void SetUp() override { start(); }
  void start(const std::string& idioma = "EN") {
    writeDefaults(idioma);
    k72("start");
    ASSERT_TRUE(hg::ishandle(programState().fig)) << "the program did not start";
  }
  // Whatever the test did, the user was never refused.
  void TearDown() override {
    for (const std::string& r : user.refusals()) ADD_FAILURE() << r;
  }

  void writeDefaults(const std::string& idioma) { writeDefaultsFile(home.path(), idioma); }

  static hg::Handle fig() { return programState().fig; }
  static hg::Handle ax() { return programState().ax; }

  // A menu row or toolbar button of any shown window, by its tag, played now.
  void menu(const std::string& tag) { user.in(hg::kRoot).menu(tag).run(); }
  // A control of this window, by its tag, played now.
  void press(hg::Handle window, const std::string& tag) {
    user.in(window).press(tag).in(hg::kRoot).run();
  }
  void type(hg::Handle window, const std::string& tag, const std::string& text) {
    user.in(window).type(tag, text).in(hg::kRoot).run();
  }
  void pick(hg::Handle window, const std::string& tag, double entry) {
    user.in(window).pick(tag, entry).in(hg::kRoot).run();
  }
  // A click in the plan at drawing coordinates, played now.
  void click(double x, double y, hg::MouseButton button = hg::MouseButton::Left) {
    user.click("QUELVARAXES", x, y, button).run();
  }
  void rightClick(double x, double y) { click(x, y, hg::MouseButton::Right); }
  std::string status() const { return hg::get(programState().infoHandle, "String").str(); }

  // File › Import › Points (identifier, X, Y, Z) of a file holding these points; returns the
  // point objects the import drew, in the file's order.
  hg::Handles importPoints(const std::vector<SurveyPoint>& points,
                           const char* name = "survey.csv") {
    std::string text;
    char line[160];
    for (std::size_t i = 0; i < points.size(); ++i) {
      std::snprintf(line, sizeof line, "%zu,%.4f,%.4f,%.4f\n", 100 + i, points[i].x, points[i].y,
                    points[i].z);
      text += line;
    }
    const std::set<hg::Handle> before = [] {
      const hg::Handles h = hg::allChildren(ax());
      return std::set<hg::Handle>(h.begin(), h.end());
    }();
    dialogs.chooseFile(home.write(name, text).string());
    menu("importarDatos");
    hg::Handles drawn;
    for (hg::Handle h : hg::allChildren(ax()))
      if (!before.count(h) && hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == 1)
        drawn.push_back(h);
    std::reverse(drawn.begin(), drawn.end());  // children come newest first
    return drawn;
  }

  // File › Save as, File › New and File › Open through the menus and the file dialog.
  void saveJobAs(const std::string& path) {
    dialogs.chooseFile(path);
    menu("salvarComo");
  }
  void openJob(const std::string& path) {
    dialogs.chooseFile(path);
    menu("abrir");
  }
  void newJob() { menu("nuevo"); }
  // File › Export › DXF/DWG converter, answered with a program and its parameters.
  void chooseConverter(const std::string& program, const std::string& parameters) {
    user.in(hg::kRoot)
        .menu("setearDXF2DWGprogram")
        .type("Edit1", program)
        .type("Edit2", parameters)
        .press("OK")
        .run();
  }

  // A job file made elsewhere, as drawings bring rectangles and patches that no drawing tool
  // leaves: the objects `draw` puts in the plan, written by the program's own job writer, then
  // taken out of the plan again. The user opens it with File › Open (openJob).
  std::string jobHolding(const std::string& name, const std::function<void(hg::Handle)>& draw) {
    const hg::Handles before = drawing();
    const bool changed = programState().DebeGuardar;
    draw(ax());
    const std::string path = (home / name).string();
    writeJobFile(path);
    for (hg::Handle h : drawing())
      if (std::find(before.begin(), before.end(), h) == before.end()) hg::deleteObject(h);
    programState().DebeGuardar = changed;
    return path;
  }

  static bool visible(hg::Handle h) { return hg::get(h, "Visible").str() == "on"; }

  // Every object of the plan but the pointer's tooltip pair, newest first.
  static hg::Handles drawing() {
    hg::Handles out;
    for (hg::Handle h : hg::allChildren(ax()))
      if (hg::tagOf(h) != "letrerito") out.push_back(h);
    return out;
  }
  // The objects of a type made since `before` (a snapshot of drawing()), and the shown ones
  // among them (hidden helpers such as hints left out).
  static hg::Handles madeSince(const hg::Handles& before, hg::Type type) {
    hg::Handles out;
    for (hg::Handle h : drawing())
      if (hg::typeOf(h) == type && std::find(before.begin(), before.end(), h) == before.end())
        out.push_back(h);
    return out;
  }
  static hg::Handles shownSince(const hg::Handles& before, hg::Type type) {
    hg::Handles out;
    for (hg::Handle h : madeSince(before, type))
      if (visible(h)) out.push_back(h);
    return out;
  }
  static bool enabled(hg::Handle h) { return hg::get(h, "Enable").str() == "on"; }

  ScratchFolder exchange;
  hg::ScriptedUser user;
  hg::ScriptedDialogs dialogs;

 private:
  InstalledProgram program_;
};

}  // namespace calvian::test
