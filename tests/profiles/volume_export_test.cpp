// The cut-area export of the volume window after calculations that draw cut areas and after
// calculations that draw none, with the real volume helper.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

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
};

TEST_F(VolumeExportTest, WritesOnlyTheCutAreasOfTheLastCalculation) {
  survey(70, 41);
  openWindow();
  chooseData();
  choose("popupmenu1", 3);
  chooseRegion(concave);
  level("116.3");
  push("radiobutton1");
  calculate();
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

}  // namespace
}  // namespace calvian::profiles
