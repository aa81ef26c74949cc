// One record of the chosen data: a calculation window's data are those its Drops or Calculate
// will use, whatever another tool window does meanwhile. Every pair of tool windows is played as
// a user plays it: A shown, B opened from its menu row, B closed by its Close button or by its
// close box, then A used; and the point labels, which select points of their own, in B's place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contour_drops_fixture.h"
#include "contour_window_fixture.h"
#include "state/tool_windows_state.h"

namespace calvian::contours {
namespace {

struct ToolWindow {
  const char* name;
  const char* menuRow;
  hg::Handle ToolWindowsState::*window;
  const char* dataButton;
  const char* closeButton;
};

const ToolWindow kWindows[] = {
    {"contours", "menucnivel", &ToolWindowsState::cniv_fig, "pushbutton10", "pushbutton1"},
    {"terrain model", "menumdt", &ToolWindowsState::mdt_fig, "pushbutton1", "pushbutton15"},
    {"profiles", "menuPerfiles", &ToolWindowsState::perf_fig, "pushbutton1", "pushbutton4"},
    {"volumes", "menuVolumenes", &ToolWindowsState::vol_fig, "pushbutton1", "pushbutton7"},
};

class ToolWindowPairsTest : public test::ContourDropsFixture {
 protected:
  static hg::Handle windowOf(const ToolWindow& w) { return toolWindows().*w.window; }
  static std::string nameOf(const ToolWindow& w) { return hg::get(windowOf(w), "Name").str(); }

  // What A did once B was gone: the data it shows and reads, and the use of them.
  struct Outcome {
    bool sameData = false;  // the record A reads holds the chosen points
    bool shown = false;     // its data button reads Redefinir
    bool used = false;      // its drops trace a path (the other windows: their data controls on)
    bool operator==(const Outcome&) const = default;
  };

  Outcome use(const ToolWindow& a, const DataRows& chosen) {
    Outcome o;
    const DrawingState& d = drawingState();
    o.sameData = d.puntosDatoMDT == chosen && d.seleccionados == chosen;
    const auto h = dialogs::GuiHandles::of(windowOf(a));
    o.shown = hg::get(h[a.dataButton], "String").str() == texto("Redefinir");
    if (windowOf(a) == window()) {
      const std::size_t before = contourState().Gotas.size();
      try {
        tracePaths("pushbutton19", {{21.3, 17.9}});
      } catch (const hg::WaitNotScripted& e) {
        ADD_FAILURE() << e.what();
        return o;
      }
      o.used = contourState().Gotas.size() == before + 1 && enabled("pushbutton4");
    } else if (a.window == &ToolWindowsState::mdt_fig) {
      o.used = enabled(h["pushbutton14"]);
    } else if (a.window == &ToolWindowsState::perf_fig) {
      o.used = enabled(h["radiobutton4"]);
    } else {
      o.used = visible(h["togglebutton1"]);
    }
    return o;
  }
};

TEST_F(ToolWindowPairsTest, AWindowsDataStayWhateverAnotherToolWindowDoes) {
  surveyOf(bowl);
  openWindow();
  chooseGround();
  typedKriging("40", "15");
  typeLevels("432", "2", "470");
  const DataRows chosen = drawingState().puntosDatoMDT;
  ASSERT_GE(chosen.size(), 60u);

  struct Row {
    std::string name;
    Outcome outcome;
  };
  std::vector<Row> played;
  const Outcome expected{true, true, true};
  const auto playPair = [&](const ToolWindow& a, const std::string& b,
                            const std::function<void()>& meanwhile) {
    SCOPED_TRACE(std::string(a.name) + " with " + b);
    menu(a.menuRow);
    ASSERT_TRUE(visible(windowOf(a)));
    meanwhile();
    // A close box closes every tool window: the user shows A again from its menu row.
    if (!visible(windowOf(a))) menu(a.menuRow);
    played.push_back({std::string(a.name) + " | " + b, use(a, chosen)});
    if (visible(windowOf(a))) user.close(nameOf(a)).run();
  };
  for (const ToolWindow& a : kWindows) {
    for (const ToolWindow& b : kWindows) {
      if (&a == &b) continue;
      playPair(a, std::string(b.name) + " closed by its button", [&] {
        menu(b.menuRow);
        user.in(windowOf(b)).press(b.closeButton).in(hg::kRoot).run();
        ASSERT_FALSE(visible(windowOf(b)));
      });
      playPair(a, std::string(b.name) + " closed by its close box", [&] {
        menu(b.menuRow);
        user.close(nameOf(b)).run();
        ASSERT_FALSE(visible(windowOf(b)));
      });
    }
    // The point labels of a selection of other points: Edit › Select › All, the labels button.
    playPair(a, "point labels", [&] {
      menu("seleccionarTodo");
      press(fig(), "BTNverDatosPuntos");
      menu("seleccionarNada");
    });
  }
  // Every row as the table says: A keeps its data and can use them.
  std::size_t wrong = 0;
  for (const Row& r : played) {
    if (r.outcome == expected) continue;
    ++wrong;
    ADD_FAILURE() << r.name << ": same data " << r.outcome.sameData << ", shown " << r.outcome.shown
                  << ", used " << r.outcome.used;
  }
  EXPECT_EQ(played.size(), 4u * (3 * 2 + 1));
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace calvian::contours
