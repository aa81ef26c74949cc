/*
 * Builds small windows holding axes, lines, text and a context menu, then checks what survives
 * when such a tree is copied or deleted. The copy test follows one line's data into two copies,
 * one of the axes alone and one of the whole window. The delete tests watch DeleteFcn callbacks,
 * first for their order, then for one that deletes its own window and one that throws. Lists of
 * children run newest first, and the expected orders rest on that.
 */
#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace calvian::hg {
namespace {

using val::Value;

using CopyAndDelete = GraphicsTest;

// Returns a new structure at each call, so a comparison with it tests the contents of the stored
// value, nested matrix and non-ASCII text included.
Value layerRecord() {
  Value s = Value::structure();
  s.setField("capa", Value(3.0));
  s.setField("nombre", Value("Curvas ñ"));
  s.setField("xy", Value::matrix(2, 2, {1.5, 2.5, -3, 0.1}));
  return s;
}

TEST_F(CopyAndDelete, CopyAcrossFiguresKeepsDataAndOrder) {
  const Handle f1 = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle f2 = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle ax = create(Type::Axes, f1, {{"Tag", "QUELVARAXES"}});
  const Handle menu = create(Type::Uicontextmenu, f1);
  const Handle a = create(Type::Line, ax, {{"Tag", "a"}, {"UIContextMenu", menu}});
  create(Type::Text, ax, {{"Tag", "b"}, {"String", "Cota 12"}});
  set(a, "UserData", layerRecord());
  setappdata(a, "layer", Value::cellOfTexts({"Capa 1", "Capa 2"}));
  set(a, "ButtonDownFcn", "k72('pick')");

  const Handle axCopy = copyobj(ax, f2);
  EXPECT_NE(axCopy, ax);
  EXPECT_EQ(parentOf(axCopy), f2);
  const Handles kids = children(axCopy);
  // The copied axes also own label texts, but children() leaves them out. The line was made before
  // the text and therefore comes second.
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(tagOf(kids[0]), "b");
  EXPECT_EQ(tagOf(kids[1]), "a");
  EXPECT_NE(kids[1], a);
  EXPECT_TRUE(get(kids[1], "UserData").identical(layerRecord()));
  EXPECT_TRUE(getappdata(kids[1], "layer").identical(Value::cellOfTexts({"Capa 1", "Capa 2"})));
  EXPECT_TRUE(get(kids[1], "ButtonDownFcn").isText("k72('pick')"));
  EXPECT_TRUE(get(kids[0], "String").isText("Cota 12"));
  // The labels of the copy are its own; a context menu of the other window is dropped.
  EXPECT_EQ(parentOf(get(axCopy, "Title").number(0)), axCopy);
  EXPECT_TRUE(get(kids[1], "UIContextMenu").isEmpty());
  // Changing the copy leaves the original alone.
  setappdata(kids[1], "layer", 1.0);
  EXPECT_TRUE(getappdata(a, "layer").isCell());

  // Copying the whole window keeps the menu link inside the copy.
  const Handle figCopy = copyobj(f1, kRoot);
  const Handles lines = findobj(figCopy, Query().tag("a"));
  ASSERT_EQ(lines.size(), 1u);
  const Handle menuCopy = get(lines[0], "UIContextMenu").number(0);
  EXPECT_NE(menuCopy, menu);
  EXPECT_EQ(parentOf(menuCopy), figCopy);
  EXPECT_EQ(allChildren(kRoot).front(), figCopy);
}

TEST_F(CopyAndDelete, DeleteRunsDeleteFcnParentFirstThenChildrenNewestFirst) {
  std::vector<std::string> order;
  auto recorder = [&](const std::string& name) {
    // The name is captured by value because recorder's parameter is gone by the time the callback
    // runs.
    return Callback::bound([&order, name](const CallContext& ctx) {
      // The object can still be read while it is being deleted.
      EXPECT_TRUE(get(ctx.object, "BeingDeleted").isText("on"));
      order.push_back(name + ":" + tagOf(ctx.object) + ":" +
                      std::to_string(allChildren(ctx.object).size()));
    });
  };
  const Handle f = create(Type::Figure, kRoot, {{"Visible", "off"}, {"Tag", "F"}});
  const Handle ax = create(Type::Axes, f, {{"Tag", "AX"}});
  const Handle l1 = create(Type::Line, ax, {{"Tag", "L1"}});
  const Handle l2 = create(Type::Line, ax, {{"Tag", "L2"}});
  for (Handle h : {f, ax, l1, l2}) setCallback(h, "DeleteFcn", recorder("del"));

  deleteObject(f);
  // The counts show children still present: the axes report 6, two lines and four labels of their
  // own, so a parent's callback runs before its children go.
  EXPECT_EQ(order, (std::vector<std::string>{"del:F:1", "del:AX:6", "del:L2:0", "del:L1:0"}));
  for (Handle h : {f, ax, l1, l2}) EXPECT_FALSE(ishandle(h));

  // Dead, repeated and empty handles are tolerated.
  deleteObjects(Handles{f, l1, l1});
  deleteObjects(Value());
  EXPECT_THROW(deleteObject(kRoot), Error);
}

TEST_F(CopyAndDelete, ADeleteFcnMayDeleteItsOwnWindowOrFail) {
  // A window whose DeleteFcn closes the program and so deletes the window again.
  const Handle f = create(Type::Figure, kRoot, {{"Visible", "off"}});
  // While the window's DeleteFcn runs, ctx.figure is the window already being deleted, so the
  // nested call must return without starting the deletion afresh.
  registerFunction("salirPrueba", [](const std::vector<Value>&, const CallContext& ctx) {
    deleteObject(ctx.figure);
  });
  set(f, "DeleteFcn", "salirPrueba");
  const Handle bad = create(Type::Axes, f);
  setCallback(bad, "DeleteFcn", Callback::bound([](const CallContext&) { throw Error("boom"); }));
  deleteObject(f);
  EXPECT_FALSE(ishandle(f));
  EXPECT_FALSE(ishandle(bad));
  // The thrown error ends as a single console message and does not stop the deletion around it.
  ASSERT_EQ(console.size(), 1u);
  EXPECT_NE(console[0].find("boom"), std::string::npos);
  unregisterFunction("salirPrueba");
}

}  // namespace
}  // namespace calvian::hg
