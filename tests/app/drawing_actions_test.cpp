#include "app/drawing_actions.h"

#include <gtest/gtest.h>

#include "app/tool_palettes.h"
#include "editor/editor_handlers.h"
#include "mainwin/informacion.h"
#include "platform/graphics/delete_objects.h"
#include "pointer_at.h"
#include "state/editor_state.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

// The drawing tools of the started program: their arming rows, the palettes and the promotion
// of a line tool into toolbar 2.
class DrawingActionsTest : public test::UserProgramTest {
 protected:
  std::string handler(const char* name) const { return hg::get(fig(), name).str(); }
  static bool shown(const hg::Handles& palette) {
    for (hg::Handle b : palette)
      if (hg::get(b, "Visible").str() == "on") return true;
    return false;
  }
};

// The arming of each row of the program's own tables, as a function: what it ends, clears and
// sets whatever the previous mode left (picks that no single user route leaves together).
TEST_F(DrawingActionsTest, EveryRowArmsItsModeClearsItsPicksAndShowsItsHint) {
  for (auto rows : {drawingArmingRows(), textArmingRows()}) {
    for (const ArmingRow& row : rows) {
      if (row.followUp) continue;  // checked below
      EditorState& e = editorState();
      programState().OpEnDibujo = "dibujarCirculo";
      e.origenSegmento = {{1, 2, 3}, {1, 2, 3}};
      e.origenPoligonal = {{4, 5, 6}, {4, 5, 6}};
      e.patchPoligonal = {};
      e.pedidoDelModo = "seleccionarDatos";
      hg::set(fig(), {{"WindowButtonDownFcn", "x"}, {"WindowButtonMotionFcn", "y"}});
      armRow(row);
      const std::string mode = row.mode ? row.mode : "dibujarCirculo";
      EXPECT_EQ(programState().OpEnDibujo, mode) << row.action;
      if (row.hint) {
        EXPECT_EQ(status(), texto(row.hint)) << row.action;
      }
      // Ending the circle mode drops its anchor whenever another mode is armed.
      EXPECT_EQ(e.origenSegmento.empty(), (row.cleared & kOrigenSegmento) || row.mode)
          << row.action;
      EXPECT_EQ(e.origenPoligonal.empty(), (row.cleared & kOrigenPoligonal) != 0) << row.action;
      // Ending the mode drops what a tool had asked of it.
      EXPECT_EQ(e.pedidoDelModo.empty(), (row.cleared & kVenimosDe) || row.mode) << row.action;
      EXPECT_EQ(handler("WindowButtonDownFcn"), row.down ? row.down : "x") << row.action;
      const char* motion = row.motion ? row.motion : row.promote != Promote::No ? "k72motion" : "y";
      EXPECT_EQ(handler("WindowButtonMotionFcn"), motion) << row.action;
    }
  }
  // The row that follows up into another: as the user chooses it.
  menu("menuDibujarPoligonales");
  EXPECT_EQ(programState().OpEnDibujo, "dibujarPoligonoPicando");
  EXPECT_EQ(status(), texto("LEYENDADIBUJARPOLIGONOPICANDO"));
}

TEST_F(DrawingActionsTest, PromotionSwapsTheSlotAndThePalettePlace) {
  ProgramState& s = programState();
  const hg::Handle host = s.sax_botonera2.at(0);
  const hg::Handle closed = s.sax_botonera4.at(1);
  const Value hostPlace = hg::get(host, "Position"), closedPlace = hg::get(closed, "Position");
  ASSERT_EQ(hg::get(closed, "Callback").str(), "k72('dibujarPoligonoCerrado')");
  console.clear();
  menu("dibujarPoligonoCerrado");  // Draw › Closed polygons
  EXPECT_TRUE(
      consoleHas("hay que intercambiar en dibujarPoligonoCerrado; q=k72('dibujarSegmento')"));
  EXPECT_EQ(s.sax_botonera2[0], closed);
  EXPECT_EQ(s.sax_botonera4[1], host);
  EXPECT_EQ(hg::get(closed, "Position").toVector(), hostPlace.toVector());
  EXPECT_EQ(hg::get(host, "Position").toVector(), closedPlace.toVector());
  EXPECT_EQ(hg::get(closed, "Visible").str(), "on");
  EXPECT_FALSE(shown(s.sax_botonera4));
  const Value corner = hg::get(s.sax_botonera3[0], "CData");
  ASSERT_EQ(corner.dims(), (val::Dims{6, 6, 3}));
  for (int plane = 0; plane < 3; ++plane) {
    int black = 0;
    for (std::size_t i = 0; i < 36; ++i) black += corner.number(i + 36 * plane) == 0;
    EXPECT_GE(black, 21);
  }
  // The tool already in slot 1: nothing moves, the picture stays.
  press(fig(), "BTNBotoneraFlotanteDibujarLineas");
  console.clear();
  menu("dibujarPoligonoCerrado");
  EXPECT_FALSE(consoleHas("hay que intercambiar"));
  EXPECT_EQ(hg::get(s.sax_botonera3[0], "CData"), corner);
  EXPECT_FALSE(shown(s.sax_botonera4));
  EXPECT_EQ(s.sax_botonera2[0], closed);
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
}

TEST_F(DrawingActionsTest, TheCornerOfAPromotedPicture) {
  // A white picture: exactly the lower-right half of the corner is black.
  for (const auto& [h, a] : {std::pair{24, 6}, std::pair{18, 5}}) {
    const Value white = Value::array({static_cast<std::size_t>(h), 24, 3},
                                     std::vector<double>(static_cast<std::size_t>(h) * 24 * 3, 1));
    const Value corner = promotedCorner(white, {h, 24});
    ASSERT_EQ(corner.dims()[0], static_cast<std::size_t>(a));
    int black = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(a * a); ++i)
      black += corner.number(i) == 0;
    EXPECT_EQ(black, a * (a + 1) / 2);
    EXPECT_EQ(corner.number(0), 1);  // top-left stays
  }
}

TEST_F(DrawingActionsTest, PalettesOpenOnTheFirstToggleAndCloseOneAnother) {
  ProgramState& s = programState();
  ASSERT_FALSE(s.sax_botonera4.empty());
  // The corner buttons of toolbar 3 (the points' one is also the last button of toolbar 2).
  const auto lines = [&] { press(fig(), "BTNBotoneraFlotanteDibujarLineas"); };
  const auto selection = [&] { press(fig(), "BTNBotoneraFlotanteSeleccionar"); };
  const auto points = [&] { press(fig(), "BTNBotoneraManejoDePuntos"); };
  lines();
  EXPECT_TRUE(shown(s.sax_botonera4));
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "k72motion");
  selection();
  EXPECT_FALSE(shown(s.sax_botonera4));
  points();
  EXPECT_TRUE(shown(s.sax_botonera5));
  lines();
  EXPECT_TRUE(shown(s.sax_botonera4));
  EXPECT_TRUE(shown(s.sax_botonera5));
  points();
  EXPECT_FALSE(shown(s.sax_botonera5));
  // A button still reachable but hidden counts as closed.
  hg::set(s.sax_botonera5[0], "HandleVisibility", Value("on"));
  points();
  EXPECT_TRUE(shown(s.sax_botonera5));
}

// No menu row or button names these actions (the print rows are not offered): callers reach
// them by the dispatcher only, so they are tested as such.
TEST_F(DrawingActionsTest, PrintActionsWarnUnderTheirTitles) {
  const struct {
    const char* action;
    const char* title;
  } cases[] = {{"preview", "Morvela"},
               {"Imprimir", "Morvela"},
               {"confImpresora", "Morvela"},
               {"verescala", "Calvian"}};
  for (const auto& c : cases) {
    programState().OpEnDibujo = "dibujarSegmento";
    informacion("before");
    k72(c.action);
    const hg::Handles boxes = hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure));
    bool found = false;
    for (hg::Handle b : boxes)
      if (hg::get(b, "Name").str() == c.title) {
        found = true;
        hg::deleteObject(b);
      }
    EXPECT_TRUE(found) << c.action;
    EXPECT_EQ(programState().OpEnDibujo, "dibujarSegmento");
    EXPECT_EQ(status(),
              std::string(c.action) == "Imprimir" ? "Esto deberia estar comentado..." : "before");
  }
}

}  // namespace
}  // namespace calvian
