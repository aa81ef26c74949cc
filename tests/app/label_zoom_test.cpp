// Point labels through the zooms, as a surveyor meets them: points imported, labelled by the
// labels button after a selection by region, then the view changed with the zoom buttons. Every
// label keeps the size it was written with, whether it belongs to the current selection, to an
// earlier one, or to a job saved and opened again; its Tag still names its point.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/hg_file.h"
#include "state/main_window_state.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

// Spot heights on the flank of a knoll, two groups a few dozen metres apart, one point taken
// twice; the first group holds heights of 2 and 3 integer digits side by side.
const char* kKnoll =
    "P201,482317.462,6172451.083,95.12345,pie de talud\n"
    "P202,482322.915,6172447.336,105.54321,borde\n"
    "P203,482319.377,6172458.904,101.2,\n"
    "P204,482326.041,6172455.718,108.037,cerco\n"
    "P205,482361.820,6172472.415,131.66,cumbre\n"
    "P206,482358.204,6172479.952,128.4189,\n"
    "P207,482366.733,6172476.130,129.9,mojon\n"
    "P207,482366.733,6172476.130,129.9,mojon\n";

class LabelZoomTest : public test::UserProgramTest {
 protected:
  hg::Handles importKnoll() {
    dialogs.chooseFile(home.write("loma.csv", kKnoll).string());
    menu("importarDatos");
    press(fig(), "BTNzoomextent");
    return hg::findobj(ax(), hg::Query().type(hg::Type::Line));
  }
  // Edit › Select › By region: a polygon clicked in the plan and closed by a right press.
  void selectByRegion(const std::vector<std::array<double, 2>>& corners) {
    menu("seleccionarPorRegion");
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) click(corners[i][0], corners[i][1]);
    rightClick(corners.back()[0], corners.back()[1]);
  }
  void labelFirstGroup() {
    selectByRegion({{482314.1, 6172444.2},
                    {482329.8, 6172443.7},
                    {482328.6, 6172461.3},
                    {482315.0, 6172462.1}});
    press(fig(), "BTNverDatosPuntos");
  }
  void labelSecondGroup() {
    menu("seleccionarNada");
    selectByRegion({{482354.9, 6172469.8},
                    {482370.3, 6172470.6},
                    {482369.1, 6172483.4},
                    {482355.7, 6172482.8}});
    press(fig(), "BTNverDatosPuntos");
  }
  // The blue height labels of the plan, wherever they came from.
  static hg::Handles heightLabels() {
    hg::Handles out;
    for (hg::Handle t : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
      if (hg::get(t, "Color") == Value::row({0, 0, 1})) out.push_back(t);
    return out;
  }
  static double sizeOf(hg::Handle t) { return hg::get(t, "FontSize").number(0); }
};

// Each zoom button as the user works it, ended where the mode needs it by a right press.
struct ZoomRoute {
  const char* name;
  std::function<void()> act;
};

TEST_F(LabelZoomTest, LabelsOfEveryRunKeepTheirSizeThroughEachZoom) {
  importKnoll();
  labelFirstGroup();
  const hg::Handles first = programState().verDatosPuntos;
  ASSERT_EQ(first.size(), 4u);
  labelSecondGroup();
  ASSERT_EQ(programState().verDatosPuntos.size(), 4u);
  const hg::Handles labels = heightLabels();
  ASSERT_EQ(labels.size(), 8u);
  const double written = sizeOf(labels[0]);
  for (hg::Handle t : labels) ASSERT_EQ(sizeOf(t), written);
  const auto zoomByClick = [this](const char* button, double x, double y) {
    press(fig(), button);
    click(x, y);
    rightClick(x, y);
  };
  const ZoomRoute routes[] = {
      {"zoom in by a click", [&] { zoomByClick("BTNzoomplus", 482331.2, 6172461.9); }},
      {"zoom in once more", [&] { zoomByClick("BTNzoomplus", 482333.7, 6172463.0); }},
      {"zoom out by a click", [&] { zoomByClick("BTNzoomminus", 482335.4, 6172460.8); }},
      {"zoom box",
       [&] {
         press(fig(), "BTNzoomon");
         user.drag("QUELVARAXES", 482320.3, 6172450.6, 482341.8, 6172466.2).run();
         rightClick(482330.0, 6172458.0);
       }},
      {"zoom to the whole drawing", [&] { press(fig(), "BTNzoomextent"); }},
  };
  for (const ZoomRoute& r : routes) {
    SCOPED_TRACE(r.name);
    const double escala = mainWindowState().escala;
    r.act();
    EXPECT_NE(mainWindowState().escala, escala);  // the zoom took place
    for (hg::Handle t : labels) EXPECT_EQ(sizeOf(t), written) << hg::get(t, "String").str();
  }
  // The earlier labels still name their points, so the Tag is left as it was.
  for (std::size_t i = 0; i < first.size(); ++i)
    EXPECT_EQ(hg::tagOf(first[i]).find_first_not_of(" 0123456789."), std::string::npos);
}

TEST_F(LabelZoomTest, LabelsOfAReopenedJobKeepTheirSize) {
  importKnoll();
  labelFirstGroup();
  const double written = sizeOf(programState().verDatosPuntos.at(0));
  const std::string job = (home / "loma.tmt").string();
  saveJobAs(job);
  newJob();
  openJob(job);
  const hg::Handles labels = heightLabels();
  ASSERT_EQ(labels.size(), 4u);
  press(fig(), "BTNzoomplus");
  click(482322.4, 6172452.7);
  click(482321.9, 6172453.3);
  rightClick(482321.9, 6172453.3);
  EXPECT_GT(mainWindowState().escala, 1.4);
  for (hg::Handle t : labels) EXPECT_EQ(sizeOf(t), written) << hg::get(t, "String").str();
}

// A text placed in a zoomed job keeps following the zoom from the size it is shown at once the
// job is opened again, whichever job was on screen before: the factor comes back with the job,
// or, from a file written before the job held it, is read off its texts.
TEST_F(LabelZoomTest, ATextOfAZoomedJobOpenedAgainFollowsTheNextZoom) {
  for (const bool oldFile : {false, true}) {
    SCOPED_TRACE(oldFile ? "a job file without the factor" : "a job file with the factor");
    newJob();
    importKnoll();
    for (const auto& [x, y] : {std::pair{482338.6, 6172462.3}, std::pair{482339.4, 6172463.1}}) {
      press(fig(), "BTNzoomplus");
      click(x, y);
      rightClick(x, y);
    }
    press(fig(), "BTNmenuDibujarTextos");
    click(482337.2, 6172461.8);
    type(fig(), "textoingresado", "Gate 4");
    click(482337.2, 6172461.8);
    rightClick(482341.5, 6172466.9);
    const auto gate = [] {
      for (hg::Handle t : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
        if (hg::get(t, "String").str() == "Gate 4") return t;
      return hg::Handle{0};
    };
    ASSERT_NE(gate(), 0);
    const double shown = sizeOf(gate()), escala = mainWindowState().escala;
    ASSERT_GT(escala, 1.4);
    const std::string job = (home / "gate.tmt").string();
    saveJobAs(job);
    if (oldFile) {
      const hg::Handle loaded = hg::hgload(job);
      const hg::Handle fileAx = hg::findall(loaded, hg::Query().tag("QUELVARAXES")).at(0);
      Value record = hg::userDataOf(fileAx);
      record.removeField("escala");
      hg::set(fileAx, "UserData", record);
      hg::hgsave(loaded, job, false);
      hg::set(loaded, "DeleteFcn", Value(""));
      hg::deleteObject(loaded);
      hg::makeCurrentFigure(fig());
    }
    newJob();
    EXPECT_EQ(mainWindowState().escala, 1);
    openJob(job);
    ASSERT_NE(gate(), 0);
    EXPECT_EQ(sizeOf(gate()), shown);
    EXPECT_NEAR(mainWindowState().escala, escala, 1e-12);
    press(fig(), "BTNzoomplus");
    click(482337.9, 6172462.0);
    rightClick(482337.9, 6172462.0);
    EXPECT_NEAR(sizeOf(gate()), shown * 1.2, 1e-9);
  }
}

// The heights of one selection share one format: 95.12345 keeps its digits beside 105.54321.
TEST_F(LabelZoomTest, HeightsOfOneSelectionShareOneFormat) {
  importKnoll();
  labelFirstGroup();
  std::vector<std::string> shown;
  for (hg::Handle t : programState().verDatosPuntos) shown.push_back(hg::get(t, "String").str());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"101.2", "105.5432", "108.037", "95.12345"}));
}

// In a DXF drawing a label is as tall as on the screen, wherever the zoom stands: its Tag names
// its point and is no size.
TEST_F(LabelZoomTest, LabelsGoToTheDxfDrawingAtTheirScreenHeight) {
  importKnoll();
  labelFirstGroup();
  press(fig(), "BTNzoomplus");
  click(482322.4, 6172452.7);
  rightClick(482322.4, 6172452.7);
  const std::string path = (home / "loma.dxf").string();
  dialogs.chooseFile(path);
  menu("guardarDXF2D");
  // The TEXT entities' heights (group 40) by their value (group 1).
  std::ifstream in(path);
  std::map<std::string, double> heights;
  std::string code, value, entity;
  double height = 0;
  while (std::getline(in, code) && std::getline(in, value)) {
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    const int group = std::stoi(code);
    if (group == 0) entity = value;
    if (entity == "TEXT" && group == 40) height = std::stod(value);
    if (entity == "TEXT" && group == 1) heights[value] = height;
  }
  const Value ylim = hg::get(ax(), "YLim");
  const double span = ylim.number(1) - ylim.number(0);
  for (const char* label : {"95.12345", "105.5432", "101.2", "108.037"}) {
    ASSERT_TRUE(heights.count(label)) << label;
    EXPECT_GT(heights[label], 0.002 * span) << label;
    EXPECT_LT(heights[label], 0.1 * span) << label;
  }
}

}  // namespace
}  // namespace calvian
