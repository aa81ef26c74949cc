#include "mainwin/undo_redo.h"

#include <gtest/gtest.h>

#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "program_test_support.h"

namespace calvian {
namespace {

using val::Value;

class UndoRedoTest : public test::ProgramTest {
 protected:
  UndoRedoTest() {
    ProgramState& s = programState();
    s.TEXTOS = englishTexts();
    s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    s.ax = hg::create(hg::Type::Axes, s.fig);
    s.BTNUndo = hg::create(hg::Type::Uicontrol, s.fig, {{"Tag", "INFOnadaParaDeshacer"}});
    s.BTNRedo = hg::create(hg::Type::Uicontrol, s.fig, {{"Tag", "INFOnadaParaRehacer"}});
    for (int i = 0; i < 3; ++i)
      lines.push_back(hg::create(
          hg::Type::Line, s.ax,
          {{"XData", Value::row({0, 1})}, {"YData", Value::row({double(i), double(i)})}}));
  }

  // The pair of a selection change of one object: undo deselects, redo selects.
  static std::pair<Value, Value> selection(hg::Handle h, const char* op = "seleccionar") {
    Value u = Value::structure(), r = Value::structure();
    u.setField("handles", Value(h));
    u.setField("selected", Value("off"));
    u.setField("tip", Value(std::string("UNDO") + op));
    r.setField("handles", Value(h));
    r.setField("selected", Value("on"));
    r.setField("tip", Value(std::string("REDO") + op));
    return {u, r};
  }

  static std::string selected(hg::Handle h) { return hg::get(h, "Selected").str(); }
  static std::string tag(hg::Handle h) { return hg::tagOf(h); }
  static std::string enable(hg::Handle h) { return hg::get(h, "Enable").str(); }

  void press(bool undoing) {
    storeUndoLists(undoing ? undo(programUndoLists()) : redo(programUndoLists()));
  }

  hg::Handles lines;
};

TEST_F(UndoRedoTest, AGroupIsUndoneAndRedoneAsOne) {
  for (hg::Handle h : lines) hg::set(h, "Selected", Value("on"));
  recordUndo({selection(lines[0], "seleccionarTodo"), selection(lines[1], "seleccionarTodo"),
              selection(lines[2], "seleccionarTodo")});
  const ProgramState& s = programState();
  ASSERT_EQ(s.undoList.size(), 4u);
  EXPECT_EQ(s.undoList[3].field("step").number(0), 3);
  EXPECT_EQ(tag(s.BTNUndo), "UNDOseleccionarTodo");
  EXPECT_EQ(enable(s.BTNRedo), "off");
  EXPECT_TRUE(s.DebeGuardar);

  press(true);
  EXPECT_EQ(s.undoList.size(), 1u);
  for (hg::Handle h : lines) EXPECT_EQ(selected(h), "off");
  // Each redo entry keeps the undo entry it puts back.
  EXPECT_EQ(s.redoList[1].field("undoTask").field("step").number(0), 1);
  EXPECT_EQ(s.redoList[3].field("undoTask").field("step").number(0), 3);
  press(true);  // only the floor is left: nothing happens
  EXPECT_EQ(s.undoList.size(), 1u);

  press(false);
  EXPECT_EQ(s.undoList.size(), 4u);
  for (hg::Handle h : lines) EXPECT_EQ(selected(h), "on");
  press(false);  // nothing left to redo
  EXPECT_EQ(s.undoList.size(), 4u);
}

// One action that moved the same line three times, step by step: only undoing from the last
// step back and redoing from the first step on brings back each end state.
TEST_F(UndoRedoTest, AGroupWhoseEntriesTouchOneObjectIsWalkedInOrder) {
  const auto geometry = [&](double from, double to) {
    Value u = Value::structure(), r = Value::structure();
    u.setField("handles", Value(lines[0]));
    u.setField("xdata", Value::row({0, from}));
    u.setField("tip", Value("UNDOajustarLargo"));
    r.setField("handles", Value(lines[0]));
    r.setField("xdata", Value::row({0, to}));
    r.setField("tip", Value("REDOajustarLargo"));
    return std::pair{u, r};
  };
  const auto end = [&] { return hg::get(lines[0], "XData").toVector().back(); };
  hg::set(lines[0], "XData", Value::row({0, 4}));
  recordUndo({geometry(1, 2), geometry(2, 3), geometry(3, 4)});
  press(true);
  EXPECT_EQ(end(), 1);
  press(false);
  EXPECT_EQ(end(), 4);
  press(true);
  EXPECT_EQ(end(), 1);
}

TEST_F(UndoRedoTest, ASingleEntryAfterAGroupIsUndoneByItself) {
  recordUndo({selection(lines[0]), selection(lines[1])});
  recordUndo({selection(lines[2])});
  for (hg::Handle h : lines) hg::set(h, "Selected", Value("on"));
  press(true);
  EXPECT_EQ(selected(lines[2]), "off");
  EXPECT_EQ(selected(lines[0]), "on");
  press(true);
  EXPECT_EQ(selected(lines[0]), "off");
  EXPECT_EQ(selected(lines[1]), "off");
  // Redo stops before the next group.
  press(false);
  EXPECT_EQ(selected(lines[0]), "on");
  EXPECT_EQ(selected(lines[1]), "on");
  EXPECT_EQ(selected(lines[2]), "off");
}

TEST_F(UndoRedoTest, APushCutsTheRedoListFirst) {
  recordUndo({selection(lines[0])});
  recordUndo({selection(lines[1])});
  press(true);
  press(true);
  ProgramState& s = programState();
  EXPECT_EQ(s.redoList.size(), 3u);
  s.letrerito.clear();  // no tooltip pair: the cut still happens
  recordUndo({selection(lines[2], "eliminar")});
  EXPECT_EQ(s.undoList.size(), 2u);
  EXPECT_EQ(s.redoList.size(), 2u);
  EXPECT_EQ(tag(s.BTNUndo), "UNDOeliminar");
  EXPECT_EQ(tag(s.BTNRedo), "INFOnadaParaRehacer");
  EXPECT_EQ(enable(s.BTNRedo), "off");
  press(false);  // the dropped entries are gone for good
  EXPECT_EQ(s.undoList.size(), 2u);
}

TEST_F(UndoRedoTest, AnEntryWhoseObjectsAreGoneIsSkipped) {
  recordUndo({selection(lines[0])});
  recordUndo({selection(lines[1])});
  hg::set(lines[0], "Selected", Value("on"));
  hg::deleteObject(lines[1]);
  press(true);  // the dead entry is passed over, the one before it undone
  const ProgramState& s = programState();
  EXPECT_EQ(s.undoList.size(), 1u);
  EXPECT_EQ(selected(lines[0]), "off");
  EXPECT_TRUE(s.redoList[2].hasField("undoTask"));
}

// Groups whose objects are all gone (a mark deleted by the import that followed it) are passed
// over by Undo and Redo alike, on both sides of the group a press acts on: as many Redo presses as
// Undo presses bring back where the user stood, never an action undone before.
TEST_F(UndoRedoTest, GroupsWhoseObjectsAreGoneArePassedOverAlikeBothWays) {
  const hg::Handle gone = hg::create(hg::Type::Line, programState().ax);
  const hg::Handle gone2 = hg::create(hg::Type::Line, programState().ax);
  recordUndo({selection(gone)});                           // 1: dead at the bottom
  recordUndo({selection(lines[0]), selection(lines[1])});  // 2-3: a live group
  recordUndo({selection(gone2)});                          // 4: dead between
  recordUndo({selection(lines[2], "eliminar")});           // 5: live
  hg::deleteObject(gone);
  hg::deleteObject(gone2);
  for (hg::Handle h : lines) hg::set(h, "Selected", Value("on"));
  const ProgramState& s = programState();
  press(true);  // the user's own Undo of the last action
  EXPECT_EQ(selected(lines[2]), "off");
  EXPECT_EQ(s.undoList.size(), 4u) << "the dead group below the undone one is passed over";
  press(true);
  EXPECT_EQ(selected(lines[0]), "off");
  EXPECT_EQ(s.undoList.size(), 1u) << "the dead group at the bottom is passed over";
  // One Redo for the one Undo: the live group, and the dead one after it; not the action the
  // user undid.
  press(false);
  EXPECT_EQ(selected(lines[0]), "on");
  EXPECT_EQ(selected(lines[2]), "off");
  EXPECT_EQ(s.undoList.size(), 5u);
  press(false);
  EXPECT_EQ(selected(lines[2]), "on");
  EXPECT_EQ(s.undoList.size(), 6u);
}

// Objects the layer switch hid, brought back while their layer is still hidden, stay hidden; an
// object drawn on the hidden layer was shown by the action that drew it and comes back shown.
// Annotations stay hidden while View › Dimensions hides them.
TEST_F(UndoRedoTest, ObjectsHiddenWithTheirLayerOrHiddenAnnotationsStayHidden) {
  ProgramState& s = programState();
  const hg::Handle drawnOnHidden = hg::create(hg::Type::Line, s.ax);
  s.layersVisibles = {1, 0};
  s.hiddenWithLayer = {lines[1]};
  const auto placed = [](hg::Handle h, double layer) {
    Value u = Value::structure(), r = Value::structure();
    u.setField("handles", Value(h));
    u.setField("action", Value("delete"));
    r.setField("handles", Value(h));
    r.setField("userdata", Value(layer));
    r.setField("visible", Value("on"));
    return std::pair{u, r};
  };
  struct Case {
    hg::Handle line;
    double layer;
    bool shownAfterRedo;
  };
  const Case cases[] = {
      {lines[0], 1, true}, {lines[1], 2, false}, {drawnOnHidden, 2, true}, {lines[2], -1, true}};
  std::vector<std::pair<Value, Value>> pairs;
  for (const Case& c : cases) {
    hg::set(c.line, "UserData", Value(c.layer));
    pairs.push_back(placed(c.line, c.layer));
  }
  recordUndo(pairs);
  press(true);
  for (const Case& c : cases) EXPECT_EQ(hg::get(c.line, "Visible").str(), "off");
  press(false);
  for (const Case& c : cases)
    EXPECT_EQ(hg::get(c.line, "Visible").str(), c.shownAfterRedo ? "on" : "off") << c.layer;
  s.valoresPorDefecto.setField("acotaciones", Value("ocultar"));
  press(true);
  press(false);
  EXPECT_EQ(hg::get(lines[2], "Visible").str(), "off");
}

TEST_F(UndoRedoTest, DeleteHidesAndMarksAndAssignRestoresTheDams) {
  hg::set(lines[0], "UserData", Value(3.0));
  Value u = Value::structure(), r = Value::structure();
  u.setField("handles", Value::row({lines[0], lines[1]}));
  u.setField("action", Value("delete"));
  r.setField("handles", Value::row({lines[0], lines[1]}));
  r.setField("userdata", Value(3.0));
  r.setField("visible", Value("on"));
  Value a = Value::structure();
  a.setField("action", Value("assign"));
  a.setField("variable", Value("Represas"));
  a.setField("value", Value());
  Value ra = Value::structure();
  ra.setField("action", Value("assign"));
  ra.setField("variable", Value("Represas"));
  ra.setField("value", Value::row({7, 8}));
  programState().Represas = Value::row({7, 8});
  recordUndo({{u, r}, {a, ra}});
  press(true);
  EXPECT_FALSE(hg::isVisible(lines[0]));
  EXPECT_EQ(hg::userDataOf(lines[1]).number(0), -2);
  EXPECT_TRUE(programState().Represas.isEmpty());
  press(false);
  EXPECT_TRUE(hg::isVisible(lines[1]));
  EXPECT_EQ(hg::userDataOf(lines[1]).number(0), 3);
  EXPECT_EQ(programState().Represas.toVector(), (std::vector<double>{7, 8}));
}

TEST_F(UndoRedoTest, ButtonsFollowTheLists) {
  UndoLists l;
  l = updateBTNundoRedo(l);
  const ProgramState& s = programState();
  EXPECT_EQ(tag(s.BTNUndo), "INFOnadaParaDeshacer");
  EXPECT_EQ(enable(s.BTNUndo), "off");
  EXPECT_EQ(tag(s.BTNRedo), "INFOnadaParaRehacer");
  EXPECT_EQ(enable(s.BTNRedo), "off");
  recordUndo({selection(lines[0])});
  EXPECT_EQ(enable(s.BTNUndo), "on");
  press(true);
  storeUndoLists(updateBTNundoRedo(programUndoLists()));
  EXPECT_EQ(tag(s.BTNUndo), "INFOnadaParaDeshacer");
  EXPECT_EQ(enable(s.BTNUndo), "off");
  EXPECT_EQ(tag(s.BTNRedo), "REDOseleccionar");
  EXPECT_EQ(enable(s.BTNRedo), "on");
  press(false);
  storeUndoLists(updateBTNundoRedo(programUndoLists()));
  EXPECT_EQ(enable(s.BTNUndo), "on");
  EXPECT_EQ(tag(s.BTNRedo), "INFOnadaParaRehacer");
  EXPECT_EQ(enable(s.BTNRedo), "off");
  resetUndoLists();
  EXPECT_EQ(s.undoList.size(), 1u);
  EXPECT_EQ(enable(s.BTNUndo), "off");
}

}  // namespace
}  // namespace calvian
