/*
 * Drives the editor's shared helpers inside the started program: previews, flashes, typed value
 * boxes, undo groups, the end of a mode and message boxes. The helpers work on shared state,
 * chiefly the drawing axes, programState() and editorState(), and the checks read that state back
 * afterwards. The scripted user counts pauses and answers boxes, so what must happen while a call
 * waits is queued before the call. The last test plays whole tools from their menus and counts
 * objects to find previews that outlive their tool.
 */
#include "editor/editor_idioms.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/flashes.h"
#include "editor/typed_value_box.h"
#include "editor/undo_group.h"
#include "editor_program_fixture.h"
#include "plan_user_fixture.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/typed_access.h"

namespace calvian {
namespace {

using test::EditorProgramTest;
using val::Value;

using EditorIdiomsTest = EditorProgramTest;

TEST_F(EditorIdiomsTest, PreviewsThatAreGoneAreNoError) {
  hg::Handles none;
  EXPECT_NO_THROW(editor::deletePreview(none));
  const hg::Handle l = hg::create(hg::Type::Line, ax());
  // The same line twice, then deleted: deletePreview gets a list that is both duplicated and dead.
  hg::Handles dead{l, l};
  hg::deleteObject(l);
  EXPECT_NO_THROW(editor::deletePreview(dead, false));
  EXPECT_EQ(dead.size(), 2u);  // the variable keeps its handles when asked
  const hg::Handle fresh = hg::create(hg::Type::Line, ax());
  // The list still holds the two dead handles kept by the call above, and the one live preview
  // must take their place.
  editor::replacePreview(dead, fresh);
  EXPECT_EQ(dead, hg::Handles{fresh});
}

TEST_F(EditorIdiomsTest, FlashesRestoreExactlyWhatTheObjectHad) {
  const hg::Handle l = hg::create(
      hg::Type::Line, ax(),
      {{"Color", Value::row({0.2, 0.3, 0.4})}, {"LineWidth", 1.25}, {"XData", Value::row({1, 2})}});
  // Later counts are measured from here: one pause for flashPickedLine, then two more for
  // snapFlash and flashArea together, hence the + 3 at the end.
  const int pauses = user.pauses();
  editor::flashPickedLine(l);
  EXPECT_EQ(user.pauses(), pauses + 1);
  EXPECT_EQ(hg::get(l, "Color").toVector(), (std::vector<double>{0.2, 0.3, 0.4}));
  EXPECT_EQ(hg::get(l, "LineWidth").number(0), 1.25);

  const std::size_t before = drawing().size();
  editor::snapFlash(3, 4);
  editor::flashArea(std::vector<double>{0, 1, 1}, std::vector<double>{0, 0, 1});
  EXPECT_EQ(drawing().size(), before);
  EXPECT_EQ(user.pauses(), pauses + 3);
}

TEST_F(EditorIdiomsTest, TypedBoxesSitAtThePressAndReadOneNumber) {
  setView(0, 10, 0, 8);
  const Value axPos = hg::get(ax(), "Position");
  // With limits 0 to 10 and 0 to 8, a press at (5, 4) is halfway along both axes, so the box's
  // corner lies half the axes' width and height from their own corner.
  auto p = editor::typedBoxPosition(ax(), 5, 4, {0.2, 0.04});
  EXPECT_NEAR(p[0], axPos.number(0) + 0.5 * axPos.number(2), 1e-12);
  EXPECT_NEAR(p[1], axPos.number(1) + 0.5 * axPos.number(3), 1e-12);
  p = editor::typedBoxPosition(ax(), 10, 8, {0.2, 0.04});  // at the far corner it stays whole
  EXPECT_LE(p[0] + p[2], 1);
  EXPECT_LE(p[1] + p[3], 1);

  editor::TypedBoxSpec boxSpec;
  boxSpec.tag = "especificarDistancia";
  boxSpec.sample = "XXXXXXXX";
  boxSpec.labelKey = "BTNzoomon";
  const editor::TypedBox box = editor::openTypedValueBox(boxSpec, {{5, 4, 0}, {5, 4, 1}});
  EXPECT_EQ(hg::get(box.box, "ButtonDownFcn").str(), "k72down");
  EXPECT_EQ(hg::tagOf(box.label), "TextoEspecificarDistancia");
  EXPECT_GT(hg::get(box.box, "Position").number(2), 0);
  // An empty optional means the text is not one number. A sign is dropped, so " -3 " reads as 3,
  // and brackets round a single number are accepted. Two numbers, a sum, infinity and a decimal
  // comma are all refused.
  struct Case {
    const char* typed;
    std::optional<double> read;
  } cases[] = {{"12.5", 12.5}, {" -3 ", 3}, {"1e3", 1000}, {"", {}},    {"1 2", {}},
               {"[4]", 4},     {"2+3", {}}, {"Inf", {}},   {"abc", {}}, {"1,5", {}}};
  for (const Case& c : cases) {
    hg::set(box.box, "String", Value(c.typed));
    EXPECT_EQ(editor::readTypedNumber(box.box), c.read) << c.typed;
  }
  // The handle is dead from here on, and reading it must give no value instead of throwing.
  hg::deleteObject(box.box);
  EXPECT_FALSE(editor::readTypedNumber(box.box));
}

TEST_F(EditorIdiomsTest, AnEditOverSeveralPressesIsOneUndoStep) {
  const hg::Handle a = hg::create(hg::Type::Line, ax(), {{"UserData", 1.0}});
  const hg::Handle b = hg::create(hg::Type::Line, ax(), {{"UserData", 1.0}});
  const hg::Handle c = hg::create(hg::Type::Line, ax(), {{"UserData", 1.0}});
  editor::UndoGroup group;
  group.push({editor::newObjectPair(a, "agregarSegmento", 1)});  // first press
  group.push({editor::newObjectPair(b, "agregarSegmento", 1),
              editor::newObjectPair(c, "agregarSegmento", 1)});  // a later press
  const auto& undo = programState().undoList;
  ASSERT_EQ(undo.size(), 4u);
  // Steps run on across the two pushes: a has step 1, b and c have 2 and 3. That continuity lets a
  // single undo below hide all three lines, and a single redo show them.
  for (double k = 1; k <= 3; ++k) EXPECT_EQ(undo[k].field("step").number(0), k);
  user.in(hg::kRoot).menu("deshacer").run();
  for (hg::Handle h : {a, b, c}) EXPECT_FALSE(hg::isVisible(h));
  user.in(hg::kRoot).menu("rehacer").run();
  for (hg::Handle h : {a, b, c}) EXPECT_TRUE(hg::isVisible(h));
}

TEST_F(EditorIdiomsTest, EndingAModeRemovesItsLeftovers) {
  bool ended = false;
  editor::registerMode({{"probarFin"}, [](const editor::Press&) {}, {}, [&] { ended = true; }});
  // endMode takes the mode to end from this variable, so the name must be set before the call for
  // the registered end callback to run.
  programState().OpEnDibujo = "probarFin";
  editor::endMode();
  EXPECT_TRUE(ended);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
}

TEST_F(EditorIdiomsTest, MessageBoxesWaitUntilClosed) {
  std::string shown;
  // Queued first because warnBox does not return until its box is closed. The text has to be read
  // before OKButton is pressed, and nothing left pending proves that both steps ran.
  user.then("read", [&] { shown = test::shownTexts(); }).press("OKButton");
  editor::warnBox("WARNComoUsarSecuencias");
  EXPECT_NE(shown.find(texto("WARNComoUsarSecuencias")), std::string::npos);
  EXPECT_EQ(user.pending(), 0u);
}

// The rubber-band tools chosen one after another from their menu rows, each pressed once and
// dragged about: the plan holds nothing but what the tools kept and the previews of the tool in
// use. A drawing tool keeps what its drag drew, as two presses at its ends draw it.
class ToolPreviewsTest : public test::PlanUserTest {};

TEST_F(ToolPreviewsTest, NoPreviewIsLeftBehind) {
  const double X0 = 4412.83, Y0 = 9120.37;
  setView(X0 - 20, X0 + 20, Y0 - 16, Y0 + 16);
  programState().valoresPorDefecto.setField("LineColor", Value::row({0, 0, 0}));
  const std::size_t before = drawing().size();
  // Counts only live handles, since the three lists may still name previews already deleted.
  const auto alivePreviews = [] {
    std::size_t n = 0;
    for (const hg::Handles* p : {&editorState().objPersistente, &editorState().objPersistente2,
                                 &editorState().objPersistente3})
      n += static_cast<std::size_t>(std::count_if(p->begin(), p->end(), editor::alive));
    return n;
  };
  std::size_t kept = 0;
  for (const char* tool :
       {"dibujarSegmento", "menuDibujarFlechas", "dibujarNorte", "medirDinamicamente",
        "setearTolerancia", "seleccionPorRectangulo", "dibujarCirculo"}) {
    menu(tool);
    EXPECT_EQ(alivePreviews(), 0u) << "before " << tool;
    EXPECT_EQ(drawing().size(), before + kept) << tool;
    pressAt(X0 + 0.5, Y0 + 0.25);
    // The last motion, i = 59, reaches X0 - 15 + 29.5 = X0 + 14.5 and Y0 + 10 - 17.7 = Y0 - 7.7,
    // which is where the button is released.
    for (int i = 0; i < 60; ++i) moveTo(X0 - 15 + 0.5 * i, Y0 + 10 - 0.3 * i);
    EXPECT_GT(alivePreviews(), 0u) << tool;
    EXPECT_EQ(drawing().size(), before + kept + alivePreviews()) << tool;
    releaseAt(X0 + 14.5, Y0 - 7.7);
    // A running total over the tools so far: whatever is neither from before the loop nor a live
    // preview. The next round expects exactly this many objects once its menu choice has cleared
    // the previews.
    kept = drawing().size() - before - alivePreviews();
  }
  rightClick(X0 + 14.5, Y0 - 7.7);  // the last tool ends
  EXPECT_EQ(alivePreviews(), 0u);
  EXPECT_EQ(drawing().size(), before + kept);
  // The segment, the arrow, the north arrow and the circle with its hidden partner.
  EXPECT_EQ(kept, 5u);
}

}  // namespace
}  // namespace calvian
