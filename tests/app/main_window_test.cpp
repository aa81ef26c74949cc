#include <gtest/gtest.h>

#include "job_user.h"
#include "mainwin/coords.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/units.h"

namespace calvian {
namespace {

using val::Value;

// The main window of the started program under the user's pointer, resizes and undo buttons.
class MainWindowTest : public test::JobUserTest {
 protected:
  static std::vector<double> pos(hg::Handle h) { return hg::get(h, "Position").toVector(); }
  // The pointer at pixels of the main window.
  void hover(double px, double py) { user.moveToPixel(title(), px, py).run(); }
};

TEST_F(MainWindowTest, ResizingKeepsTheToolbarsAtTheTopAndTheAxesUnderThem) {
  const ProgramState& s = programState();
  user.placeWindow(title(), {100, 50, 900, 700}).run();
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
  user.placeWindow(title(), {100, 50, 900, 700}).run();
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(hg::get(ax(), "XLim").number(i), xl.number(i));
    EXPECT_DOUBLE_EQ(hg::get(ax(), "YLim").number(i), yl.number(i));
  }
}

TEST_F(MainWindowTest, PointerOverTheDrawingShowsItsCoordinatesAndOverAButtonItsTooltip) {
  const ProgramState& s = programState();
  const hg::PixelRect axes = hg::pixelPosition(ax());
  const Value xl = hg::get(ax(), "XLim"), yl = hg::get(ax(), "YLim");
  user.moveTo("QUELVARAXES", (xl.number(0) + xl.number(1)) / 2, (yl.number(0) + yl.number(1)) / 2)
      .run();
  EXPECT_EQ(hg::get(s.xbox, "String").str(),
            readoutText((xl.number(0) + xl.number(1)) / 2, 100, "%5.2f"));
  ASSERT_EQ(s.letrerito.size(), 2u);
  EXPECT_FALSE(hg::isVisible(s.letrerito[0]));
  EXPECT_EQ(hg::get(s.letrerito[0], "String").str(), "Sin Contexto");

  // Over the second button of toolbar 1 ("open"), outside the drawing: the read-out stays.
  const std::string before = hg::get(s.xbox, "String").str();
  const double h = hg::pixelPosition(fig()).h;
  hover(30, h - 14);
  EXPECT_TRUE(hg::isVisible(s.letrerito[0]));
  EXPECT_EQ(hg::get(s.letrerito[0], "String").str(), "Open a job");
  EXPECT_EQ(hg::get(s.xbox, "String").str(), before);
  // The box covers the text.
  const auto extent = hg::extentOf(s.letrerito[0]);
  EXPECT_EQ(pos(s.letrerito[1]), (std::vector<double>{extent[0], extent[1], extent[2], extent[3]}));

  // Something drawn comes under the pair at the next motion; a deleted pair comes back hidden.
  const hg::Handle line = importPolyline({{612345.27, 4512034.81}, {612391.55, 4512011.03}});
  EXPECT_EQ(hg::children(ax()).front(), line);
  hover(30, h - 14);
  EXPECT_EQ(hg::children(ax()).front(), s.letrerito[0]);
  hg::deleteObjects(s.letrerito);  // whatever took the pair away
  hover(axes.x + 5, axes.y + 5);
  EXPECT_TRUE(hg::ishandle(programState().letrerito[0]));
  EXPECT_FALSE(hg::isVisible(programState().letrerito[0]));
}

TEST_F(MainWindowTest, UndoAndRedoActionsUpdateButtonsAndTooltip) {
  ProgramState& s = programState();
  const hg::Handle a = importPolyline({{612345.27, 4512034.81}, {612391.55, 4512011.03}});
  ASSERT_NE(a, hg::kRoot);
  menu("zoomextent");
  // Picked and deleted, so that undo and redo each have one step; the job saved, unchanged.
  press(fig(), "BTNseleccionPorPicado");
  click(612368.41, 4512022.92);
  ASSERT_TRUE(hg::isSelected(a));
  menu("menuEliminar");
  ASSERT_FALSE(hg::isVisible(a));
  saveAs("undo.tmt");
  ASSERT_FALSE(s.DebeGuardar);
  const auto tipAt = [](const std::vector<Value>& list, std::size_t i) {
    return list.at(i).field("tip").str();
  };
  hover(5, 5);  // the motion makes the tooltip pair
  menu("deshacer");
  EXPECT_TRUE(hg::isVisible(a));
  EXPECT_TRUE(s.DebeGuardar);
  EXPECT_EQ(hg::tagOf(s.BTNUndo), "INFOnadaParaDeshacer");
  EXPECT_EQ(hg::get(s.BTNUndo, "Enable").str(), "off");
  const std::string redoTip = tipAt(s.redoList, s.undoList.size());
  EXPECT_NE(redoTip, "INFOnadaParaRehacer");
  EXPECT_EQ(hg::tagOf(s.BTNRedo), redoTip);
  EXPECT_EQ(hg::get(s.BTNRedo, "Enable").str(), "on");
  menu("rehacer");
  EXPECT_FALSE(hg::isVisible(a));
  EXPECT_EQ(hg::tagOf(s.BTNRedo), "INFOnadaParaRehacer");
  EXPECT_EQ(hg::get(s.BTNRedo, "Enable").str(), "off");
  EXPECT_EQ(hg::tagOf(s.BTNUndo), tipAt(s.undoList, s.undoList.size() - 1));
  // Off the buttons the tooltip names none of them, whatever the buttons now say.
  ASSERT_EQ(s.letrerito.size(), 2u);
  EXPECT_EQ(hg::get(s.letrerito[0], "String").str(), "Sin Contexto");
  // A new job empties both lists.
  user.in(hg::kRoot).menu("nuevo").press("Btn2").run();
  EXPECT_EQ(s.undoList.size(), 1u);
  EXPECT_EQ(s.redoList.size(), 1u);
}

TEST_F(MainWindowTest, UndoAndRedoWithEmptyListsLeaveBothButtonsDisabled) {
  const ProgramState& s = programState();
  hover(5, 5);
  for (const char* action : {"deshacer", "rehacer", "deshacer"}) {
    menu(action);
    EXPECT_EQ(hg::get(s.BTNUndo, "Enable").str(), "off") << action;
    EXPECT_EQ(hg::tagOf(s.BTNUndo), "INFOnadaParaDeshacer") << action;
    EXPECT_EQ(hg::get(s.BTNRedo, "Enable").str(), "off") << action;
    EXPECT_EQ(hg::tagOf(s.BTNRedo), "INFOnadaParaRehacer") << action;
  }
  EXPECT_FALSE(s.DebeGuardar);
}

}  // namespace
}  // namespace calvian
