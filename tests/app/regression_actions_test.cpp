// The regression lines from the Calculate menu of the started program, with the real helpers.
#include <gtest/gtest.h>

#include "platform/graphics/find_objects.h"
#include "remote/exchange_folders.h"
#include "scratch_folder.h"
#include "shown_texts.h"
#include "started_program.h"
#include "waiting_helper.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

class RegressionMenuTest : public test::StartedProgramTest {
 protected:
  void SetUp() override {
    installSubsystems();
    startProgram();
    remote::setHelperDir(CALVIAN_BIN);
    remote::setExchangeDir(exchange.path());
    Value& p = programState().valoresPorDefecto;
    p.setField("layer", Value(1.0));
    p.setField("LineStyle", Value("-."));
    p.setField("LineWidth", Value(1.5));
    p.setField("LineColor", Value::row({0.2, 0.4, 0.6}));
  }
  void TearDown() override {
    remote::setHelperDir({});
    remote::setExchangeDir({});
  }

  // Survey points near a line, one far outlier, all selected; a selected polyline besides.
  void points() {
    const double X0 = 512730.4, Y0 = 4101882.7;
    for (int i = 0; i < 12; ++i) {
      const double x = X0 + 3.1 * i + 0.37 * (i % 3), y = Y0 + 0.5 * 3.1 * i + 0.21 * ((i * 7) % 5);
      hg::set(drawPoint(x, y, 100 + i), "Selected", Value("on"));
    }
    hg::set(drawPoint(X0 + 20, Y0 + 60, 130), "Selected", Value("on"));
    hg::set(hg::create(hg::Type::Line, ax(),
                       {{"XData", Value::row({X0, X0 + 40})}, {"YData", Value::row({Y0, Y0})}}),
            "Selected", Value("on"));
  }
  hg::Handles lines() const {
    hg::Handles out;
    for (hg::Handle h : hg::findall(ax(), hg::Query().type(hg::Type::Line)))
      if (hg::get(h, "XData").numel() == 2 && hg::get(h, "Selected").str() == "off")
        out.push_back(h);
    return out;
  }

  test::ScratchFolder exchange;
};

TEST_F(RegressionMenuTest, EachMethodDrawsOneStyledLineOnTheCurrentLayer) {
  points();
  programState().valoresPorDefecto.setField("layer", Value(2.0));
  std::size_t drawn = 0;
  for (const char* row : {"setearRegresionTipo1", "setearRegresionTipo2", "setearRegresionTipo3"}) {
    SCOPED_TRACE(row);
    programState().DebeGuardar = false;
    user.menu(row);
    user.run();
    const hg::Handles now = lines();
    ASSERT_EQ(now.size(), ++drawn);
    const hg::Handle line = now.front();
    EXPECT_EQ(hg::get(line, "LineStyle").str(), "-.");
    EXPECT_EQ(hg::get(line, "LineWidth").number(0), 1.5);
    EXPECT_EQ(hg::get(line, "Color").toVector(), (std::vector<double>{0.2, 0.4, 0.6}));
    EXPECT_EQ(hg::get(line, "UserData").number(0), 2.0);
    EXPECT_EQ(hg::get(line, "ZData").toVector(), (std::vector<double>{0, 0}));
    EXPECT_EQ(programState().valoresPorDefecto.field("RegresionesTipo").number(0),
              double(row[19] - '0'));
    EXPECT_TRUE(programState().DebeGuardar) << "the job is marked changed";
  }
  // The robust line follows the row of points, not the outlier.
  const hg::Handle robust = lines().at(1);
  const auto x = hg::xdataOf(robust), y = hg::ydataOf(robust);
  EXPECT_NEAR((y[1] - y[0]) / (x[1] - x[0]), 0.5, 0.05);
  // A second run adds a second line.
  k72("dibujarRegresion");
  EXPECT_EQ(lines().size(), 4u);
}

TEST_F(RegressionMenuTest, NoSelectedPointIsAnErrorAndDrawsNothing) {
  programState().DebeGuardar = false;
  std::string seen;
  user.menu("setearRegresionTipo3");
  user.then("read", [&] { seen = test::shownTexts(); }).press("OKButton");
  user.run();
  EXPECT_NE(seen.find(texto("ERRORREGRESIONNOPUNTOS")), std::string::npos);
  EXPECT_TRUE(lines().empty());
  EXPECT_FALSE(programState().DebeGuardar);
}

// A regression line its user cancels while its helper works is no error: the status line says
// so, nothing is drawn, and the same menu row draws the line once the helper answers.
TEST_F(RegressionMenuTest, ACancelledFitIsNoErrorAndTheRowFitsAgain) {
  points();
  const struct {
    const char* row;
    const char* helper;
  } routes[] = {{"setearRegresionTipo2", "tavrop-mcd"}, {"setearRegresionTipo3", "tavrop-tls"}};
  std::size_t drawn = 0;
  for (const auto& r : routes) {
    SCOPED_TRACE(r.row);
    test::ScratchFolder helpers;
    test::WaitingHelper helper(helpers.path(), r.helper);
    test::escapeWhileHelperWorks(user, fig());
    user.menu(r.row);
    EXPECT_NO_THROW(user.run());
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_EQ(hg::get(programState().infoHandle, "String").str(), texto("INFOCalculoCancelado"));
    EXPECT_EQ(lines().size(), drawn);
    helper.answer();
    user.menu(r.row);
    user.run();
    EXPECT_EQ(lines().size(), ++drawn);
  }
  remote::setHelperDir(CALVIAN_BIN);
}

}  // namespace
}  // namespace calvian
