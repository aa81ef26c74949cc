// What the plan shows of each profile frame, through every route a surveyor takes: frames placed
// by two presses and by a drag, a profile drawn into one, the view panned, zoomed and fitted, the
// job saved, renewed and opened again, Undo and Redo, a frame deleted, the window closed by its
// close box or by Cerrar and shown again. Each route's looks are compared with a kept table; a
// seeded walk over the same steps checks what needs no table: an empty profile axes is never
// shown, a shown profile lies inside the plan, a row shows its frame or its profile, never both
// nor neither, and Save, New and Open give back what was shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kept_table.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "profile_window_fixture.h"
#include "state/job_changes.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using test::PlanPoint;

// The frames placed in turn, each wholly inside the survey's view when the job starts.
const PlanPoint kFrames[][2] = {{{22.3, 18.1}, {47.9, 36.4}},
                                {{58.6, 28.2}, {93.4, 49.7}},
                                {{12.1, 50.3}, {40.6, 70.2}},
                                {{70.2, 55.1}, {110.3, 72.8}}};
// A trace across the survey whose first edge crosses no frame.
const std::vector<PlanPoint> kTrace{{5.2, 8.4}, {30.1, 12.2}, {61.9, 40.2}, {107.4, 30.8}};

std::filesystem::path routeTable() {
  return std::filesystem::path(CALVIAN_FIXTURES).parent_path() / "profiles" / "profile_frames" /
         "routes.txt";
}

class ProfileFramesTest : public test::ProfileWindowTest {
 protected:
  // A fresh job over the survey with its data chosen in the profile window.
  void freshJob() {
    if (jobChanged())
      user.in(hg::kRoot).menu("nuevo").press("Btn2").run();  // the changes not saved
    else
      newJob();
    importPoints(survey(120, 5));
    openWindow();
    chooseData();
  }

  bool windowShown() const { return hg::isVisible(window()); }

  // The window's frame button (the window shown again first when it was closed), a frame.
  void nextFrame(bool byDrag) {
    const auto& f = kFrames[rows().p_handle.size() % 4];
    if (!windowShown()) openWindow();
    push("pushbutton2");
    if (byDrag)
      user.drag("QUELVARAXES", X0 + f[0].x, Y0 + f[0].y, X0 + f[1].x, Y0 + f[1].y).run();
    else {
      at(f[0]);
      at(f[1]);
    }
  }

  // The trace drawn with the line tool, picked for the current row, and Dibujar.
  void drawProfile() {
    if (!windowShown()) openWindow();
    polyline(kTrace);
    pickTrace(kTrace);
    push("pushbutton3");
  }

  // A view tool from the toolbar, its presses, and a right press that ends it.
  void viewTool(const char* button, const std::function<void()>& presses) {
    press(fig(), button);
    presses();
    at({61.7, 3.3}, hg::MouseButton::Right);
  }

  void saveNewOpen() {
    const std::string job = (home.path() / "frames.tmt").string();
    saveJobAs(job);
    newJob();
    openJob(job);
  }

  // The last row's frame picked by the select tool and deleted with the Delete key.
  void deleteLastFrame() {
    const auto& rows = this->rows().p_handle;
    if (rows.empty()) return;
    const auto fx = hg::xdataOf(rows.back().frame), fy = hg::ydataOf(rows.back().frame);
    const double x = *std::min_element(fx.begin(), fx.end());
    const double y0 = *std::min_element(fy.begin(), fy.end()),
                 y1 = *std::max_element(fy.begin(), fy.end());
    deleteAt({x - X0, (y0 + y1) / 2 - Y0}, user);
    user.run();
  }

  std::map<std::string, std::function<void()>> steps() {
    return {
        {"two presses", [this] { nextFrame(false); }},
        {"a drag", [this] { nextFrame(true); }},
        {"drawn", [this] { drawProfile(); }},
        {"pan",
         [this] {
           viewTool("BTNpanning", [this] {
             user.drag("QUELVARAXES", X0 + 60.3, Y0 + 40.1, X0 + 28.2, Y0 + 43.6).run();
           });
         }},
        {"pan back",
         [this] {
           viewTool("BTNpanning", [this] {
             user.drag("QUELVARAXES", X0 + 28.2, Y0 + 43.6, X0 + 60.3, Y0 + 40.1).run();
           });
         }},
        {"zoom in", [this] { viewTool("BTNzoomplus", [this] {
                               at({38.4, 31.2});
                             }); }},
        {"zoom out", [this] { viewTool("BTNzoomminus", [this] {
                                at({61.3, 40.6});
                              }); }},
        {"zoom window",
         [this] {
           viewTool("BTNzoomon", [this] {
             user.drag("QUELVARAXES", X0 + 14.2, Y0 + 11.7, X0 + 55.9, Y0 + 44.8).run();
           });
         }},
        {"extent", [this] { menu("zoomextent"); }},
        {"save new open", [this] { saveNewOpen(); }},
        {"undo",
         [this] {
           if (programState().undoList.size() > 1) menu("deshacer");
         }},
        {"redo",
         [this] {
           if (programState().redoList.size() > 1) menu("rehacer");
         }},
        {"delete frame", [this] { deleteLastFrame(); }},
        {"close box",
         [this] {
           if (windowShown()) user.close(hg::get(window(), "Name").str()).run();
         }},
        {"shown again", [this] { openWindow(); }},
        {"Cerrar",
         [this] {
           if (windowShown()) push("pushbutton4");
         }},
    };
  }

  // What the plan shows of each row: its frame, its profile, neither, or both.
  static std::string looks() {
    std::string out;
    const auto& rows = editorState().p_handle;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const ProfileRow& r = rows[i];
      const bool frame = hg::ishandle(r.frame) && hg::isVisible(r.frame);
      const bool profile = hg::ishandle(r.axes) && hg::isVisible(r.axes);
      std::string look = frame && profile ? "both" : frame ? "frame" : profile ? "profile" : "none";
      if (!hg::findall(ax(), hg::Query().tag("DibujoPerfil:" + std::to_string(i + 1))).empty())
        look += " copied";
      out += (i ? ", " : "") + look;
    }
    return out.empty() ? "no rows" : out;
  }

  // What holds after every step, table or none: a shown profile axes holds a profile and lies
  // inside the plan; a row still in the plan and not copied into it shows exactly one of its
  // frame and its profile.
  static void checkShown(const std::string& where) {
    const auto& rows = editorState().p_handle;
    const hg::Handle plan = ax();
    const std::vector<double> p = hg::get(plan, "Position").toVector();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const ProfileRow& r = rows[i];
      if (!hg::ishandle(r.axes) || !hg::ishandle(r.frame)) continue;
      const std::string row = where + ", row " + std::to_string(i + 1);
      const bool profile = hg::isVisible(r.axes), frame = hg::isVisible(r.frame);
      if (profile) {
        EXPECT_FALSE(linesIn(r.axes).empty()) << row << ": an empty profile axes is shown";
        const std::vector<double> q = hg::get(r.axes, "Position").toVector();
        const double ex = 1e-6 * p[2], ey = 1e-6 * p[3];
        EXPECT_TRUE(q[0] >= p[0] - ex && q[0] + q[2] <= p[0] + p[2] + ex && q[1] >= p[1] - ey &&
                    q[1] + q[3] <= p[1] + p[3] + ey)
            << row << ": a profile shown beyond the plan";
      }
      const val::Value& u = hg::userDataOf(r.frame);
      const bool deleted = u.isNumeric() && u.numel() == 1 && u.number(0) == -2;
      const bool copied =
          !hg::findall(plan, hg::Query().tag("DibujoPerfil:" + std::to_string(i + 1))).empty();
      if (deleted || copied)
        EXPECT_FALSE(profile) << row << ": a profile shown over its copy or its deleted frame";
      else
        EXPECT_NE(profile, frame) << row << ": " << (profile ? "both" : "neither") << " shown";
    }
  }

  // Plays the steps; returns the looks after each, joined by " > ".
  std::string play(const std::vector<std::string>& route, const std::string& name) {
    const auto table = steps();
    std::string seen;
    for (const std::string& s : route) {
      const std::string before = looks();
      table.at(s)();
      checkShown(name + " at " + s);
      if (s == "save new open") {
        EXPECT_EQ(looks(), before) << name << ": Open gives back another plan than was saved";
      }
      seen += (seen.empty() ? "" : " > ") + looks();
    }
    return seen;
  }
};

std::vector<std::string> split(const std::string& route) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= route.size()) {
    const std::size_t comma = std::min(route.find(", ", at), route.size());
    out.push_back(route.substr(at, comma - at));
    at = comma + 2;
  }
  return out;
}

TEST_F(ProfileFramesTest, EveryRouteShowsEachFrameOrItsProfileAsItsTableSays) {
  const std::vector<std::string> routes = {
      "two presses",
      "a drag",
      "two presses, drawn",
      "two presses, drawn, a drag",
      "two presses, drawn, a drag, pan",
      "two presses, drawn, a drag, pan, pan back",
      "two presses, drawn, a drag, zoom in",
      "two presses, drawn, a drag, zoom out",
      "two presses, drawn, a drag, zoom window",
      "two presses, drawn, a drag, zoom in, extent",
      "two presses, a drag, save new open",
      "two presses, drawn, a drag, save new open",
      "two presses, drawn, a drag, zoom in, save new open, extent",
      "two presses, drawn, a drag, delete frame, undo, redo, undo",
      "two presses, drawn, a drag, undo, redo",
      "two presses, drawn, close box, zoom in, extent, shown again",
      "two presses, drawn, a drag, Cerrar, zoom in, save new open, shown again",
      "a drag, zoom in, save new open, a drag, extent",
      "two presses, drawn, a drag, delete frame, save new open, save new open",
  };
  test::KeptTable seen;
  for (const std::string& route : routes) {
    freshJob();
    seen[route] = play(split(route), route);
  }
  if (test::rewritingTables()) {
    test::writeKeptTable(routeTable(),
                         "# What the plan shows of each profile frame (frame, profile, none, "
                         "both) after each step of a\n# route, rows in order. Written by "
                         "scripts/rewrite-tables; review the diff.\n",
                         seen);
    return;
  }
  const test::KeptTable kept = test::readKeptTable(routeTable());
  for (const auto& [route, looksSeen] : seen) {
    const auto it = kept.find(route);
    if (it == kept.end())
      ADD_FAILURE() << "no kept row for \"" << route << "\": " << looksSeen;
    else
      EXPECT_EQ(looksSeen, it->second) << route;
  }
}

// Steps drawn from a seed after a frame with a drawn profile and one without: what holds needs
// no table.
TEST_F(ProfileFramesTest, ASeededWalkOverTheStepsKeepsTheRule) {
  const std::vector<std::string> choices = {
      "two presses",  "a drag",        "pan",       "pan back",    "zoom in",
      "zoom out",     "zoom window",   "extent",    "undo",        "redo",
      "delete frame", "save new open", "close box", "shown again", "Cerrar"};
  const unsigned seed = std::getenv("CALVIAN_WALK_SEED")
                            ? static_cast<unsigned>(std::atoi(std::getenv("CALVIAN_WALK_SEED")))
                            : 9613u;
  std::mt19937 rng(seed);
  for (int walk = 0; walk < 3; ++walk) {
    freshJob();
    std::vector<std::string> route = {"two presses", "drawn", "a drag"};
    int frames = 2;
    for (int k = 0; k < 9; ++k) {
      std::string s =
          choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng)];
      // Four frames are enough to cover the plan.
      if (s == "two presses" || s == "a drag") {
        if (frames == 4)
          s = "extent";
        else
          ++frames;
      }
      route.push_back(s);
    }
    std::string name = "seed " + std::to_string(seed) + " walk " + std::to_string(walk) + ":";
    for (const std::string& s : route) name += " " + s + ",";
    play(route, name);
  }
}

}  // namespace
}  // namespace calvian
