#include "platform/graphics/object_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "graphics_fixture.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/change_batch.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/hg_file.h"
#include "platform/value/error.h"
#include "scratch_folder.h"
#include "thread_counts.h"

namespace calvian::hg {
namespace {

using val::Value;

// Survey shots at plan coordinates with uneven spacing and heights, two of them at one place.
struct Shot {
  double x, y, z, layer;
  const char* tag;
};
const std::vector<Shot> kShots = {
    {412978.223, 6171318.972, 94.55, 2, "P0: ARBOL"},
    {412263.871, 6171308.013, 99.11, 3, "P1: CERCO"},
    {412015.910, 6171419.372, 91.73, 3, "P2: CERCO"},
    {412015.910, 6171419.372, 91.80, 1, "P3: "},
    {413102.5, 6170998.25, 102.004, 2, "P4: ARBOL"},
};

const PropList kStyle = {{"Color", row({0.2, 0.4, 0.6})}, {"Marker", "o"},
                         {"MarkerSize", Value(3.0)},      {"MarkerEdgeColor", "r"},
                         {"MarkerFaceColor", "none"},     {"LineStyle", "none"}};
const std::vector<std::string> kOwn = {"XData", "YData", "ZData", "UserData"};

class ObjectBatch : public GraphicsTest {
 protected:
  ObjectBatch() {
    fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
    ax = create(Type::Axes, fig);
  }
  Handles makeBatch(Handle parent) {
    return createMany(Type::Line, parent, kStyle, kOwn, kShots.size(),
                      [](std::size_t i, NewObject& o) {
                        const Shot& s = kShots[i];
                        o.values[0] = Value(s.x);
                        o.values[1] = Value(s.y);
                        o.values[2] = Value(s.z);
                        o.values[3] = Value(s.layer);
                        o.tag = s.tag;
                      });
  }
  Handles makeOneByOne(Handle parent) {
    Handles out;
    for (const Shot& s : kShots) {
      PropList props = kStyle;
      props.insert(props.end(), {{"XData", Value(s.x)},
                                 {"YData", Value(s.y)},
                                 {"ZData", Value(s.z)},
                                 {"UserData", Value(s.layer)},
                                 {"Tag", s.tag}});
      out.push_back(create(Type::Line, parent, props));
    }
    return out;
  }
  static void expectSameProperties(Handle a, Handle b) {
    Value pa = getAll(a), pb = getAll(b);
    pa.removeField("Parent");
    pb.removeField("Parent");
    EXPECT_TRUE(pa.identical(pb)) << tagOf(a);
  }
  Handle fig = kRoot, ax = kRoot;
};

TEST_F(ObjectBatch, ObjectsOfABatchReadBackAsObjectsMadeOneByOne) {
  const Handle other = create(Type::Axes, fig);
  const Handles single = makeOneByOne(other);
  const Handles batch = makeBatch(ax);
  ASSERT_EQ(batch.size(), kShots.size());
  for (std::size_t i = 0; i < batch.size(); ++i) expectSameProperties(batch[i], single[i]);
  // Children newest first, after what the axes held before.
  const Handles kids = children(ax);
  EXPECT_EQ(Handles(kids.begin(), kids.begin() + 5), Handles(batch.rbegin(), batch.rend()));
  EXPECT_EQ(get(batch[1], "Marker").str(), "o");
  EXPECT_EQ(wordOf(batch[1], prop::MarkerFaceColor), "none");
  EXPECT_EQ(xdataOf(batch[3])[0], 412015.910);
}

// The numbers each object of a batch has on its own read back, change, copy, save and go away
// as those of objects made one by one, whatever is done to the others of the batch; a shot with
// no height (the default) among them.
TEST_F(ObjectBatch, OwnValuesOfABatchChangeAsThoseOfObjectsMadeOneByOne) {
  auto zOf = [](std::size_t i) { return i == 3 ? Value() : Value(kShots[i].z); };
  const Handles batch =
      createMany(Type::Line, ax, kStyle, kOwn, kShots.size(), [&](std::size_t i, NewObject& o) {
        o.values[0] = Value(kShots[i].x);
        o.values[1] = Value(kShots[i].y);
        o.values[2] = zOf(i);
        o.values[3] = Value(kShots[i].layer);
        o.tag = kShots[i].tag;
      });
  const Handle other = create(Type::Axes, fig);
  Handles single;
  for (std::size_t i = 0; i < kShots.size(); ++i) {
    PropList props = kStyle;
    props.insert(props.end(), {{"XData", Value(kShots[i].x)},
                               {"YData", Value(kShots[i].y)},
                               {"ZData", zOf(i)},
                               {"UserData", Value(kShots[i].layer)},
                               {"Tag", kShots[i].tag}});
    single.push_back(create(Type::Line, other, props));
  }
  // The same changes on both: one number of one object, numbers and a look of some, a look
  // and then a number, a number back to its default, and part of the objects deleted.
  const auto change = [](const Handles& h) {
    set(h[1], "XData", Value(412300.5));
    setMany({h[0], h[3]}, {{"YData", Value(6171333.25)}, {"Marker", "x"}});
    setMany({h[2], h[4]}, {{"MarkerFaceColor", "g"}});
    set(h[2], "ZData", Value(0.5));
    set(h[4], "ZData", Value());
    deleteObject(h[0]);
  };
  change(batch);
  change(single);
  for (std::size_t i = 1; i < kShots.size(); ++i) expectSameProperties(batch[i], single[i]);
  EXPECT_EQ(xdataOf(batch[1])[0], 412300.5);
  EXPECT_EQ(ydataOf(batch[3])[0], 6171333.25);
  EXPECT_TRUE(zdataOf(batch[3]).empty());
  EXPECT_EQ(zdataOf(batch[2])[0], 0.5);

  const Handle copy = copyobj(batch[2], ax);
  expectSameProperties(copy, single[2]);
  set(copy, "YData", Value(1.0));  // the copy's change is its own
  EXPECT_EQ(ydataOf(batch[2])[0], kShots[2].y);

  calvian::test::ScratchFolder scratch;
  const auto file = scratch.path() / "plan.fig";
  hgsave(fig, file);
  const Handles before = findobj(fig, Query().type(Type::Line));
  deleteObjects(Handles(batch.begin() + 1, batch.end()));  // the store goes, with its table
  const Handles after = findobj(hgload(file), Query().type(Type::Line));
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (std::find(batch.begin(), batch.end(), before[i]) != batch.end()) continue;
    expectSameProperties(after[i], before[i]);
  }
  // What the deleted batch objects were reads back from the loaded copy.
  std::size_t batchRows = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto at = std::find(batch.begin(), batch.end(), before[i]);
    if (at == batch.end()) continue;
    expectSameProperties(after[i], single[static_cast<std::size_t>(at - batch.begin())]);
    ++batchRows;
  }
  EXPECT_EQ(batchRows, kShots.size() - 1);
}

// A saved plan of objects made one by one loads with the storage of a batch: the points of one
// look share it, a point with a look of its own keeps its values apart, and a polyline keeps
// its vertices. What each object reads, and how it changes, copies and saves again, is what the
// objects made one by one show under the same changes.
TEST_F(ObjectBatch, ObjectsOfALoadedPlanShareWhatTheyHoldAlikeAndReadAsMadeOneByOne) {
  Handles single = makeOneByOne(ax);
  // A shot marked larger and filled, another of the first ones twice, a boundary.
  PropList big = kStyle;
  big.insert(big.end(), {{"XData", Value(412500.75)},
                         {"YData", Value(6171200.5)},
                         {"ZData", Value(97.25)},
                         {"MarkerSize", Value(8.0)},
                         {"MarkerFaceColor", "r"},
                         {"Tag", "P5: HITO"}});
  single.push_back(create(Type::Line, ax, big));
  PropList again = kStyle;
  again.insert(again.end(), {{"XData", Value(kShots[1].x)},
                             {"YData", Value(kShots[1].y)},
                             {"ZData", Value(kShots[1].z)},
                             {"UserData", Value(3.0)},
                             {"Tag", "P6: CERCO"}});
  single.push_back(create(Type::Line, ax, again));
  single.push_back(create(Type::Line, ax,
                          {{"XData", row({412015.9, 412263.871, 412978.223})},
                           {"YData", row({6171419.372, 6171308.013, 6171318.972})},
                           {"Tag", "borde"}}));

  calvian::test::ScratchFolder scratch;
  hgsave(fig, scratch.path() / "plan.fig");
  const Handle loadedFig = hgload(scratch.path() / "plan.fig");
  const Handles loaded = findobj(loadedFig, Query().type(Type::Line));
  Handles before = findobj(fig, Query().type(Type::Line));
  ASSERT_EQ(loaded.size(), before.size());
  for (std::size_t i = 0; i < loaded.size(); ++i) expectSameProperties(loaded[i], before[i]);
  auto setOf = [&](const char* tag) {
    return world().find(findobj(world().find(loaded[0])->parent, Query().tag(tag)).at(0))->shared();
  };
  EXPECT_TRUE(setOf("P0: ARBOL"));
  for (const char* tag : {"P1: CERCO", "P2: CERCO", "P3: ", "P4: ARBOL", "P6: CERCO"})
    EXPECT_EQ(setOf(tag), setOf("P0: ARBOL")) << tag;
  EXPECT_FALSE(setOf("P5: HITO") == setOf("P0: ARBOL"));
  EXPECT_FALSE(setOf("borde"));

  // The same changes on the loaded objects and on those made one by one, then a copy and a
  // second save of each.
  auto byTag = [](const Handles& hs) {
    Handles out;
    for (const char* tag :
         {"P0: ARBOL", "P1: CERCO", "P2: CERCO", "P3: ", "P4: ARBOL", "P6: CERCO"})
      for (Handle h : hs)
        if (tagOf(h) == tag) out.push_back(h);
    return out;
  };
  for (const Handles& h : {byTag(loaded), byTag(single)}) {
    set(h[1], "XData", Value(412300.5));
    setMany({h[0], h[3]}, {{"YData", Value(6171333.25)}, {"Marker", "x"}});
    set(h[2], "ZData", Value());
    set(h[5], "UserData", Value::row({3, 3.5}));
    const Handle copy = copyobj(h[4], get(h[4], "Parent").number(0));
    set(copy, "Tag", "P7: COPIA");
    set(h[4], "MarkerFaceColor", "g");  // the original's change is its own
  }
  EXPECT_EQ(setOf("P7: COPIA"), nullptr);  // a copy holds what it reads as its own values
  hgsave(loadedFig, scratch.path() / "again.fig");
  const Handles twice = findobj(hgload(scratch.path() / "again.fig"), Query().type(Type::Line));
  before = findobj(fig, Query().type(Type::Line));
  ASSERT_EQ(twice.size(), before.size());
  for (std::size_t i = 0; i < twice.size(); ++i) expectSameProperties(twice[i], before[i]);
}

// Objects with callbacks, application data or children keep them whatever becomes of the
// storage of their values: in the records of rows as a saved plan loads, written alike by setMany,
// made their own by a change of a shared value, copied. Each reads as the same object made one by
// one under the same changes.
TEST_F(ObjectBatch, CallbacksAndApplicationDataStayWhateverTheStorageOfTheValues) {
  const Handle held = create(Type::Axes, fig, {{"Tag", "held"}});
  Handles single = makeOneByOne(held);
  for (std::size_t i = 0; i < single.size(); ++i) {
    if (i % 2 == 0) set(single[i], "ButtonDownFcn", "elegirPunto(" + std::to_string(i) + ")");
    if (i % 3 != 1) setappdata(single[i], "origen", Value::row({kShots[i].x, kShots[i].y}));
  }
  calvian::test::ScratchFolder scratch;
  hgsave(fig, scratch.path() / "plan.fig");
  const Handle loadedFig = hgload(scratch.path() / "plan.fig");
  const Handle loadedAxes = findobj(loadedFig, Query().tag("held")).at(0);
  const Handles loaded = findobj(loadedAxes, Query().type(Type::Line));
  single = findobj(held, Query().type(Type::Line));
  ASSERT_EQ(loaded.size(), single.size());
  // Every point loads as a row; those with a callback or application data keep them in their
  // rows' records, which read the look of their batch.
  for (Handle h : loaded) {
    std::size_t r = 0;
    EXPECT_TRUE(world().keptRow(h, r)) << tagOf(h);
    const Object* record = world().findWhole(h);
    EXPECT_EQ(record == nullptr, tagOf(h) == "P1: CERCO") << tagOf(h);
    if (record) {
      EXPECT_TRUE(record->shared()) << tagOf(h);
    }
  }
  const auto expectSame = [&](const Handles& a, const Handles& b, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      expectSameProperties(a[i], b[i]);
      EXPECT_TRUE(getappdata(a[i]).identical(getappdata(b[i]))) << tagOf(a[i]);
    }
  };
  expectSame(loaded, single, "loaded");
  for (const Handles& h : {loaded, single}) {
    setMany({h[0], h[1], h[2]}, {{"Marker", "x"}, {"MarkerSize", Value(6.0)}});
    set(h[3], "XData", Value(412300.5));
    set(h[4], "Color", row({0.9, 0.1, 0.1}));
    set(h[1], "ButtonDownFcn", "otroPunto");
    setappdata(h[2], "nota", Value("revisar"));
    copyobj(h[0], get(h[0], "Parent").number(0));
  }
  expectSame(findobj(loadedAxes, Query().type(Type::Line)), findobj(held, Query().type(Type::Line)),
             "changed");
  // The axes keep their children through it all.
  EXPECT_EQ(children(loadedAxes).size(), kShots.size() + 1);
}

// A batch keeps its numbers bare in its table until a value of another kind comes: every value
// then reads back bit for bit as given, through each way of reading it, and again once the
// plan is saved and loaded. -0, a NaN with a payload and an infinite height among them; the
// polyline in the middle of one batch turns its columns into values there.
TEST_F(ObjectBatch, NumbersKeptBareReadBackBitForBitWhateverTheirColumnMeets) {
  const double nan = std::nan("7");
  struct Given {
    Value x, y, z;
  };
  const std::vector<Given> mixed = {
      {Value(412978.223), Value(6171318.972), Value(-0.0)},
      {Value(-0.0), Value(6171308.013), Value(nan)},
      {row({412015.91, 412016.5}), row({6171419.372, 6171420.125}), row({91.73, 91.8})},
      {Value(413102.5), Value(6170998.25), Value(INFINITY)},
      {Value(412263.871), Value(-6171308.5), Value(94.55)},
  };
  const std::vector<Given> bare = {mixed[0], mixed[1], mixed[3], mixed[4]};
  const std::vector<std::string> own = {"XData", "YData", "ZData"};
  auto batchOf = [&](const std::vector<Given>& given, const char* name) {
    return createMany(Type::Line, ax, kStyle, own, given.size(), [&](std::size_t i, NewObject& o) {
      o.values[0] = given[i].x;
      o.values[1] = given[i].y;
      o.values[2] = given[i].z;
      o.tag = name + std::to_string(i);
    });
  };
  // The objects made one by one in a window of their own, left out of the saved one.
  const Handle other = create(Type::Axes, create(Type::Figure, kRoot, {{"Visible", "off"}}));
  auto oneByOne = [&](const std::vector<Given>& given, const char* name) {
    Handles out;
    for (std::size_t i = 0; i < given.size(); ++i) {
      PropList props = kStyle;
      props.insert(props.end(), {{"XData", given[i].x},
                                 {"YData", given[i].y},
                                 {"ZData", given[i].z},
                                 {"Tag", name + std::to_string(i)}});
      out.push_back(create(Type::Line, other, props));
    }
    return out;
  };
  Handles made = batchOf(mixed, "M"), alone = oneByOne(mixed, "M");
  for (Handle h : batchOf(bare, "B")) made.push_back(h);
  for (Handle h : oneByOne(bare, "B")) alone.push_back(h);
  const std::vector<PropId> ids = {prop::XData, prop::YData, prop::ZData};
  auto bits = [](std::span<const double> v) {
    std::vector<std::uint64_t> out(v.size());
    if (!v.empty()) std::memcpy(out.data(), v.data(), v.size() * sizeof(double));
    return out;
  };
  auto expectAsGiven = [&](const Handles& got) {
    ASSERT_EQ(got.size(), alone.size());
    ShownValues reader(ids);
    for (std::size_t i = 0; i < got.size(); ++i) {
      expectSameProperties(got[i], alone[i]);
      const Object& o = world().require(got[i]);
      const auto read = reader.read(ShownObject(o));
      for (std::size_t j = 0; j < ids.size(); ++j) {
        const StoredValue want = valueRef(alone[i], ids[j]), found = valueRef(got[i], ids[j]);
        EXPECT_TRUE(found->identical(*want)) << tagOf(got[i]) << " property " << j;
        EXPECT_TRUE(read[j]->identical(*want)) << tagOf(got[i]) << " property " << j;
        EXPECT_EQ(bits(numbersOf(got[i], ids[j])), bits(want->numbers())) << tagOf(got[i]);
      }
    }
  };
  expectAsGiven(made);
  calvian::test::ScratchFolder scratch;
  hgsave(fig, scratch.path() / "plan.fig");
  const Handle loadedFig = hgload(scratch.path() / "plan.fig");
  Handles loaded;
  for (const char* tag : {"M0", "M1", "M2", "M3", "M4", "B0", "B1", "B2", "B3"})
    loaded.push_back(findobj(loadedFig, Query().tag(tag)).at(0));
  expectAsGiven(loaded);
}

// A property one object changes stays that object's: its batch keeps the shared value, and a
// change back to the type's default shows the default, not the batch's value.
TEST_F(ObjectBatch, ChangingASharedValueTouchesOnlyThatObject) {
  const Handles batch = makeBatch(ax);
  set(batch[0], "Marker", "none");
  set(batch[1], "MarkerSize", Value(9.0));
  set(batch[2], "Color", row({0, 0, 0}));
  EXPECT_EQ(get(batch[0], "Marker").str(), "none");
  EXPECT_EQ(get(batch[0], "MarkerSize").number(0), 3.0);
  EXPECT_EQ(get(batch[1], "MarkerSize").number(0), 9.0);
  EXPECT_TRUE(get(batch[2], "Color").identical(row({0, 0, 0})));
  EXPECT_TRUE(get(batch[2], "MarkerEdgeColor").identical(row({1, 0, 0})));
  for (std::size_t i = 3; i < batch.size(); ++i) {
    EXPECT_EQ(get(batch[i], "Marker").str(), "o");
    EXPECT_EQ(get(batch[i], "MarkerSize").number(0), 3.0);
    EXPECT_TRUE(get(batch[i], "Color").identical(row({0.2, 0.4, 0.6})));
  }
}

// Copies and saved windows carry the shared values as each object's own.
TEST_F(ObjectBatch, CopiesAndSavedWindowsKeepTheSharedValues) {
  const Handles batch = makeBatch(ax);
  set(batch[4], "LineStyle", "-");
  const Handle copy = copyobj(batch[2], ax);
  expectSameProperties(copy, batch[2]);

  calvian::test::ScratchFolder scratch;
  const auto file = scratch.path() / "plan.fig";
  hgsave(fig, file);
  const Handle loaded = hgload(file);
  const Handles before = findobj(fig, Query().type(Type::Line));
  const Handles after = findobj(loaded, Query().type(Type::Line));
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) expectSameProperties(after[i], before[i]);
}

// Objects given the same layer number hold it apart as far as anyone can tell: a change, a
// copy, a deletion or a search of one never shows through another, and a number read and held
// follows the object's own changes.
TEST_F(ObjectBatch, ObjectsOfOneLayerNumberKeepItApart) {
  const Handles batch = makeBatch(ax);  // layers 2, 3, 3, 1, 2
  const Handle copy = copyobj(batch[1], ax);
  const Handle single = create(Type::Line, ax, {{"UserData", Value(3.0)}});
  auto layers = [&] {
    std::vector<double> out;
    for (Handle h : {batch[0], batch[1], batch[2], batch[3], batch[4], copy, single})
      out.push_back(ishandle(h) ? userDataOf(h).number(0) : -1.0);
    return out;
  };
  set(batch[1], "UserData", Value(7.0));
  EXPECT_EQ(layers(), (std::vector<double>{2, 7, 3, 1, 2, 3, 3}));
  const Value& held = userDataOf(batch[1]);
  set(batch[1], "UserData", Value(8.0));
  EXPECT_EQ(held.number(0), 8.0);
  set(batch[2], "UserData", Value(8.0));
  set(batch[1], "UserData", Value(5.0));
  set(copy, "UserData", Value::row({3, 3.5}));
  EXPECT_EQ(layers(), (std::vector<double>{2, 5, 8, 1, 2, 3, 3}));
  EXPECT_TRUE(get(copy, "UserData").identical(Value::row({3, 3.5})));
  EXPECT_EQ(findobj(ax, Query().where("UserData", Value(3.0))), Handles{single});

  // The last holders of layer 2 go; the number given again is a new holding.
  deleteObjects({batch[0], batch[4]});
  const Handle again = create(Type::Line, ax, {{"UserData", Value(2.0)}});
  set(batch[3], "UserData", Value(2.0));
  EXPECT_EQ(userDataOf(again).number(0), 2.0);
  EXPECT_EQ(layers(), (std::vector<double>{-1, 5, 8, 2, -1, 3, 3}));
  EXPECT_EQ(findobj(ax, Query().where("UserData", Value(2.0))), (Handles{again, batch[3]}));
}

TEST_F(ObjectBatch, BadValuesAreRefusedAsCreateRefusesThem) {
  const std::size_t before = children(ax).size();
  // A bad shared value: nothing is made.
  EXPECT_THROW(createMany(Type::Line, ax, {{"MarkerSize", Value(-1.0)}}, kOwn, 3,
                          [](std::size_t, NewObject&) {}),
               Error);
  EXPECT_EQ(children(ax).size(), before);
  // A bad own value: the objects before it stay, that one is not made.
  EXPECT_THROW(createMany(Type::Line, ax, kStyle, {"XData"}, 3,
                          [](std::size_t i, NewObject& o) {
                            o.values[0] = i == 2 ? Value("east") : Value(1.0 * i);
                          }),
               Error);
  EXPECT_EQ(children(ax).size(), before + 2);
}

// Root defaults and a figure's own children take the path of create(); observers hear once.
TEST_F(ObjectBatch, RootDefaultsApplyAndObserversHearOnce) {
  struct Recorder : ModelObserver {
    int batches = 0, single = 0;
    std::size_t told = 0;
    void objectCreated(Handle) override { ++single; }
    void objectsCreated(Handle, const Handles& made) override {
      ++batches;
      told += made.size();
    }
  } recorder;
  set(kRoot, "DefaultLineLineWidth", Value(2.5));
  addObserver(&recorder);
  const Handles batch = makeBatch(ax);
  removeObserver(&recorder);
  EXPECT_EQ(recorder.batches, 1);
  EXPECT_EQ(recorder.single, 0);
  EXPECT_EQ(recorder.told, batch.size());
  EXPECT_EQ(get(batch[0], "LineWidth").number(0), 2.5);
  EXPECT_EQ(get(batch[0], "Marker").str(), "o");
}

// What setMany is measured against: the same pairs set object by object.
void setEach(const Handles& hs, const PropList& props) {
  for (Handle h : hs) set(h, props);
}

// Objects of a batch (one of them with its own look already), objects made one by one and a
// patch take the same changes through setMany and through set, and read back alike.
TEST_F(ObjectBatch, SetManyReadsBackAsSettingEachObject) {
  const std::vector<PropList> cases = {
      {{"Marker", "o"}, {"MarkerFaceColor", "r"}, {"MarkerSize", Value(2.0)}},
      // Back to the defaults, given by prefixes in any case; the last of two pairs wins.
      {{"markerf", "none"}, {"Marker", "none"}, {"markersize", Value(4.0)}, {"MarkerSize", 6.0}},
      // Values each object had of its own become one for all.
      {{"ZData", Value(100.5)}, {"UserData", Value(7.0)}, {"LineStyle", "--"}},
  };
  for (const PropList& changes : cases) {
    auto make = [&] {
      Handles hs = makeBatch(ax);
      set(hs[1], "Marker", "x");
      const Handles single = makeOneByOne(ax);
      hs.insert(hs.end(), single.begin(), single.end());
      return hs;
    };
    const Handles each = make(), many = make();
    const Handle patchEach = create(Type::Patch, ax, {{"XData", row({0, 1, 1})}});
    const Handle patchMany = create(Type::Patch, ax, {{"XData", row({0, 1, 1})}});
    PropList patchChanges = changes;
    std::erase_if(patchChanges, [](const PropPair& p) { return p.first == "UserData"; });
    setEach(each, changes);
    setMany(many, changes);
    setEach({patchEach}, {patchChanges});
    setMany({patchMany}, {patchChanges});
    for (std::size_t i = 0; i < each.size(); ++i) expectSameProperties(each[i], many[i]);
    expectSameProperties(patchEach, patchMany);
  }
}

// A walk that reads the same properties of every object through one reader finds what reading
// each object on its own finds, the very same values: two batches, one of them partly given a
// new look and shots their own marker or width, objects made one by one, a patch, and a shot with
// no height (the default). It tells which points read their coordinates in their store's table, in
// the row their handle numbers, and there they can still be read once the objects are gone,
// while the table is held.
TEST_F(ObjectBatch, AReaderOfManyObjectsFindsWhatEachObjectReadsOnItsOwn) {
  const Handles first = makeBatch(ax);
  makeOneByOne(ax);
  const Handles second = makeBatch(ax);
  setMany({second[0], second[2], second[4]}, {{"Marker", "o"}, {"MarkerFaceColor", "r"}});
  set(first[1], "Marker", "x");
  set(second[4], "LineWidth", Value(2.0));
  set(second[3], "ZData", Value());
  create(Type::Patch, ax, {{"XData", row({0, 1, 1})}, {"YData", row({2, 2, 3})}});
  const std::vector<PropId> ids = {prop::ZData,  prop::XData,      prop::YData,
                                   prop::Marker, prop::MarkerSize, prop::MarkerFaceColor};
  ShownValues reader(ids);
  std::size_t read = 0;
  // What the read before found stays as it was, and a place found twice in a row holds one value
  // (the looks of consecutive points are told alike by where they were read).
  std::vector<const Value*> before;
  Handle previous = kRoot;
  struct Held {
    HeldTable table;
    const double* at;
    double number;
  };
  std::vector<Held> held;
  forEachShown(ax, [&](const ShownObject& o) {
    if (o.type() != Type::Line && o.type() != Type::Patch) return;
    const auto found = reader.read(o);
    ASSERT_EQ(found.size(), ids.size());
    for (std::size_t j = 0; j < before.size(); ++j) {
      const StoredValue was = valueRef(previous, ids[j]), now = o.value(ids[j]);
      EXPECT_TRUE(before[j]->identical(*was)) << tagOf(previous) << " property " << j;
      if (found[j] == before[j]) {
        EXPECT_TRUE(now->identical(*was)) << o.tag() << " property " << j;
      }
    }
    before.assign(found.begin(), found.end());
    previous = o.handle();
    for (std::size_t j = 0; j < ids.size(); ++j) {
      const StoredValue alone = o.value(ids[j]);
      EXPECT_TRUE(found[j]->identical(*alone)) << o.tag() << " property " << j;
      // A value that lies in the drawing is read where it lies.
      if (alone.address()) {
        EXPECT_EQ(found[j], alone.address()) << o.tag() << " property " << j;
      }
      EXPECT_TRUE(std::ranges::equal(ShownValues::numbers(*found[j]), o.numbers(ids[j])));
      // The coordinates (0 z, 1 x, 2 y) of a point that reads them in its store's table.
      if (j > 2) continue;
      const PointInTable at = reader.pointInTable();
      const double* column = j == 0 ? at.z : j == 1 ? at.x : at.y;
      ASSERT_EQ(column != nullptr, alone && !alone.address()) << o.tag() << " property " << j;
      if (!column) continue;
      EXPECT_EQ(at.table, o.holdTable().get());
      EXPECT_EQ(at.numbering.handleOf(at.row), o.handle());
      const double number = alone->number(0);
      EXPECT_EQ(std::memcmp(&column[at.row], &number, sizeof number), 0);
      held.push_back({o.holdTable(), column + at.row, number});
    }
    ++read;
  });
  EXPECT_EQ(read, 3 * kShots.size() + 1);
  EXPECT_GT(held.size(), 2 * kShots.size());
  deleteObject(ax);
  for (const auto& [table, at, number] : held)
    EXPECT_EQ(std::memcmp(at, &number, sizeof number), 0);
}

// Lists of thousands of objects, set in parts on several cores, read back as setting each object
// in turn whatever the number of threads: two batches of shots with objects made one by one
// between them, some shots with a look of their own, in the order made and newest first, whole
// and every other one. Restoring the look gives the batches their very sets again, and
// observers hear of one record of the objects they know, in the list's order, whether the list
// is lent or given away.
TEST_F(ObjectBatch, SetManyOfThousandsReadsBackAsSettingEachWhateverTheThreads) {
  auto shots = [&](unsigned seed) {
    return createMany(Type::Line, ax, kStyle, kOwn, 1500, [seed](std::size_t i, NewObject& o) {
      const double t = static_cast<double>(i * 7 + seed);
      o.values[0] = Value(412000.125 + std::fmod(t * 13.37, 1500.0));
      o.values[1] = Value(6171000.5 + std::fmod(t * 7.919, 900.0));
      o.values[2] = Value(90.0 + 12.5 * std::sin(t / 31.0));
      o.values[3] = Value(static_cast<double>(1 + i % 3));
      o.tag = "P" + std::to_string(i);
    });
  };
  auto make = [&] {
    Handles hs = shots(3);
    for (std::size_t i = 5; i < hs.size(); i += 377)
      set(hs[i], {{"Marker", "s"}, {"MarkerSize", Value(7.5)}});
    const Handles single = makeOneByOne(ax), more = shots(11);
    hs.insert(hs.end(), single.begin(), single.end());
    hs.insert(hs.end(), more.begin(), more.end());
    return hs;
  };
  struct Record : ModelObserver {
    std::vector<Handles> told;
    void objectsChanged(std::span<const Handle> objects, std::span<const PropId>) override {
      told.emplace_back(objects.begin(), objects.end());
    }
  };
  const PropList look = {{"Marker", "o"}, {"MarkerFaceColor", "r"}, {"MarkerSize", Value(2.0)}};
  const PropList back = {{"Marker", "o"}, {"MarkerSize", Value(3.0)}, {"MarkerFaceColor", "none"}};
  const PropList clip = {{"Clipping", "off"}, {"LineStyle", "--"}};  // the first may move limits
  for (unsigned threads : testing::kThreadCounts) {
    const testing::ScopedThreadCount pool(threads);
    for (bool newestFirst : {false, true})
      for (std::size_t step : {1, 2}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, step " + std::to_string(step) +
                     (newestFirst ? ", newest first" : ""));
        const Handles eachAll = make(), manyAll = make();
        Handles each, many;
        for (std::size_t i = 0; i < manyAll.size(); i += step) {
          each.push_back(eachAll[i]);
          many.push_back(manyAll[i]);
        }
        if (newestFirst) {
          std::reverse(each.begin(), each.end());
          std::reverse(many.begin(), many.end());
        }
        const SharedRef batchSet(world().find(manyAll[2])->shared());
        Record record;
        addObserver(&record);
        setEach(each, look);
        setMany(many, look);
        removeObserver(&record);
        ASSERT_EQ(record.told.size(), 1u);
        EXPECT_EQ(record.told[0], many);
        for (std::size_t i = 0; i < each.size(); ++i) expectSameProperties(each[i], many[i]);
        setEach(each, back);
        addObserver(&record);
        setMany(Handles(many), back);  // a list given away may become the record itself
        removeObserver(&record);
        ASSERT_EQ(record.told.size(), 2u);
        EXPECT_EQ(record.told[1], many);
        // The rows read the batch's very look again; the point made whole holds its own values.
        std::size_t row = 0;
        ASSERT_NE(world().waitingRow(manyAll[4], row), nullptr);
        EXPECT_EQ(world().waitingRow(manyAll[4], row)->look(row), batchSet.get());
        setEach(each, clip);
        setMany(many, clip);
        for (std::size_t i = 0; i < eachAll.size(); ++i)
          expectSameProperties(eachAll[i], manyAll[i]);
        {
          // Objects not yet told to the observers are left out of the record.
          CreationBatch creating;
          const Handles fresh = makeOneByOne(ax);
          Handles mixed = many;
          mixed.insert(newestFirst ? mixed.begin() : mixed.end(), fresh.begin(), fresh.end());
          if (newestFirst) std::reverse(mixed.begin(), mixed.begin() + fresh.size());
          addObserver(&record);
          setMany(std::move(mixed), look);
          removeObserver(&record);
          for (Handle h : fresh) EXPECT_EQ(get(h, "Marker").str(), "o");
        }
        ASSERT_EQ(record.told.size(), 3u);
        EXPECT_EQ(record.told[2], many);
        for (Handle h : manyAll) deleteObject(h);
        for (Handle h : eachAll) deleteObject(h);
      }
  }
}

// A list that gives objects twice, mixed with one-by-one objects and a patch, reads back as
// setting each once; the objects then change and go as any others.
TEST_F(ObjectBatch, SetManyOfAListGivingObjectsTwiceReadsBackAsSettingEachOnce) {
  const std::vector<PropList> cases = {
      {{"Marker", "o"}, {"MarkerSize", Value(2.0)}},
      {{"ZData", Value(100.5)}, {"Marker", "s"}},  // a value of each point's own row
  };
  for (const PropList& changes : cases) {
    auto make = [&] {
      Handles hs = makeBatch(ax);
      const Handles single = makeOneByOne(ax);
      hs.insert(hs.end(), single.begin(), single.end());
      return hs;
    };
    const Handles each = make(), many = make();
    Handles twice;
    for (std::size_t i = 0; i < many.size(); ++i) {
      twice.push_back(many[i]);
      twice.push_back(many[(i * 5 + 3) % many.size()]);
    }
    setEach(each, changes);
    setMany(twice, changes);
    for (std::size_t i = 0; i < each.size(); ++i) expectSameProperties(each[i], many[i]);
    setMany(twice, {{"Marker", "+"}, {"MarkerSize", Value(3.0)}});
    set(many[2], "XData", Value(2603841.5));
    EXPECT_EQ(get(many[2], "Marker").str(), "+");
    EXPECT_EQ(get(many[3], "Marker").str(), "+");
    for (Handle h : many) deleteObject(h);
    for (Handle h : each) deleteObject(h);
  }
}

// Rows of a batch mixed with whole objects that share a set with a table (made shown, which no
// row can be made) take setMany as they take set() one by one, on one core and on several, in
// order and out of it: the whole objects changed in a shared value give the set up and hold
// their values themselves, the rows stay rows, and observers hear one record.
TEST_F(ObjectBatch, SetManyOfRowsAndWholeObjectsSharingASetReadsBackAsSettingEach) {
  auto shots = [&](unsigned seed, bool shown) {
    PropList shared = kStyle;
    if (shown) shared.push_back({"Visible", "on"});
    return createMany(Type::Line, ax, shared, kOwn, 1300, [seed](std::size_t i, NewObject& o) {
      const double t = static_cast<double>(i * 5 + seed);
      o.values[0] = Value(412000.125 + std::fmod(t * 11.13, 1400.0));
      o.values[1] = Value(6171000.5 + std::fmod(t * 3.917, 800.0));
      o.values[2] = Value(88.0 + 9.5 * std::cos(t / 23.0));
      o.values[3] = Value(static_cast<double>(1 + i % 4));
      o.tag = "Q" + std::to_string(i);
    });
  };
  auto make = [&] {
    Handles hs = shots(2, false);
    const Handles whole = shots(9, true);
    hs.insert(hs.end(), whole.begin(), whole.end());
    return hs;
  };
  struct Record : ModelObserver {
    std::size_t told = 0;
    void objectsChanged(std::span<const Handle>, std::span<const PropId>) override { ++told; }
  };
  const std::vector<PropList> cases = {
      {{"Marker", "o"}, {"MarkerFaceColor", "r"}, {"MarkerSize", Value(2.0)}},
      {{"Marker", "none"}, {"LineWidth", Value(1.5)}, {"MarkerSize", Value(6.0)}},  // defaults
      {{"ZData", Value(100.25)}, {"Marker", "s"}},  // a value of each object's own row
  };
  for (unsigned threads : testing::kThreadCounts) {
    const testing::ScopedThreadCount pool(threads);
    for (bool inOrder : {true, false}) {
      SCOPED_TRACE(std::to_string(threads) + " threads" + (inOrder ? "" : ", out of order"));
      const Handles each = make(), many = make();
      const std::size_t rowsWere = many.size() / 2;
      for (std::size_t i = 0; i < many.size(); ++i) {
        ASSERT_EQ(world().findWhole(many[i]) == nullptr, i < rowsWere) << i;
        if (i >= rowsWere) {
          ASSERT_NE(world().findWhole(many[i])->shared(), nullptr);
        }
      }
      Handles list = many;
      // Out of order, and one object twice: set one after another.
      if (!inOrder) {
        std::swap(list[3], list[rowsWere + 7]);
        list.push_back(list[11]);
      }
      Record record;
      for (const PropList& changes : cases) {
        setEach(each, changes);
        addObserver(&record);
        setMany(list, changes);
        removeObserver(&record);
        for (std::size_t i = 0; i < each.size(); ++i) expectSameProperties(each[i], many[i]);
      }
      if (inOrder) {
        EXPECT_EQ(record.told, cases.size());
      }
      for (std::size_t i = rowsWere; i < many.size(); ++i) {
        EXPECT_EQ(world().findWhole(many[i])->shared(), nullptr) << i;
      }
      for (Handle h : many) deleteObject(h);
      for (Handle h : each) deleteObject(h);
    }
  }
}

// A bad value or a dead handle anywhere in the call changes nothing.
TEST_F(ObjectBatch, SetManyChecksEverythingBeforeChangingAnything) {
  Handles hs = makeBatch(ax);
  std::vector<Value> before;
  for (Handle h : hs) before.push_back(getAll(h));
  EXPECT_THROW(setMany(hs, {{"Marker", "s"}, {"MarkerSize", Value(-1.0)}}), Error);
  const Handle gone = create(Type::Line, ax);
  deleteObject(gone);
  hs.push_back(gone);
  EXPECT_THROW(setMany(hs, {{"Marker", "s"}}), Error);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(getAll(hs[i]).identical(before[i]));
}

// Over a long list the first fault in the list's order is the one told, whether a dead handle or
// a property the type of a later object does not have.
TEST_F(ObjectBatch, SetManyTellsTheFirstFaultOfALongList) {
  const Handles batch = makeBatch(ax);
  const Handle label = create(Type::Text, ax, {{"String", "PR 14+250"}});
  const Handle gone = create(Type::Line, ax);
  deleteObject(gone);
  struct Case {
    std::size_t goneAt, labelAt;
    const char* told;
  };
  for (const Case& c : {Case{51234, 66001, "deleted"}, Case{66001, 51234, "Marker"}}) {
    Handles hs;
    for (std::size_t i = 0; i < 70001; ++i) hs.push_back(batch[(i * 7 + i / 3) % batch.size()]);
    hs[c.goneAt] = gone;
    hs[c.labelAt] = label;
    try {
      setMany(hs, {{"Marker", "s"}});
      ADD_FAILURE() << "no fault told";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.told), std::string::npos) << e.what();
    }
    EXPECT_EQ(get(batch[1], "Marker").str(), "o");
  }
}

// Highlighting the chosen points and restoring their look gives each one its exact old values
// and the objects of the batch their very shared set again.
TEST_F(ObjectBatch, RestoringALookGivesBackTheOldValuesAndSet) {
  const Handles batch = makeBatch(ax);
  const Handles single = makeOneByOne(ax);
  Handles all = batch;
  all.insert(all.end(), single.begin(), single.end());
  std::vector<Value> before;
  for (Handle h : all) before.push_back(getAll(h));
  const SharedRef sharedSet(world().find(batch[0])->shared());
  // Only some of the batch are chosen; the others keep the set all along.
  const Handles chosen = {batch[0], batch[2], batch[3], single[1]};
  setMany(chosen, {{"Marker", "o"}, {"MarkerFaceColor", "r"}, {"MarkerSize", Value(2.0)}});
  EXPECT_EQ(get(batch[2], "Marker").str(), "o");
  EXPECT_EQ(get(batch[1], "Marker").str(), "o");  // the batch's own look is a circle too
  EXPECT_TRUE(get(batch[1], "MarkerFaceColor").isText("none"));
  setMany(chosen, {{"Marker", "o"}, {"MarkerSize", Value(3.0)}, {"MarkerFaceColor", "none"}});
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(getAll(all[i]).identical(before[i]));
  // The rows read the batch's very look again; the point made whole holds its own values.
  for (std::size_t i = 1; i < batch.size(); ++i) {
    std::size_t row = 0;
    const BatchRows* rows = world().waitingRow(batch[i], row);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->look(row), sharedSet.get());
  }
}

// Copies and saved windows of objects given a new set read back as the originals.
TEST_F(ObjectBatch, CopiesAndSavedWindowsOfObjectsGivenANewSet) {
  const Handles batch = makeBatch(ax);
  setMany({batch[0], batch[1]}, {{"MarkerFaceColor", "g"}, {"LineStyle", "-."}});
  const Handle copy = copyobj(batch[1], ax);
  expectSameProperties(copy, batch[1]);
  set(copy, "MarkerFaceColor", "b");  // the copy's change is its own
  EXPECT_TRUE(get(batch[1], "MarkerFaceColor").identical(row({0, 1, 0})));
  EXPECT_TRUE(get(batch[0], "MarkerFaceColor").identical(row({0, 1, 0})));

  calvian::test::ScratchFolder scratch;
  const auto file = scratch.path() / "plan.fig";
  hgsave(fig, file);
  const Handle loaded = hgload(file);
  const Handles before = findobj(fig, Query().type(Type::Line));
  const Handles after = findobj(loaded, Query().type(Type::Line));
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) expectSameProperties(after[i], before[i]);
}

// Observers hear of a setMany as one record of its objects and properties, in the order of the
// other changes of a ChangeBatch; an observer that takes no records hears each pair on its own.
TEST_F(ObjectBatch, SetManyTellsOneRecordInTheOrderOfABatch) {
  struct Recorder : ModelObserver {
    std::vector<std::string> told;
    void propertyChanged(Handle, PropId) override { told.push_back("single"); }
    void propertiesChanged(std::span<const PropertyChange> changes) override {
      told.push_back("changes " + std::to_string(changes.size()));
    }
    void objectsChanged(std::span<const Handle> objects, std::span<const PropId> ids) override {
      told.push_back("record " + std::to_string(objects.size()) + "x" + std::to_string(ids.size()));
    }
  } recorder;
  struct Plain : ModelObserver {
    std::vector<PropertyChange> single;
    void propertyChanged(Handle h, PropId id) override { single.push_back({h, id}); }
  } plain;
  const Handles batch = makeBatch(ax);
  const std::string n = std::to_string(batch.size()), kept = std::to_string(batch.size() - 1);
  addObserver(&recorder);
  addObserver(&plain);
  setMany(batch, {{"Marker", "d"}, {"MarkerSize", Value(5.0)}});
  ASSERT_EQ(plain.single.size(), 2 * batch.size());
  EXPECT_EQ(plain.single[2].object, batch[1]);
  EXPECT_EQ(plain.single[3].id, prop::MarkerSize);
  {
    ChangeBatch changes;
    setMany(batch, {{"Marker", "+"}});
    set(batch[2], "Color", "r");
    set(batch[3], "Color", "g");
    setMany(batch, {{"MarkerSize", Value(3.0)}});
    setMany({batch[0], batch[4]}, {{"Marker", "x"}});
    deleteObject(batch[4]);
  }
  removeObserver(&plain);
  removeObserver(&recorder);
  // The object deleted before the batch ended is left out of its records.
  EXPECT_EQ(recorder.told,
            (std::vector<std::string>{"record " + n + "x2", "record " + kept + "x1", "changes 2",
                                      "record " + kept + "x1", "record 1x1"}));
  // So is one whose deletion is under way while a batch is made and ended, in its DeleteFcn.
  setCallback(batch[0], "DeleteFcn", Callback::bound([&](const CallContext&) {
                ChangeBatch changes;
                setMany({batch[0], batch[1]}, {{"Marker", "o"}});
                set(batch[0], "Color", "b");
              }));
  recorder.told.clear();
  addObserver(&recorder);
  deleteObject(batch[0]);
  removeObserver(&recorder);
  EXPECT_EQ(recorder.told, (std::vector<std::string>{"record 1x1"}));
  // Also when setMany's own batch is the only one, its record made of the list it was lent.
  const Handles lent = {batch[1], batch[2], batch[3]};
  setCallback(batch[1], "DeleteFcn", Callback::bound([&](const CallContext&) {
                setMany(lent, {{"Marker", "s"}});
              }));
  recorder.told.clear();
  addObserver(&recorder);
  deleteObject(batch[1]);
  removeObserver(&recorder);
  EXPECT_EQ(recorder.told, (std::vector<std::string>{"record 2x1"}));
  EXPECT_EQ(get(batch[3], "Marker").str(), "square");
}

// A survey of thousands of shots, for batches larger than a part made on one core: irregular
// coordinates and heights, layer numbers of more kinds than the model keeps at hand (in no
// order), two layers given as a pair and as a text; and, when `odd`, shots that cannot take a
// row of bare numbers (no height, a polyline, -0 stays bare). With kOddHeights only some heights
// are missing, and some eastings are -0 or NaN.
enum Odd { kPlain, kOdd, kOddHeights };
struct SurveyShot {
  Value x, y, z, layer;
  std::string tag;
};
SurveyShot surveyShot(std::size_t i, int odd) {
  const double t = static_cast<double>(i);
  const double layers[] = {2, 3, 3, 1, 7, 2, 11, 5, 4, 9, 6, 8, 10, 12};
  SurveyShot s{Value(412000.125 + std::fmod(t * 13.37, 1500.0) + 0.001 * std::sin(t)),
               Value(6171000.5 + std::fmod(t * 7.919, 900.0)),
               Value(90.0 + 12.5 * std::sin(t / 31.0)), Value(layers[(i * 7 + i / 13) % 14]),
               "P" + std::to_string(i) + (i % 3 ? ": CERCO" : ": ARBOL")};
  if (i % 1500 == 600) s.layer = row({3, 3.5});
  if (i % 1700 == 900) s.layer = Value("borde");
  if (odd == kPlain) return s;
  if (i % 997 == 13) s.z = Value();
  if (odd == kOddHeights) {
    // Two of them without a height as well.
    if (i % 1409 == 8 || i == 1010) s.x = Value(NAN);
    if (i % 1201 == 77 || i == 3004) s.x = Value(-0.0);
    return s;
  }
  if (i % 1201 == 77) s.x = Value(-0.0);
  if (i == 3100) {
    s.x = row({412015.91, 412016.5});
    s.y = row({6171419.372, 6171420.125});
    s.z = row({91.73, 91.8});
  }
  return s;
}

// How a batch is made: by createMany on its usual way, by createMany object after object (a
// property it writes itself sends it that way: the reference for its storage), by create(), or
// by createMany given each own value that is a bare number in every shot as a column.
enum class Making { Batch, BatchInTurn, OneByOne, Columns, Unlisted };

// Everything a batch leaves behind that anyone can tell apart.
struct MadeBatch {
  Handles handles, children;
  std::vector<Value> properties;
  std::vector<std::string> told;
  // Per object: the first of the batch holding the same shared set and the same block of
  // application data, and its row.
  std::vector<std::size_t> sameSet, sameData;
  std::vector<std::uint32_t> rows;
  std::vector<Value> table;  // the store's table, column by column
  std::vector<bool> numericColumns;
  std::string error;
  Handle next = kRoot;  // the handle of the object made after the batch
  std::uint64_t changes = 0, changedFrom = 0;
  std::vector<std::pair<std::uint64_t, Handle>> recentChanges;
};

// Makes `count` shots in a world of their own under axes that already hold objects, the shot at
// `bad` (if any) and a later one given an easting that is a word, or their fill throwing when
// `throwing`.
MadeBatch makeShots(Making making, std::size_t count, int odd, std::size_t bad = SIZE_MAX,
                    bool throwing = false) {
  ScopedWorld scoped;
  struct Recorder : ModelObserver {
    std::vector<std::string> told;
    void objectCreated(Handle h) override { told.push_back("one " + std::to_string(h)); }
    void objectsCreated(Handle parent, const Handles& made) override {
      std::string line = "many " + std::to_string(parent);
      for (Handle h : made) line += " " + std::to_string(h);
      told.push_back(line);
    }
  } recorder;
  const Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle ax = create(Type::Axes, fig);
  create(Type::Line, ax, {{"XData", row({412015.9, 412263.871})}, {"Tag", "borde"}});
  create(Type::Line, ax, {{"XData", Value(412978.223)}, {"UserData", Value(2.0)}});
  addObserver(&recorder);
  const auto given = [&](std::size_t i) {
    SurveyShot s = surveyShot(i, odd);
    // A second bad shot in a later part: the first one decides.
    const bool isBad = i == bad || (bad != SIZE_MAX && i == bad + 1499);
    if (isBad && throwing) throw Error("the survey file ends early at " + std::to_string(i));
    if (isBad) s.x = Value("east");
    return s;
  };
  MadeBatch out;
  try {
    CreationBatch batch;
    if (making == Making::OneByOne) {
      for (std::size_t i = 0; i < count; ++i) {
        const SurveyShot s = given(i);
        PropList props = kStyle;
        props.insert(props.end(), {{"XData", s.x},
                                   {"YData", s.y},
                                   {"ZData", s.z},
                                   {"UserData", s.layer},
                                   {"Tag", s.tag}});
        out.handles.push_back(create(Type::Line, ax, props));
      }
    } else if (making == Making::Columns || making == Making::Unlisted) {
      // A shot whose fill throws is never made: its numbers in the columns are not read.
      std::vector<std::vector<double>> numbers(kOwn.size(), std::vector<double>(count, 0.0));
      std::vector<bool> bare(kOwn.size(), true);
      for (std::size_t i = 0; i < count; ++i) {
        try {
          const SurveyShot s = given(i);
          const Value* v[] = {&s.x, &s.y, &s.z, &s.layer};
          for (std::size_t k = 0; k < kOwn.size(); ++k) {
            if (PointTable::isBareNumber(*v[k])) {
              numbers[k][i] = v[k]->number(0);
            } else {
              bare[k] = false;
            }
          }
        } catch (const Error&) {
        }
      }
      std::vector<std::string> own;
      std::vector<std::size_t> filled;
      std::vector<NumberColumn> columns;
      for (std::size_t k = 0; k < kOwn.size(); ++k) {
        if (bare[k]) {
          columns.push_back({kOwn[k], std::move(numbers[k])});
        } else {
          own.push_back(kOwn[k]);
          filled.push_back(k);
        }
      }
      const auto fill = [&](std::size_t i, NewObject& o) {
        SurveyShot s = given(i);
        Value* v[] = {&s.x, &s.y, &s.z, &s.layer};
        for (std::size_t j = 0; j < filled.size(); ++j) o.values[j] = std::move(*v[filled[j]]);
        o.tag = s.tag;
      };
      if (making == Making::Columns) {
        out.handles = createMany(Type::Line, ax, kStyle, own, std::move(columns), count, fill);
      } else {
        // No handles come back: the shots are found among the children, as after an error.
        createManyUnlisted(Type::Line, ax, kStyle, own, std::move(columns), count, fill);
        for (Handle h : findobj(ax, Query().type(Type::Line)))
          if (tagOf(h).starts_with("P")) out.handles.insert(out.handles.begin(), h);
      }
    } else {
      PropList style = kStyle;
      if (making == Making::BatchInTurn) style.emplace_back("Visible", "on");
      out.handles =
          createMany(Type::Line, ax, style, kOwn, count, [&](std::size_t i, NewObject& o) {
            SurveyShot s = given(i);
            o.values[0] = std::move(s.x);
            o.values[1] = std::move(s.y);
            o.values[2] = std::move(s.z);
            o.values[3] = std::move(s.layer);
            o.tag = s.tag;
          });
    }
  } catch (const Error& e) {
    out.error = e.what();
    // What was made before the bad one, as the children show it.
    out.handles.clear();
    for (Handle h : findobj(ax, Query().type(Type::Line)))
      if (tagOf(h).starts_with("P")) out.handles.insert(out.handles.begin(), h);
  }
  removeObserver(&recorder);
  out.told = recorder.told;
  out.children = children(ax);
  const SharedValues* set = nullptr;
  for (std::size_t i = 0; i < out.handles.size(); ++i) {
    const Object& o = world().require(out.handles[i]);
    Value all = getAll(o.handle);
    all.removeField("Parent");
    out.properties.push_back(all);
    std::size_t s = 0, d = 0;
    while (world().require(out.handles[s]).shared() != o.shared()) ++s;
    while (&world().require(out.handles[d]).userData.get() != &o.userData.get()) ++d;
    out.sameSet.push_back(s);
    out.sameData.push_back(d);
    out.rows.push_back(o.row);
    if (o.shared() && o.shared()->table()) set = o.shared();
  }
  if (set) {
    for (const auto& column : set->table()->columns) {
      out.numericColumns.push_back(column.numeric);
      for (std::size_t r = 0; r < column.numbers.size(); ++r)
        out.table.emplace_back(column.numbers[r]);
      for (const Value& v : column.values) out.table.push_back(v);
    }
  }
  out.next = create(Type::Line, ax);
  out.changes = world().changes;
  out.changedFrom = world().changedFrom;
  for (const World::Change& c : world().recentChanges)
    out.recentChanges.emplace_back(c.at, c.object);
  return out;
}

void expectSameValues(const MadeBatch& got, const MadeBatch& want) {
  ASSERT_EQ(got.handles, want.handles);
  EXPECT_EQ(got.children, want.children);
  EXPECT_EQ(got.told, want.told);
  EXPECT_EQ(got.error, want.error);
  ASSERT_EQ(got.properties.size(), want.properties.size());
  for (std::size_t i = 0; i < got.properties.size(); ++i)
    EXPECT_TRUE(got.properties[i].identical(want.properties[i])) << tagOf(got.handles[i]);
}

void expectSameStorage(const MadeBatch& got, const MadeBatch& want) {
  EXPECT_EQ(got.sameSet, want.sameSet);
  EXPECT_EQ(got.sameData, want.sameData);
  EXPECT_EQ(got.rows, want.rows);
  EXPECT_EQ(got.numericColumns, want.numericColumns);
  ASSERT_EQ(got.table.size(), want.table.size());
  for (std::size_t i = 0; i < got.table.size(); ++i)
    EXPECT_TRUE(got.table[i].identical(want.table[i])) << "table entry " << i;
  EXPECT_EQ(got.next, want.next);
}

// A batch of thousands of shots, larger than a part, under axes that already hold objects,
// made on one, two and eight threads: the same handles, children, values, observers' record
// and errors as creating each shot in turn, and the same storage and world whatever the threads;
// made object after object, the whole objects hold no table. Shots whose values all fit a row of
// bare numbers (an import) and shots with odd ones among them; a bad easting in the middle of the
// batch, a fill that throws at the end of a part, and a bad first shot. The same again with the
// values that are bare numbers in every shot given as columns, with and without the list of the
// handles made.
TEST_F(ObjectBatch, ABatchOfThousandsMadeOnAnyThreadsIsTheBatchMadeInTurn) {
  constexpr std::size_t kCount = 5000;
  struct Case {
    int odd;
    std::size_t bad;
    bool throwing;
  };
  for (const Case& c :
       {Case{kPlain, SIZE_MAX, false}, Case{kOdd, SIZE_MAX, false}, Case{kPlain, 3001, false},
        Case{kOdd, 3333, false}, Case{kPlain, 2047, true}, Case{kOdd, 0, false},
        Case{kOddHeights, SIZE_MAX, false}, Case{kOddHeights, 2500, false},
        Case{kOddHeights, 4100, true}}) {
    SCOPED_TRACE(::testing::Message() << "odd " << c.odd << " bad " << c.bad);
    const MadeBatch oneByOne = makeShots(Making::OneByOne, kCount, c.odd, c.bad, c.throwing);
    const MadeBatch inTurn = makeShots(Making::BatchInTurn, kCount, c.odd, c.bad, c.throwing);
    EXPECT_TRUE(inTurn.table.empty());
    MadeBatch first;
    for (unsigned threads : testing::kThreadCounts) {
      SCOPED_TRACE(::testing::Message() << threads << " threads");
      testing::ScopedThreadCount scoped(threads);
      const MadeBatch made = makeShots(Making::Batch, kCount, c.odd, c.bad, c.throwing);
      if (threads == *testing::kThreadCounts.begin()) first = made;
      EXPECT_EQ(made.handles.size(), std::min(kCount, c.bad));
      expectSameValues(made, oneByOne);
      expectSameStorage(made, first);
      const MadeBatch columns = makeShots(Making::Columns, kCount, c.odd, c.bad, c.throwing);
      expectSameValues(columns, oneByOne);
      expectSameStorage(columns, first);
      EXPECT_EQ(columns.changes, made.changes);
      EXPECT_EQ(columns.recentChanges, made.recentChanges);
      const MadeBatch unlisted = makeShots(Making::Unlisted, kCount, c.odd, c.bad, c.throwing);
      expectSameValues(unlisted, oneByOne);
      expectSameStorage(unlisted, first);
      EXPECT_EQ(unlisted.changes, made.changes);
      EXPECT_EQ(unlisted.recentChanges, made.recentChanges);
      if (threads == *testing::kThreadCounts.begin()) continue;
      EXPECT_EQ(made.changes, first.changes);
      EXPECT_EQ(made.changedFrom, first.changedFrom);
      EXPECT_EQ(made.recentChanges, first.recentChanges);
    }
  }
}

// After a batch of many thousands, as an import makes, objects drawn one by one find room in
// their parent's list of children: the list is not copied to a new place for the first of them.
// Batches made on all cores and in turn, and a second batch after the first, alike.
TEST_F(ObjectBatch, ObjectsDrawnAfterALargeBatchFindRoomAmongTheChildren) {
  constexpr std::size_t kCount = 70001;
  const auto fill = [](std::size_t i, NewObject& o) {
    o.values[0] = Value(512374.25 + 0.37 * double(i % 997));
    o.values[1] = Value(4279311.5 + 0.91 * double(i / 997));
  };
  for (const bool inTurn : {false, true}) {
    SCOPED_TRACE(inTurn ? "in turn" : "on all cores");
    // A value the model writes itself makes the batch in turn.
    const PropList shared = inTurn ? PropList{{"Marker", Value(".")}, {"Visible", Value("on")}}
                                   : PropList{{"Marker", Value(".")}};
    const Handle axes = create(Type::Axes, fig);
    for (int batch = 0; batch < 2; ++batch) {
      const std::size_t before = world().require(axes).children().size();
      const Handles made = createMany(Type::Line, axes, shared, {"XData", "YData"}, kCount, fill);
      ASSERT_EQ(made.size(), kCount);
      const HandleSerial* children = world().require(axes).children().data();
      for (int k = 0; k < 3; ++k)
        create(Type::Line, axes,
               {{"XData", Value::row({0.0, 1.0})}, {"YData", Value::row({2.0, 3.0})}});
      EXPECT_EQ(world().require(axes).children().data(), children) << "batch " << batch;
      EXPECT_EQ(world().require(axes).children().size(), before + kCount + 3);
    }
  }
}

// Counting many changes at once leaves the list of recent changes as counting each in turn,
// from any fill of the list and across the times it fills and starts again.
TEST_F(ObjectBatch, ChangesCountedAtOnceAreChangesCountedInTurn) {
  for (std::size_t before : {0, 1, 4095, 4096, 2500}) {
    for (std::size_t count : {0, 1, 2, 1595, 1596, 1597, 4097, 4098, 8193, 12000}) {
      World& w = world();
      const auto objectOf = [](std::size_t k) { return 7.0 + static_cast<double>(k / 2); };
      auto reset = [&] {
        w.recentChanges.clear();
        w.changes = 1;
        w.changedFrom = 1;
        for (std::size_t k = 0; k < before; ++k) w.changed(3.0);
      };
      reset();
      for (std::size_t k = 0; k < count; ++k) w.changed(objectOf(k));
      const auto want =
          std::make_tuple(w.changes, w.changedFrom, w.recentChanges.size(),
                          w.recentChanges.empty() ? 0 : w.recentChanges.front().at,
                          w.recentChanges.empty() ? 0 : w.recentChanges.back().object);
      reset();
      w.changedInTurn(count, objectOf);
      EXPECT_EQ(std::make_tuple(w.changes, w.changedFrom, w.recentChanges.size(),
                                w.recentChanges.empty() ? 0 : w.recentChanges.front().at,
                                w.recentChanges.empty() ? 0 : w.recentChanges.back().object),
                want)
          << before << " before, " << count << " counted";
    }
  }
}

// A batch whose own values are not all bare numbers stays rows, each reading back as the object
// create() makes of the same values: a value equal to its default (stored by neither), values
// of other kinds in a column, application data of mixed kinds, and a bad value, refused as
// create() refuses it with the objects before it made. The same values, the same saved file,
// and the whole objects made in turn hold no table. The last case leaves out a height in more
// rows than a batch keeps looks of single rows.
TEST_F(ObjectBatch, RowsOfOddValuesReadAndSaveAsObjectsMadeOneByOne) {
  using Row = std::vector<Value>;
  struct Case {
    const char* name;
    Type type;
    PropList shared;
    std::vector<std::string> own;
    std::vector<Row> rows;
    bool whole = false;  // a value the model writes itself makes the batch in turn
  };
  const auto shot = [](std::size_t i) {
    const double t = static_cast<double>(i);
    return Row{Value(412000.125 + std::fmod(t * 13.37, 1500.0)),
               Value(6171000.5 + std::fmod(t * 7.919, 900.0)), Value(90.0 + std::sin(t / 31.0))};
  };
  std::vector<Row> shots(9), heightless(40000);
  for (std::size_t i = 0; i < shots.size(); ++i) shots[i] = shot(i);
  for (std::size_t i = 0; i < heightless.size(); ++i) {
    heightless[i] = shot(i);
    if (i % 50 != 3) heightless[i][2] = Value();
  }
  const std::vector<std::string> xyz = {"XData", "YData", "ZData"};
  const auto with = [&](std::vector<Row> rows, std::size_t i, std::size_t k, Value v) {
    rows[i][k] = std::move(v);
    return rows;
  };
  std::vector<Row> layered = shots;
  const Value layers[] = {Value(2.0),  Value("borde"), row({3, 3.5}),  Value(2.0), Value(),
                          Value(-0.0), Value(7.0),     Value("borde"), Value(NAN)};
  for (std::size_t i = 0; i < layered.size(); ++i) layered[i].push_back(layers[i]);
  const Value picture = Value::matrix(2, 3, {1, 4, 2, 5, 3, 6});
  std::vector<Row> images;
  for (double x : {4.0, 7.5, 1.0, -2.0}) images.push_back({picture, row({x, x + 2})});
  images[2][1] = row({1, 1});  // an image's default places its cells by their count
  const std::vector<Case> cases = {
      {"no height", Type::Line, kStyle, xyz, with(with(shots, 4, 2, Value()), 6, 0, row({0, 1}))},
      {"a polyline", Type::Line, kStyle, xyz,
       with(with(shots, 3, 2, row({91.7, 91.8})), 5, 0, Value(-0.0))},
      {"a bad easting", Type::Line, kStyle, xyz, with(with(shots, 4, 2, Value()), 6, 0, "east")},
      {"layers of all kinds", Type::Line, kStyle, kOwn, layered},
      {"images", Type::Image, {}, {"CData", "XData"}, images},
      {"made in turn", Type::Line, {{"Visible", "on"}}, xyz, with(shots, 2, 2, Value()), true},
      {"many without a height", Type::Line, kStyle, xyz, heightless},
  };
  calvian::test::ScratchFolder scratch;
  const auto saved = [&](Handle figure, const char* name) {
    hgsave(figure, scratch.path() / name);
    std::ifstream in(scratch.path() / name, std::ios::binary);
    in.seekg(128);  // past the file's header, which tells when it was written
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Handle batchFig = create(Type::Figure, kRoot, {{"Visible", "off"}});
    const Handle aloneFig = create(Type::Figure, kRoot, {{"Visible", "off"}});
    const Handle batchAxes = create(Type::Axes, batchFig), aloneAxes = create(Type::Axes, aloneFig);
    const std::size_t madeWhole = world().rowRecords();
    std::string batchError, aloneError;
    try {
      createMany(c.type, batchAxes, c.shared, c.own, c.rows.size(),
                 [&](std::size_t i, NewObject& o) {
                   for (std::size_t k = 0; k < c.own.size(); ++k) o.values[k] = c.rows[i][k];
                   o.tag = "P" + std::to_string(i);
                 });
    } catch (const Error& e) {
      batchError = e.what();
    }
    try {
      for (std::size_t i = 0; i < c.rows.size(); ++i) {
        PropList props = c.shared;
        for (std::size_t k = 0; k < c.own.size(); ++k) props.emplace_back(c.own[k], c.rows[i][k]);
        props.emplace_back("Tag", "P" + std::to_string(i));
        create(c.type, aloneAxes, props);
      }
    } catch (const Error& e) {
      aloneError = e.what();
    }
    EXPECT_EQ(batchError, aloneError);
    const Handles batch = children(batchAxes), alone = children(aloneAxes);
    ASSERT_EQ(batch.size(), alone.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (i % 97 == 0 || c.rows.size() < 100) expectSameProperties(batch[i], alone[i]);
      for (const std::string& name : c.own)
        ASSERT_TRUE(get(batch[i], name).identical(get(alone[i], name))) << tagOf(batch[i]) << name;
      EXPECT_EQ(world().waitingRow(batch[i]) != nullptr, !c.whole) << tagOf(batch[i]);
    }
    EXPECT_TRUE(saved(batchFig, "batch.fig") == saved(aloneFig, "alone.fig"));
    EXPECT_EQ(world().rowRecords(), madeWhole);
    // No whole object of the plan holds a table: only rows read one.
    for (Handle h : findobj(batchFig, Query()))
      if (const Object* o = world().findWhole(h)) {
        EXPECT_FALSE(o->shared() && o->shared()->table()) << tagOf(h);
      }
  }
}

}  // namespace
}  // namespace calvian::hg
