#pragma once

// The volume window as a surveyor drives it: the program started as it starts, survey points
// imported from a file, the window opened from Calculate › Volumes or its toolbar button, the data
// polygon and the integration region drawn by the window's buttons and clicks in the plan, and
// every further step taken through the window's controls, its results window and the dialogs
// they open, with the real volume helper of the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/gui_handles.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "scratch_folder.h"
#include "shown_texts.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/program_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"
#include "user_program.h"

namespace calvian::test {

class VolumeWindowFixture : public UserProgramTest {
 protected:
  using Ring = std::vector<std::array<double, 2>>;
  using Answers = std::function<void(hg::ScriptedUser&)>;

  // The corner of the surveyed ground; plan coordinates of the helpers are relative to it.
  static constexpr double X0 = 512874.63, Y0 = 4389217.28;

  // A hillside rising to the east and falling to the north, bent into a shallow trough along
  // x = 20: its plane part, and the ground itself.
  static double slope(double x, double y) { return 112.4 + 0.31 * x - 0.17 * y; }
  static double ground(double x, double y) { return slope(x, y) + 0.004 * (x - 20) * (x - 20); }

  static hg::Handle window() { return toolWindows().vol_fig; }
  static dialogs::GuiHandles handles() { return dialogs::GuiHandles::of(window()); }
  static hg::Handle control(const char* tag) { return handles()[tag]; }
  static bool usable(const char* tag) { return enabled(control(tag)) && visible(control(tag)); }
  static std::string shown(const char* tag) { return hg::get(control(tag), "String").str(); }
  static double value(const char* tag) { return hg::get(control(tag), "Value").number(0); }
  static double preference(const char* field) {
    return shellState().valoresPorDefecto.field(field).number(0);
  }

  // The results window and its lines.
  static hg::Handle resultsWindow() { return volumesState().outputmenuvol_fig; }
  static std::string result(const char* tag) {
    return hg::get(dialogs::GuiHandles::of(resultsWindow())[tag], "String").str();
  }
  static bool resultEnabled(const char* tag) {
    return enabled(dialogs::GuiHandles::of(resultsWindow())[tag]);
  }

  // Survey shots at irregular places over the ground (x in [2, 38], y in [1, 29]), the four
  // corners of the site, one shot taken twice at the same place; imported through the File menu.
  hg::Handles survey(int n, unsigned seed = 23) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<SurveyPoint> pts;
    auto shot = [&](double x, double y) { pts.push_back({X0 + x, Y0 + y, ground(x, y)}); };
    for (int i = 0; i < n; ++i) {
      const double y = 2 + 26 * u(rng);
      shot(3 + 34 * u(rng) + 0.003 * i, y);
    }
    for (auto [x, y] : {std::pair{2.1, 1.3}, {38.2, 1.9}, {37.6, 28.4}, {1.8, 28.9}, {17.3, 14.2}})
      shot(x, y);
    shot(17.3, 14.2);
    return importPoints(pts);
  }

  // The program run again after File › Exit, as a new process starts it: fresh program-wide
  // variables and the default.mat the last run wrote.
  void restart() {
    programState() = ProgramState{};
    editorState() = EditorState{};
    k72("start");
    ASSERT_TRUE(hg::ishandle(fig())) << "the program did not start again";
  }

  // Calculate › Volumes.
  void openWindow() { menu("menuVolumenes"); }

  // A control of the volume window pressed or picked, then what the user answers in the dialogs
  // it opens.
  void push(const char* tag, const Answers& answers = {}) {
    user.in(window()).press(tag).in(hg::kRoot);
    if (answers) answers(user);
    user.run();
  }
  void choose(const char* tag, double entry, const Answers& answers = {}) {
    user.in(window()).pick(tag, entry).in(hg::kRoot);
    if (answers) answers(user);
    user.run();
  }
  // A button of the results window.
  void pushResult(const char* tag, const Answers& answers = {}) {
    user.in(resultsWindow()).press(tag).in(hg::kRoot);
    if (answers) answers(user);
    user.run();
  }

  // A closed polygon in the plan: a left click per vertex, a right click on the last.
  void clickPolygon(const Ring& ring) {
    user.in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
      user.click("QUELVARAXES", X0 + ring[i][0], Y0 + ring[i][1]);
    user.click("QUELVARAXES", X0 + ring.back()[0], Y0 + ring.back()[1], hg::MouseButton::Right);
  }
  // The data points: the data button, a polygon around the survey, and the summary closed.
  void chooseData(const Ring& ring = {{1.2, 0.6}, {39.1, 1.1}, {38.8, 29.5}, {0.9, 29.8}}) {
    user.in(window()).press("pushbutton1");
    clickPolygon(ring);
    user.press("OKButton").run();
  }
  // The integration region: the region button and a polygon inside the data.
  void chooseRegion(const Ring& ring) {
    user.in(window()).press("pushbutton2");
    clickPolygon(ring);
    user.run();
  }
  // The reference switch on and a level typed in the reference picker.
  void level(const std::string& z) {
    if (value("radiobutton3") == 0) push("radiobutton3");
    choose("popupmenu4", 2, [&](hg::ScriptedUser& u) { u.type("Edit1", z).press("OK"); });
  }
  // What the next message box says (lines joined), then its OK.
  static Answers look(std::string& said) {
    return [&said](hg::ScriptedUser& u) {
      u.then("look", [&said] {
         said = shownTexts();
         std::replace(said.begin(), said.end(), '\n', ' ');
       }).press("OKButton");
    };
  }

  // The integral of f over a ring by the midpoint rule on a 2 cm grid.
  static double integral(const Ring& ring, const std::function<double(double, double)>& f) {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const auto& p : ring)
      x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]), y0 = std::min(y0, p[1]),
      y1 = std::max(y1, p[1]);
    const double h = 0.02;
    double sum = 0;
    for (double y = y0 + h / 2; y < y1; y += h)
      for (double x = x0 + h / 2; x < x1; x += h) {
        bool in = false;
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
          if ((ring[i][1] > y) != (ring[j][1] > y) &&
              x < ring[j][0] +
                      (y - ring[j][1]) / (ring[i][1] - ring[j][1]) * (ring[i][0] - ring[j][0]))
            in = !in;
        if (in) sum += f(x, y);
      }
    return sum * h * h;
  }
  // The ground over a level inside a ring, and the part of it standing above the level.
  static double volume(const Ring& ring, double z) {
    return integral(ring, [z](double x, double y) { return ground(x, y) - z; });
  }
  static double cut(const Ring& ring, double z) {
    return integral(ring, [z](double x, double y) { return std::max(ground(x, y) - z, 0.0); });
  }
  // The helper models the ground from the shots: 5 cm over the region's area.
  static double tolerance(const Ring& ring) {
    return 0.05 * integral(ring, [](double, double) { return 1.0; });
  }

  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ScratchFolder out;
  // Regions not aligned with any grid: a skewed quadrilateral and a concave pentagon.
  const Ring square{{10.3, 8.1}, {24.6, 7.7}, {24.2, 20.4}, {9.8, 19.9}};
  const Ring concave{{8.2, 6.1}, {30.4, 5.3}, {31.1, 24.2}, {19.7, 12.6}, {7.9, 23.8}};
};

}  // namespace calvian::test
