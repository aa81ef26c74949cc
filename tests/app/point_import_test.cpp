#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <random>
#include <set>

#include "exchange/exchange_actions.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/units.h"
#include "platform/graphics/world.h"
#include "platform/render/figure_renderer.h"
#include "started_program.h"
#include "state/texts.h"
#include "user_program.h"

namespace calvian {
namespace {

// A survey of 50 000 points as a field crew brings it: eastings near 500 000, northings near
// 4 600 000, three decimals, a few points measured twice, three codes.
std::string surveyFile(std::size_t count) {
  std::mt19937 rng(1850);
  std::normal_distribution<double> spread(0, 180);
  std::uniform_real_distribution<double> height(812, 861);
  const char* codes[] = {"BORDE", "EJE", "ARBOL"};
  std::string text;
  char line[128];
  double x = 0, y = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 997 != 1) {
      x = 500000 + spread(rng) + 0.37 * spread(rng);
      y = 4600000 + spread(rng) * 0.6;
    }
    std::snprintf(line, sizeof line, "%zu,%.3f,%.3f,%.3f,%s\n", 1000 + i, x, y, height(rng),
                  codes[(i * 7) % 3]);
    text += line;
  }
  return text;
}

class LargePointImport : public test::StartedProgramTest {
 protected:
  void SetUp() override {
    exchange::registerExchangeActions();
    startProgram();
    // The picture of the plan needs fonts, which need a GUI application.
    if (!QGuiApplication::instance()) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "app_tests";
      static char* argv[] = {name, nullptr};
      new QGuiApplication(argc, argv);
    }
  }
};

// The whole file arrives, the wait bar shows the progress to the end and closes, and the window
// hears of the points once and draws them.
TEST_F(LargePointImport, FiftyThousandPointsArriveWholeWithProgressAndAreDrawn) {
  constexpr std::size_t kPoints = 50000;
  render::FigureRenderer renderer(fig());
  hg::set(fig(), "Position", val::Value::row({0, 0, 1024, 700}));
  int repaints = 0;
  renderer.setRepaintRequest([&](const QRect&) { ++repaints; });
  const QImage before = renderer.render();
  repaints = 0;

  dialogs.chooseFile(home.write("levantamiento.csv", surveyFile(kPoints)).string());
  k72("importarDatos");

  std::size_t points = 0;
  std::set<std::string> ids;
  for (hg::Handle h : drawing()) {
    if (hg::typeOf(h) != hg::Type::Line || hg::xdataOf(h).size() != 1) continue;
    ++points;
    const std::string tag = hg::tagOf(h);
    ids.insert(tag.substr(0, tag.find(':')));
    EXPECT_NEAR(hg::xdataOf(h)[0], 500000, 2000);
    EXPECT_NEAR(hg::ydataOf(h)[0], 4600000, 1500);
  }
  EXPECT_EQ(points, kPoints);
  EXPECT_EQ(ids.size(), kPoints);

  ASSERT_EQ(dialogs.waitBarCount(), 1u);
  const auto& bar = dialogs.waitBar(0);
  EXPECT_FALSE(bar.open);
  EXPECT_GE(bar.fractions.size(), 10u);
  EXPECT_TRUE(std::is_sorted(bar.fractions.begin(), bar.fractions.end()));
  EXPECT_DOUBLE_EQ(bar.fractions.back(), 1.0);

  EXPECT_LE(repaints, 4);  // told of the points once, not once a point
  const QImage after = renderer.render();
  const hg::PixelRect plot = hg::pixelPosition(ax());
  int inked = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (after.pixel(x, y) != before.pixel(x, y)) ++inked;
  EXPECT_GT(inked, static_cast<int>(plot.w * plot.h / 20));
  // Read, drawn and counted, every point is still a row of its import, not an object of its own.
  EXPECT_EQ(hg::world().rowRecords(), 0u);
}

// File › Import › Points chosen while a line is under way: the import ends the tool through its
// end step, so the line is finished with its undo entry, which Undo takes back; the layers of
// the file's codes come into the main window's layer pop-up.
class PointImport : public test::UserProgramTest {};

TEST_F(PointImport, TheActionEndsTheModeAndRefreshesTheLayerPopUp) {
  constexpr double X0 = 483127.36, Y0 = 4417593.08;
  importPoints({{X0 + 3.1, Y0 + 2.7, 611.4}, {X0 + 47.6, Y0 + 31.2, 613.9}});
  menu("dibujarPoligonoAbierto");
  click(X0 + 12.37, Y0 + 8.91);
  click(X0 + 25.02, Y0 + 19.4);
  user.moveTo("QUELVARAXES", X0 + 31.5, Y0 + 14.2).run();
  const hg::Handle line =
      editorState().patchPoligonal.empty() ? 0 : editorState().patchPoligonal[0];
  ASSERT_TRUE(hg::ishandle(line));
  const std::size_t undos = programState().undoList.size();

  dialogs.chooseFile(home.write("codes.mdt",
                                "A,483131.52,4417601.7,612.3,ROAD\n"
                                "B,483158.09,4417622.35,614.05,TREE\n")
                         .string());
  menu("importarDatos");
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(hg::get(fig(), "WindowButtonMotionFcn").str(), "coords");
  ASSERT_TRUE(hg::ishandle(line));
  EXPECT_EQ(hg::get(line, "Visible").str(), "on");
  EXPECT_EQ(hg::xdataOf(line).size(), 2u) << "the rubber edge was kept as a vertex";
  ASSERT_EQ(programState().undoList.size(), undos + 1) << "the line has no undo entry";
  EXPECT_EQ(programState().undoList.back().field("handles").number(0), line);
  const hg::Handles popup =
      hg::findobj(fig(), hg::Query().tag("PopUpDeCapas").type(hg::Type::Uicontrol));
  ASSERT_EQ(popup.size(), 1u);
  const std::vector<std::string> layers = hg::getappdata(fig(), "layers").cellTexts();
  EXPECT_EQ(hg::get(popup[0], "String").cellTexts(), layers);
  ASSERT_GE(layers.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(layers.end() - 2, layers.end()),
            (std::vector<std::string>{"ROAD", "TREE"}));
  EXPECT_EQ(hg::get(popup[0], "Value").number(0),
            programState().valoresPorDefecto.field("layer").number(0));
  EXPECT_EQ(status(), texto("INFOListo"));
  EXPECT_TRUE(programState().DebeGuardar);
  menu("deshacer");
  EXPECT_TRUE(!hg::ishandle(line) || hg::get(line, "Visible").str() == "off");

  dialogs.cancel();
  menu("importarDatosYX");
  EXPECT_EQ(status(), "Nothing has been read.");
}

}  // namespace
}  // namespace calvian
