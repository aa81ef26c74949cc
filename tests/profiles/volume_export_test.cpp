// The cut-area export of the volume window after calculations that draw cut areas and after
// calculations that draw none, with the real volume helper.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/graphics/app_data.h"
#include "platform/graphics/events.h"
#include "scripted_user.h"
#include "state/viewer_state.h"
#include "volume_window_fixture.h"

namespace calvian::profiles {
namespace {

class VolumeExportTest : public test::VolumeWindowFixture {
 protected:
  // Estandar, then the results window closed.
  void calculate() {
    push("pushbutton5");
    ASSERT_TRUE(hg::ishandle(resultsWindow()));
    pushResult("pushbutton4");
  }
  // The number of vertices of the cut areas the last calculation drew.
  static std::size_t drawnVertices() {
    std::size_t n = 0;
    for (hg::Handle p : volumesState().HDesmontes) n += hg::xdataOf(p).size();
    return n;
  }
  static std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
  // Exportar pressed when there is nothing to write: the warning it shows, and no save dialog.
  std::string exportRefused() {
    const std::size_t asked = dialogs.fileRequests().size();
    std::string said;
    push("pushbutton9", look(said));
    EXPECT_EQ(dialogs.fileRequests().size(), asked) << "a file name was asked for";
    return said;
  }
  // The survey, its data, the linear model, the concave region against a level that part of the
  // ground stands above, cut areas asked for, and Estandar.
  void cutAreasOverTheConcaveRegion() {
    survey(70, 41);
    openWindow();
    chooseData();
    choose("popupmenu1", 3);
    chooseRegion(concave);
    level("116.3");
    push("radiobutton1");
    calculate();
  }
};

TEST_F(VolumeExportTest, WritesOnlyTheCutAreasOfTheLastCalculation) {
  cutAreasOverTheConcaveRegion();
  ASSERT_FALSE(volumesState().HDesmontes.empty());
  ASSERT_TRUE(usable("pushbutton9"));
  dialogs.chooseFile((out.path() / "first").string());
  push("pushbutton9");
  EXPECT_EQ(lines(read(out.path() / "first.csv")), drawnVertices());

  // A level above the whole ground: no cut area is drawn, and the export says so instead of
  // writing the earlier outlines.
  const std::string none = texto("WARNNoHayDesmontesQueExportar");
  level("141.7");
  calculate();
  EXPECT_TRUE(volumesState().HDesmontes.empty());
  EXPECT_NE(exportRefused().find(none), std::string::npos);

  // Cut areas switched off: the calculation draws none either.
  level("116.3");
  push("radiobutton1");
  ASSERT_EQ(value("radiobutton1"), 0);
  calculate();
  EXPECT_NE(exportRefused().find(none), std::string::npos);

  // Switched on again over another region: the new outlines are written, not the first ones.
  push("radiobutton1");
  chooseRegion(square);
  calculate();
  ASSERT_FALSE(volumesState().HDesmontes.empty());
  dialogs.chooseFile((out.path() / "second.csv").string());
  push("pushbutton9");
  const std::string second = read(out.path() / "second.csv");
  EXPECT_EQ(lines(second), drawnVertices());
  EXPECT_NE(second, read(out.path() / "first.csv"));
  EXPECT_NE(status().find("second.csv"), std::string::npos);
}

// Exportar writes the cut areas of the latest calculation that asked for them: a later one that
// asks for none keeps them, and saving the 3-D view (which copies every cut area of the plan)
// does not put the earlier calculations' outlines back.
TEST_F(VolumeExportTest, TheLatestCutAreasStayWhatExportarWrites) {
  cutAreasOverTheConcaveRegion();
  chooseRegion(square);
  calculate();
  const hg::Handles latest = volumesState().HDesmontes;
  ASSERT_FALSE(latest.empty());
  const std::size_t vertices = drawnVertices();
  ASSERT_GT(hg::findobj(ax(), hg::Query().tag("desmonte")).size(), latest.size())
      << "the first calculation's cut areas stay in the plan";

  push("radiobutton1");
  ASSERT_EQ(value("radiobutton1"), 0);
  calculate();
  EXPECT_EQ(volumesState().HDesmontes, latest);
  dialogs.chooseFile((out.path() / "after none.csv").string());
  push("pushbutton9");
  EXPECT_EQ(lines(read(out.path() / "after none.csv")), vertices);

  // Calculate › Terrain model: the data, Draw, then the 3-D view's save tool.
  menu("menumdt");
  const hg::Handle mdt = toolWindows().mdt_fig;
  user.in(mdt).press("pushbutton1");
  clickPolygon({{1.2, 0.6}, {39.1, 1.1}, {38.8, 29.5}, {0.9, 29.8}});
  user.press("OKButton").run();
  press(mdt, "pushbutton14");
  const hg::Handle view = viewerState().DEMfig;
  ASSERT_TRUE(visible(view));
  hg::Handle save = hg::kRoot;
  for (hg::Handle h : hg::findall(view, hg::Query().tag("savedoc")))
    if (hg::typeOf(h) == hg::Type::Uipushtool) save = h;
  if (save == hg::kRoot) save = hg::getappdata(view, "handles").field("savedoc").number(0);
  ASSERT_EQ(hg::whyUnreachable(save), "");
  dialogs.chooseFile((out.path() / "view.fig").string());
  hg::menuActivated(save);
  ASSERT_TRUE(std::filesystem::exists(out.path() / "view.fig"));
  EXPECT_EQ(volumesState().HDesmontes, latest);

  if (!visible(window())) openWindow();
  dialogs.chooseFile((out.path() / "after view.csv").string());
  push("pushbutton9");
  EXPECT_EQ(lines(read(out.path() / "after view.csv")), vertices);
}

}  // namespace
}  // namespace calvian::profiles
