/*
 * Builds small trees of figures, axes and their children and checks what the model answers about
 * them: which handles are live, where a new object lands, in what order children stand, and what
 * observers are told. Most tests make a figure, hang objects below it, change or delete something,
 * then compare whole lists of handles, so the exact order is part of the check. The observer tests
 * record events as text by the objects' tags. An observer is registered by pointer, so each test
 * takes its local one out again before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "graphics_fixture.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/newest_children.h"

namespace calvian::hg {
namespace {

using val::Value;

using ObjectTree = GraphicsTest;

TEST_F(ObjectTree, HandlesAreNeverIntegersAndNeverReused) {
  // Kept across the rounds: each round deletes its figure before the next one makes objects, so a
  // handle given out a second time would fail the insert.
  std::set<Handle> seen;
  for (int round = 0; round < 3; ++round) {
    const Handle f = create(Type::Figure, kRoot, {{"Visible", "off"}});
    const Handle a = create(Type::Axes, f);
    const Handle l = create(Type::Line, a);
    for (Handle h : {f, a, l}) {
      EXPECT_NE(h, std::floor(h));
      EXPECT_TRUE(seen.insert(h).second) << "handle reused";
    }
    deleteObject(f);
    EXPECT_FALSE(ishandle(f));
    // The line was a grandchild of the deleted figure, so deletion has to reach down through the
    // axes.
    EXPECT_FALSE(ishandle(l));
  }
  EXPECT_TRUE(ishandle(kRoot));
  // A fraction alone does not make a handle: 0.5 is refused as the whole numbers are, and NaN and
  // infinity give false too.
  for (double notAHandle : {1.0, 2.0, -1.0, 0.5, std::nan(""), HUGE_VAL})
    EXPECT_FALSE(ishandle(notAHandle));
  // Given a row, the answer is a logical of the same shape: the root is live, 3 is no handle, and
  // the smallest handle in the set belongs to an object already deleted, hence 1 0 0.
  const Value mask = ishandle(Value::row({kRoot, 3.0, *seen.begin()}));
  EXPECT_TRUE(mask.isLogical());
  EXPECT_TRUE(mask.identical(Value::logicalMatrix(1, 3, {1, 0, 0})));
}

TEST_F(ObjectTree, CreationFollowsTheCurrentFigureAndAxes) {
  EXPECT_EQ(currentFigure(), kRoot);
  const Handle l = create(Type::Line);  // makes a figure and axes
  const Handle ax = parentOf(l);
  const Handle f = parentOf(ax);
  EXPECT_EQ(typeOf(f), Type::Figure);
  EXPECT_EQ(gcf(), f);
  EXPECT_EQ(gca(), ax);

  const Handle f2 = create(Type::Figure, kRoot, {{"Visible", "off"}});
  EXPECT_EQ(gcf(), f2);
  // Without a parent the axes goes into the current figure, f2, which became current by being
  // made, although it is not visible.
  const Handle ax2 = create(Type::Axes);
  EXPECT_EQ(parentOf(ax2), f2);
  EXPECT_EQ(gca(), ax2);
  // An explicit parent does not change the current axes.
  const Handle l2 = create(Type::Line, kAutoParent, {{"Parent", ax}, {"Tag", "p"}});
  EXPECT_EQ(parentOf(l2), ax);
  EXPECT_EQ(gca(), ax2);
  // Making an axes current makes its figure current as well, so gcf goes from f2 back to f.
  makeCurrentAxes(ax);
  EXPECT_EQ(gcf(), f);
  EXPECT_EQ(gca(), ax);

  // After the current figure goes, the newest remaining one takes over.
  makeCurrentFigure(f2);
  deleteObject(f2);
  EXPECT_EQ(gcf(), f);
  // The first two fail because the parent is of the wrong type. The third has a good parent and
  // fails on its property, so a line already attached to ax would have to be taken out again; the
  // count below would show it.
  EXPECT_THROW(create(Type::Line, f), Error);
  EXPECT_THROW(create(Type::Axes, ax), Error);
  EXPECT_THROW(create(Type::Line, ax, {{"NoSuchProperty", 1.0}}), Error);
  EXPECT_EQ(allChildren(ax).size(), 4u + 2u);  // four label texts, l and l2: nothing left over
}

TEST_F(ObjectTree, ChildrenAreNewestFirstAndCanBeReordered) {
  const Handle f = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle ax = create(Type::Axes, f);
  const Handle a = create(Type::Line, ax);
  const Handle b = create(Type::Text, ax);
  const Handle c = create(Type::Patch, ax);
  EXPECT_EQ(children(ax), (Handles{c, b, a}));
  EXPECT_TRUE(get(ax, "Children").identical(Value::column({c, b, a})));

  set(ax, "Children", Value::column({a, c, b}));
  EXPECT_EQ(children(ax), (Handles{a, c, b}));
  // The new order has to name all the children: two of the three are refused, and the order set
  // before stays, as the copy made next shows.
  EXPECT_THROW(set(ax, "Children", Value::column({a, c})), Error);

  const Handle copy = copyobj(b, ax);
  EXPECT_EQ(children(ax), (Handles{copy, a, c, b}));

  // A new parent: the object becomes its newest child.
  const Handle ax2 = create(Type::Axes, f);
  // Made after a but placed before it in ax2: the order follows when a child joined its parent,
  // not when it was made.
  const Handle d = create(Type::Line, ax2);
  set(a, "Parent", ax2);
  EXPECT_EQ(children(ax2), (Handles{a, d}));
  EXPECT_EQ(children(ax), (Handles{copy, c, b}));
  EXPECT_THROW(set(a, "Parent", f), Error);
}

TEST_F(ObjectTree, BringToFrontMovesOnlyTheGivenChildrenAndTellsObserversOnlyOfAMove) {
  const Handle f = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle ax = create(Type::Axes, f);
  const Handle text = create(Type::Text, ax);
  const Handle box = create(Type::Rectangle, ax);
  const Handle a = create(Type::Line, ax);
  const Handle b = create(Type::Line, ax);
  struct Counter : ModelObserver {
    int reorders = 0;
    void childrenReordered(Handle) override { ++reorders; }
  } counter;
  addObserver(&counter);
  // Takes the observer out however the test is left, an exception included. It is declared after
  // the counter, so it is destroyed first, while the counter still exists.
  const struct Leave {
    ModelObserver* o;
    ~Leave() { removeObserver(o); }
  } leave{&counter};

  // The children stand as b, a, box, text. The first handle given ends up frontmost and those not
  // given keep their order behind, so this yields text, box, b, a, told as one reorder though two
  // children moved.
  bringToFront(ax, {text, box});
  EXPECT_EQ(children(ax), (Handles{text, box, b, a}));
  EXPECT_EQ(counter.reorders, 1);
  bringToFront(ax, {text, box});  // already in front: nothing moves, nobody is told
  EXPECT_EQ(counter.reorders, 1);
  bringToFront(ax, {a, 12345.5});  // a handle that is no child is ignored
  EXPECT_EQ(children(ax), (Handles{a, text, box, b}));
  bringToFront(ax, {b, text});
  EXPECT_EQ(children(ax), (Handles{b, text, a, box}));
}

// Whether a run of handles, oldest first, is what an axes holds on top: the question the
// drawing asks of a batch just made, answered without copying a long list of children.
TEST_F(ObjectTree, NewestChildrenAreAnsweredInPlace) {
  const Handle f = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle ax = create(Type::Axes, f);
  const Handle a = create(Type::Line, ax);
  const Handle b = create(Type::Patch, ax);
  const Handle c = create(Type::Line, ax);
  const Handle other = create(Type::Axes, f);
  // From oldest to newest the children are a, b, c, and a run passes when it matches the end of
  // that order without a gap. So b, c passes; a, b fails because c lies above it, and a, c because
  // b is missing. An empty run passes.
  const struct {
    Handles oldestFirst;
    bool newest;
  } cases[] = {
      {{b, c}, true},  {{c}, true},           {{a, b, c}, true}, {{}, true},
      {{c, b}, false}, {{a, b}, false},       {{b}, false},      {{other, a, b, c}, false},
      {{a, c}, false}, {{a, b, c, c}, false},
  };
  for (const auto& k : cases)
    EXPECT_EQ(newestChildrenAre(ax, k.oldestFirst), k.newest) << k.oldestFirst.size();
  EXPECT_TRUE(newestChildrenAre(other, {}));
  EXPECT_FALSE(newestChildrenAre(other, Handles{c}));
  // Now a is on top, so the order from the oldest is b, c, a and the run c, a matches: the place
  // among the children counts, not the age of the object.
  bringToFront(ax, {a});
  EXPECT_TRUE(newestChildrenAre(ax, Handles{c, a}));
}

TEST_F(ObjectTree, AxesOwnHiddenLabelTexts) {
  const Handle f = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle ax = create(Type::Axes, f);
  EXPECT_TRUE(children(ax).empty());
  EXPECT_EQ(allChildren(ax).size(), 4u);
  // The label property holds the handle of its text object as a number.
  const Handle title = get(ax, "Title").number(0);
  EXPECT_EQ(typeOf(title), Type::Text);
  EXPECT_TRUE(get(title, "HandleVisibility").isText("off"));
  set(get(ax, "XLabel").number(0), "String", "Distancia");
  set(kRoot, "ShowHiddenHandles", "on");
  // The same call gave an empty list above; with the root's setting on, it lists the four hidden
  // texts too.
  EXPECT_EQ(children(ax).size(), 4u);
}

TEST_F(ObjectTree, WindowsWithHiddenHandlesNeverBecomeGcf) {
  const Handle main = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle ax = create(Type::Axes, main);
  const Handle dialog =
      create(Type::Figure, kRoot, {{"Visible", "off"}, {"HandleVisibility", "callback"}});
  create(Type::Axes, dialog, {{"HandleVisibility", "off"}});
  EXPECT_EQ(gcf(), main);
  // The dialog and its axes were made last, yet a line without a parent lands in the axes of main:
  // hidden windows are passed over for new objects as well as by gcf.
  EXPECT_EQ(parentOf(create(Type::Line)), ax);
  // Inside the dialog's callbacks it is the current window.
  Handle inside = kRoot;
  const Handle b = create(Type::Uicontrol, dialog);
  // The callback writes to a local by reference, which starts as the root, so a callback that
  // never ran would fail the check below.
  setCallback(b, "Callback", Callback::bound([&](const CallContext&) { inside = gcf(); }));
  controlActivated(b);
  EXPECT_EQ(inside, dialog);
}

TEST_F(ObjectTree, ObserversHearOfCreationChangesAndDeletion) {
  struct Recorder : ModelObserver {
    std::vector<std::string> events;
    // The tag is read at the moment of the event. That "new f" can be recorded means the
    // properties given to create are in place before observers hear of the object, and they are
    // not told as changes.
    void objectCreated(Handle h) override { events.push_back("new " + tagOf(h)); }
    void propertyChanged(Handle h, PropId id) override {
      events.push_back("set " + tagOf(h) + "." + propName(id));
    }
    void childrenReordered(Handle h) override { events.push_back("order " + tagOf(h)); }
    void objectDeleting(Handle h) override { events.push_back("delete " + tagOf(h)); }
  } recorder;
  addObserver(&recorder);
  const Handle f = create(Type::Figure, kRoot, {{"Visible", "off"}, {"Tag", "f"}});
  const Handle a = create(Type::Uicontrol, f, {{"Tag", "a"}, {"String", "OK"}});
  const Handle b = create(Type::Uicontrol, f, {{"Tag", "b"}});
  set(a, "String", "Aceptar");
  set(f, "Children", Value::column({a, b}));  // a is now the newest: deleted first
  // Children go before their parent, the newest first, and each can still be asked for its tag
  // while its deletion is told.
  deleteObject(f);
  removeObserver(&recorder);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"new f", "new a", "new b", "set a.String", "order f",
                                      "delete a", "delete b", "delete f"}));
}

// Objects made under a batch are told once at the end of the outermost batch, per run of one
// parent; one deleted meanwhile is never told, and changes made meanwhile are not told either.
TEST_F(ObjectTree, ObserversHearOfABatchOnceAtItsEnd) {
  struct Recorder : ModelObserver {
    std::vector<std::string> events;
    void objectCreated(Handle h) override { events.push_back("new " + tagOf(h)); }
    void objectsCreated(Handle parent, const Handles& made) override {
      std::string line = "batch " + tagOf(parent) + ":";
      for (Handle h : made) line += " " + tagOf(h);
      events.push_back(line);
    }
    void propertyChanged(Handle h, PropId id) override {
      events.push_back("set " + tagOf(h) + "." + propName(id));
    }
    void objectDeleting(Handle h) override { events.push_back("delete " + tagOf(h)); }
  } recorder;
  const Handle f = create(Type::Figure, kRoot, {{"Visible", "off"}, {"Tag", "f"}});
  const Handle ax = create(Type::Axes, f, {{"Tag", "ax"}});
  const Handle other = create(Type::Axes, f, {{"Tag", "other"}});
  addObserver(&recorder);
  {
    CreationBatch batch;
    create(Type::Line, ax, {{"Tag", "p1"}});
    const Handle p2 = create(Type::Line, ax, {{"Tag", "p2"}});
    {
      // The end of the inner batch tells nothing: p3 joins the run of p1 and p2 and waits for the
      // outer one.
      CreationBatch inner;
      create(Type::Line, ax, {{"Tag", "p3"}});
    }
    EXPECT_TRUE(recorder.events.empty());
    set(p2, "Color", "r");
    // Made and deleted within the batch, so neither its creation nor its deletion is told, and it
    // does not break the run.
    deleteObject(create(Type::Text, ax, {{"Tag", "gone"}}));
    // A child of another parent ends the run: p4 goes to ax again, but is told in a batch of its
    // own after q1, which keeps the order of creation.
    create(Type::Line, other, {{"Tag", "q1"}});
    create(Type::Line, ax, {{"Tag", "p4"}});
    EXPECT_TRUE(recorder.events.empty());
  }
  create(Type::Line, ax, {{"Tag", "after"}});
  removeObserver(&recorder);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"batch ax: p1 p2 p3", "batch other: q1",
                                                       "batch ax: p4", "new after"}));
}

TEST_F(ObjectTree, ObserversHearOfScreenChangesOnTheRoot) {
  struct Recorder : ModelObserver {
    std::vector<std::string> events;
    void propertyChanged(Handle h, PropId id) override {
      events.push_back((h == kRoot ? "root." : "?.") + propName(id));
    }
  } recorder;
  addObserver(&recorder);
  setScreen(1000, 800, 96);
  setScreen(1000, 800, 96);  // nothing changed
  // A change of size is told as ScreenSize and MonitorPositions; the change of resolution alone
  // that follows is told as ScreenPixelsPerInch.
  setScreen(1280, 800, 96);
  setScreen(1280, 800, 120);
  set(kRoot, "Units", "points");
  removeObserver(&recorder);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"root.ScreenSize", "root.MonitorPositions",
                                                       "root.ScreenSize", "root.MonitorPositions",
                                                       "root.ScreenPixelsPerInch", "root.Units"}));
  // Units was set to points just before, yet the size still reads 1280 by 800: it is not
  // converted.
  expectNear(get(kRoot, "ScreenSize"), {1, 1, 1280, 800});
}

TEST_F(ObjectTree, MenusAreOrderedByPosition) {
  const Handle f = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle m1 = create(Type::Uimenu, f, {{"Label", "Archivo"}});
  const Handle m2 = create(Type::Uimenu, f, {{"Label", "Editar"}});
  const Handle m3 = create(Type::Uimenu, f, {{"Label", "Ver"}});
  EXPECT_TRUE(get(m1, "Position").identical(Value(1.0)));
  EXPECT_TRUE(get(m3, "Position").identical(Value(3.0)));
  set(m3, "Position", 1.0);
  // Moving m3 from place 3 to 1 pushes m1 to 2 and m2 to 3. The children are listed from the last
  // position to the first, hence m2, m1, m3.
  EXPECT_EQ(children(f), (Handles{m2, m1, m3}));
  EXPECT_TRUE(get(m2, "Position").identical(Value(3.0)));
}

}  // namespace
}  // namespace calvian::hg
