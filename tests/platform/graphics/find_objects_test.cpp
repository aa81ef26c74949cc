#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics_fixture.h"
#include "platform/value/error.h"
#include "thread_counts.h"

namespace calvian::hg {
namespace {

using val::Value;

// fig
//   ax1 (tag A)  : l1 'p', l2 'p' (hidden), l3 'q' red, t1 'p' (callback-only)
//   ax2 (hidden) : l4 'p'
//   button
class FindObjects : public GraphicsTest {
 protected:
  Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
  Handle ax1 = create(Type::Axes, fig, {{"Tag", "A"}});
  Handle l1 = create(Type::Line, ax1, {{"Tag", "p"}, {"UserData", 1.0}});
  Handle l2 =
      create(Type::Line, ax1, {{"Tag", "p"}, {"UserData", 2.0}, {"HandleVisibility", "off"}});
  Handle l3 = create(Type::Line, ax1, {{"Tag", "q"}, {"Color", "r"}});
  Handle t1 = create(Type::Text, ax1, {{"Tag", "p"}, {"HandleVisibility", "callback"}});
  Handle ax2 = create(Type::Axes, fig, {{"HandleVisibility", "off"}});
  Handle l4 = create(Type::Line, ax2, {{"Tag", "p"}});
  Handle button = create(Type::Uicontrol, fig, {{"Tag", "btn"}});
};

TEST_F(FindObjects, HiddenHandlesAndTheirSubtreesAreSkipped) {
  EXPECT_EQ(findobj(fig, Query().tag("p")), (Handles{l1}));
  EXPECT_EQ(findall(fig, Query().tag("p")), (Handles{l4, t1, l2, l1}));
  // A starting object is searched even when hidden.
  EXPECT_EQ(findobj(ax2, Query().tag("p")), (Handles{l4}));
}

TEST_F(FindObjects, CallbackVisibleHandlesShowInsideCallbacks) {
  Handles inside;
  setCallback(button, "Callback", Callback::bound([&](const CallContext&) {
                inside = findobj(fig, Query().tag("p"));
              }));
  controlActivated(button);
  EXPECT_EQ(inside, (Handles{t1, l1}));

  set(kRoot, "ShowHiddenHandles", "on");
  EXPECT_EQ(findobj(fig, Query().tag("p")), findall(fig, Query().tag("p")));
}

TEST_F(FindObjects, QueriesCombineTypeTagPropertiesAndDepth) {
  EXPECT_EQ(findobj(fig, Query().where("Color", "r")), (Handles{l3}));
  EXPECT_EQ(findobj(fig, Query().where("color", row({1, 0, 0})).type(Type::Line)), (Handles{l3}));
  EXPECT_EQ(findall(fig, Query().where("UserData", 2.0)), (Handles{l2}));
  EXPECT_EQ(findobj(fig, Query().type(Type::Line)), (Handles{l3, l1}));
  EXPECT_EQ(findobj(fig, Query().where("Visible", "ON").tag("q")), (Handles{l3}));
  // Objects without the property never match.
  EXPECT_EQ(findobj(fig, Query().where("String", "")), (Handles{button}));
  EXPECT_EQ(findobj(fig, Query().depth(1)), (Handles{fig, button, ax1}));
  EXPECT_EQ(findobj(fig, Query().depth(0)), (Handles{fig}));
  EXPECT_EQ(findobj(fig, Query().where([&](Handle h) { return h == l3 || h == ax1; })),
            (Handles{ax1, l3}));
  EXPECT_EQ(findobj(fig, {Value("Type"), Value("line"), Value("Tag"), Value("p")}), (Handles{l1}));
  EXPECT_EQ(findobj(fig, {Value("tag"), Value("A"), Value("-depth"), Value(0.0)}), Handles{});
  EXPECT_EQ(findobj(kRoot, Query().tag("btn")), (Handles{button}));
}

// A search by type passes over what cannot hold that type; it must still find every object of
// the type at any depth, hidden handles included where findall looks.
TEST_F(FindObjects, ATypeSearchFindsEveryObjectOfTheTypeAtAnyDepth) {
  const Handle menu = create(Type::Uicontextmenu, fig);
  create(Type::Uimenu, create(Type::Uimenu, menu, {{"HandleVisibility", "off"}}));
  create(Type::Uimenu, fig);
  const Handle bar = create(Type::Uitoolbar, fig);
  create(Type::Uipushtool, bar);
  create(Type::Uitoggletool, bar, {{"HandleVisibility", "off"}});
  create(Type::Patch, ax1);
  create(Type::Rectangle, ax2);
  create(Type::Image, ax1);
  create(Type::Surface, ax1);
  create(Type::Light, ax2);
  create(Type::Figure, kRoot, {{"Visible", "off"}, {"HandleVisibility", "off"}});
  for (int t = 0; t < kTypeCount; ++t) {
    const Type type = static_cast<Type>(t);
    const auto byTest = Query().where([type](Handle h) { return typeOf(h) == type; });
    EXPECT_EQ(findall(kRoot, Query().type(type)), findall(kRoot, byTest)) << typeName(type);
    EXPECT_EQ(findobj(kRoot, Query().type(type)), findobj(kRoot, byTest)) << typeName(type);
  }
  // Several types at once, in one search order.
  const std::vector<std::vector<Type>> sets = {{Type::Uimenu, Type::Uipushtool, Type::Uitoggletool},
                                               {Type::Uicontrol, Type::Axes},
                                               {Type::Text, Type::Line}};
  for (const std::vector<Type>& types : sets) {
    const auto byTest = Query().where(
        [&](Handle h) { return std::find(types.begin(), types.end(), typeOf(h)) != types.end(); });
    Query query;
    if (types.size() == 3) query.anyType({types[0], types[1], types[2]});
    if (types.size() == 2) query.anyType({types[0], types[1]});
    EXPECT_EQ(findall(kRoot, query), findall(kRoot, byTest)) << typeName(types[0]);
  }
  // The axes' own labels are texts below them.
  const Handles texts = findall(fig, Query().type(Type::Text));
  for (Handle h : {t1, get(ax1, "Title").number(0), get(ax2, "ZLabel").number(0)})
    EXPECT_NE(std::find(texts.begin(), texts.end(), h), texts.end());
}

TEST_F(FindObjects, AWalkOverTheShownObjectsMeetsWhatFindobjFinds) {
  auto walked = [&] {
    Handles out;
    forEachShown(fig, [&](const ShownObject& o) {
      out.push_back(o.handle());
      EXPECT_EQ(o.type(), typeOf(o.handle()));
    });
    return out;
  };
  EXPECT_EQ(walked(), findobj(fig));
  set(kRoot, "ShowHiddenHandles", "on");
  EXPECT_EQ(walked(), findall(fig));
}

// The walk in parts, read part after part, meets what the plain walk meets, whatever the size of
// a part; an error of one visit comes out of the walk.
TEST_F(FindObjects, AWalkInPartsMeetsTheShownObjectsInTheirOrder) {
  for (int k = 0; k < 5; ++k) create(Type::Line, ax1, {{"Tag", "more"}});
  create(Type::Uicontrol, fig, {{"HandleVisibility", "off"}});
  for (const char* hidden : {"off", "on"}) {
    set(kRoot, "ShowHiddenHandles", hidden);
    Handles plain;
    forEachShown(fig, [&](const ShownObject& o) { plain.push_back(o.handle()); });
    for (std::size_t chunk : {1, 2, 3, 50}) {
      std::vector<Handles> parts(shownPartCount(fig, chunk));
      forEachShownInParts(fig, chunk, [&](std::size_t part, const ShownObject& o) {
        parts.at(part).push_back(o.handle());
      });
      EXPECT_EQ(parts.front(), Handles{fig});
      Handles joined;
      for (const Handles& p : parts) joined.insert(joined.end(), p.begin(), p.end());
      EXPECT_EQ(joined, plain) << hidden << " " << chunk;
    }
  }
  EXPECT_THROW(forEachShownInParts(fig, 1,
                                   [&](std::size_t, const ShownObject& o) {
                                     if (o.handle() == l3) throw Error("bad");
                                   }),
               Error);
}

// A search over a drawing of many points, made on all cores, finds what the search on one core
// finds, in the same order: by tag, by what objects hold (selection, application data, colour),
// by type and depth, hidden handles among the points, and with a test of the caller's (which
// keeps the search on one core).
TEST_F(FindObjects, ASearchOverManyPointsFindsTheSameOnAnyThreadCount) {
  const Handle ax3 = create(Type::Axes, fig, {{"Tag", "p"}});
  for (int k = 0; k < 80000; ++k) {
    PropList props = {{"Tag", k % 7 == 0 ? "p" : k % 11 == 0 ? "q" : "pt"},
                      {"UserData", double(k % 5)}};
    if (k % 13 == 0) props.push_back({"Selected", "on"});
    if (k % 17 == 0) props.push_back({"Color", "r"});
    if (k % 19 == 0) props.push_back({"HandleVisibility", k % 38 == 0 ? "off" : "callback"});
    create(k % 500 == 0 ? Type::Text : Type::Line, k % 9 == 0 ? ax3 : ax1, props);
  }
  const std::vector<Query> queries = {
      Query().tag("p"),
      Query().where("Selected", "on"),
      Query().where("UserData", Value(3.0)).where("Visible", "on"),
      Query().where("Color", "r"),
      Query().type(Type::Text).tag("p"),
      Query().tag("q").depth(2),
      Query().where([](Handle h) { return int(h) % 3 == 0; }),
  };
  for (const char* hidden : {"off", "on"}) {
    set(kRoot, "ShowHiddenHandles", hidden);
    for (std::size_t q = 0; q < queries.size(); ++q) {
      Handles alone, allAlone;
      {
        const testing::ScopedThreadCount pool(1);
        alone = findobj(fig, queries[q]);
        allAlone = findall(fig, queries[q]);
      }
      EXPECT_GT(allAlone.size(), 1u) << q;
      for (unsigned threads : testing::kThreadCounts) {
        const testing::ScopedThreadCount pool(threads);
        EXPECT_EQ(findobj(fig, queries[q]), alone) << hidden << " " << q << " " << threads;
        EXPECT_EQ(findall(fig, queries[q]), allAlone) << hidden << " " << q << " " << threads;
      }
    }
  }
}

}  // namespace
}  // namespace calvian::hg
