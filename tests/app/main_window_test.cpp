#include <gtest/gtest.h>

#include "mainwin/coords.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/units.h"
#include "started_program.h"

namespace calvian {
namespace {

using val::Value;

class MainWindowTest : public test::StartedProgramTest {
 protected:
  void SetUp() override { startProgram(); }
  static std::vector<double> pos(hg::Handle h) { return hg::get(h, "Position").toVector(); }
};

TEST_F(MainWindowTest, ResizingKeepsTheToolbarsAtTheTopAndTheAxesUnderThem) {
  const ProgramState& s = programState();
  hg::figureResized(fig(), {100, 50, 900, 700});
  EXPECT_TRUE(consoleHas("En k72 action es \"reubicoBotones\""));
  ASSERT_FALSE(s.sax_botonera1.empty());
  for (std::size_t i = 0; i < s.sax_botonera1.size(); ++i)
    EXPECT_EQ(pos(s.sax_botonera1[i]), (std::vector<double>{24.0 * i, 700 - 26, 24, 24}));
  const hg::Handle popup = hg::findall(fig(), hg::Query().tag("PopUpDeCapas")).at(0);
  EXPECT_EQ(pos(popup), (std::vector<double>{24.0 * s.sax_botonera1.size(), 674, 900 * 0.15, 24}));
  const hg::PixelRect axes = hg::pixelPosition(ax());
  EXPECT_NEAR(axes.y + axes.h, 700 - 24 - 3, 1e-9);

  // Equal scale after the resize, and a second layout changes nothing.
  const Value xl = hg::get(ax(), "XLim"), yl = hg::get(ax(), "YLim");
  EXPECT_NEAR((xl.number(1) - xl.number(0)) / (yl.number(1) - yl.number(0)), axes.w / axes.h, 1e-9);
  k72("reubicoBotones");
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(hg::get(ax(), "XLim").number(i), xl.number(i));
    EXPECT_DOUBLE_EQ(hg::get(ax(), "YLim").number(i), yl.number(i));
  }
}

TEST_F(MainWindowTest, PointerOverTheDrawingShowsItsCoordinatesAndOverAButtonItsTooltip) {
  const ProgramState& s = programState();
  const hg::PixelRect axes = hg::pixelPosition(ax());
  hg::mouseMotion(fig(), axes.x + axes.w / 2, axes.y + axes.h / 2);
  const Value xl = hg::get(ax(), "XLim");
  EXPECT_EQ(hg::get(s.xbox, "String").str(),
            readoutText((xl.number(0) + xl.number(1)) / 2, 100, "%5.2f"));
  ASSERT_EQ(s.letrerito.size(), 2u);
  EXPECT_FALSE(hg::isVisible(s.letrerito[0]));
  EXPECT_EQ(hg::get(s.letrerito[0], "String").str(), "Sin Contexto");

  // Over the second button of toolbar 1 ("open"), outside the drawing: the read-out stays.
  const std::string before = hg::get(s.xbox, "String").str();
  const double h = hg::pixelPosition(fig()).h;
  hg::mouseMotion(fig(), 30, h - 14);
  EXPECT_TRUE(hg::isVisible(s.letrerito[0]));
  EXPECT_EQ(hg::get(s.letrerito[0], "String").str(), "Open a job");
  EXPECT_EQ(hg::get(s.xbox, "String").str(), before);
  // The box covers the text.
  const auto extent = hg::extentOf(s.letrerito[0]);
  EXPECT_EQ(pos(s.letrerito[1]), (std::vector<double>{extent[0], extent[1], extent[2], extent[3]}));

  // Something drawn comes under the pair at the next motion; a deleted pair comes back hidden.
  const hg::Handle line = drawLine({0, 1}, {0, 1});
  EXPECT_EQ(hg::children(ax()).front(), line);
  hg::mouseMotion(fig(), 30, h - 14);
  EXPECT_EQ(hg::children(ax()).front(), s.letrerito[0]);
  hg::deleteObjects(s.letrerito);
  hg::mouseMotion(fig(), axes.x + 5, axes.y + 5);
  EXPECT_TRUE(hg::ishandle(programState().letrerito[0]));
  EXPECT_FALSE(hg::isVisible(programState().letrerito[0]));
}

TEST_F(MainWindowTest, UndoAndRedoActionsUpdateButtonsAndTooltip) {
  ProgramState& s = programState();
  const hg::Handle a = drawLine({0, 1}, {0, 1});
  Value u = Value::structure(), r = Value::structure();
  u.setField("handles", Value(a));
  u.setField("action", Value("delete"));
  u.setField("tip", Value("INFOnadaParaDeshacer"));
  r.setField("handles", Value(a));
  r.setField("userdata", Value(1.0));
  r.setField("visible", Value("on"));
  r.setField("tip", Value("BTNsalvar"));
  hg::mouseMotion(fig(), 5, 5);  // the first motion makes the tooltip pair
  recordUndo({{u, r}});
  s.DebeGuardar = false;
  k72("deshacer");
  EXPECT_FALSE(hg::isVisible(a));
  EXPECT_TRUE(s.DebeGuardar);
  EXPECT_EQ(hg::tagOf(s.BTNUndo), "INFOnadaParaDeshacer");
  EXPECT_EQ(hg::tagOf(s.BTNRedo), "BTNsalvar");
  EXPECT_EQ(hg::get(s.BTNRedo, "Enable").str(), "on");
  k72("rehacer");
  EXPECT_TRUE(hg::isVisible(a));
  EXPECT_EQ(hg::tagOf(s.BTNRedo), "INFOnadaParaRehacer");
  EXPECT_EQ(hg::get(s.BTNRedo, "Enable").str(), "off");
  ASSERT_EQ(s.letrerito.size(), 2u);
  EXPECT_EQ(hg::get(s.letrerito[0], "String").str(), "Nothing to redo");
  // A new job empties both lists.
  s.DebeGuardar = false;
  k72("nuevo");
  EXPECT_EQ(s.undoList.size(), 1u);
  EXPECT_EQ(s.redoList.size(), 1u);
}

TEST_F(MainWindowTest, UndoAndRedoWithEmptyListsLeaveBothButtonsDisabled) {
  const ProgramState& s = programState();
  hg::mouseMotion(fig(), 5, 5);
  for (const char* action : {"deshacer", "rehacer", "deshacer"}) {
    k72(action);
    EXPECT_EQ(hg::get(s.BTNUndo, "Enable").str(), "off") << action;
    EXPECT_EQ(hg::tagOf(s.BTNUndo), "INFOnadaParaDeshacer") << action;
    EXPECT_EQ(hg::get(s.BTNRedo, "Enable").str(), "off") << action;
    EXPECT_EQ(hg::tagOf(s.BTNRedo), "INFOnadaParaRehacer") << action;
  }
  EXPECT_FALSE(s.DebeGuardar);
}

}  // namespace
}  // namespace calvian
