#include "platform/graphics/object.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/world.h"

namespace calvian::hg {
namespace {

using val::Value;

// A handle kept as its serial number reads back bit for bit as the handle the world made, over
// the whole range of serials an object can hold, and the root as 0.
TEST(HandleSerial, ReadsBackEveryHandleTheWorldMakes) {
  for (std::size_t serial :
       {std::size_t{1}, std::size_t{2}, std::size_t{4095}, std::size_t{4096}, std::size_t{16777217},
        std::size_t{2147483648}, std::size_t{4294967294}, HandleSerial::kLargest}) {
    SCOPED_TRACE(serial);
    const Handle h = World::handleOf(serial);
    HandleSerial kept(h);
    EXPECT_EQ(kept.serial(), serial);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<Handle>(kept)),
              std::bit_cast<std::uint64_t>(h));
    kept = kRoot;
    EXPECT_EQ(kept.serial(), 0U);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<Handle>(kept)),
              std::bit_cast<std::uint64_t>(kRoot));
    kept = h;
    EXPECT_EQ(static_cast<Handle>(kept), h);
  }
}

// What a list of own values holds, for comparison: its values, its rare members and its shared
// set.
struct Held {
  std::vector<std::pair<PropId, std::string>> values;
  std::vector<std::pair<PropId, std::string>> callbacks;
  std::vector<std::string> appData;
  std::vector<Handle> children;
  const SharedValues* set = nullptr;
  bool operator==(const Held&) const = default;
};

Held heldBy(const PropValueList& list) {
  Held h;
  for (const auto& [id, v] : list) h.values.emplace_back(id, v.str());
  for (const auto& [id, cb] : list.rare()) h.callbacks.emplace_back(id, cb.text());
  for (const auto& [name, v] : list.rare().appData()) h.appData.push_back(name + "=" + v.str());
  for (Handle c : list.rare().children()) h.children.push_back(c);
  h.set = list.sharedSet();
  return h;
}

void fill(PropValueList& list, std::initializer_list<const char*> texts, PropId first) {
  PropId id = first;
  for (const char* t : texts) list.emplace_back(id++, Value(t));
}

void giveRare(PropValueList& list, const char* name) {
  RareMembers& r = list.rareMade();
  r.emplace(r.end(), prop::ButtonDownFcn, Callback::text(std::string("pick_") + name));
  r.appDataToChange().emplace_back(name, Value("kept"));
  r.childrenToChange().push_back(HandleSerial(World::handleOf(7)));
}

// Every way the values of a list are replaced, moved, grown or shrunk leaves its rare members
// (callbacks, application data, children) and its shared set with it, and never gives it those
// of another list; lists with and without rare members, with and without a set, empty and full,
// on either side. Each set is counted once for each list that holds it, and let go with the list.
TEST(PropValueList, RareMembersStayWithTheListWhateverHappensToItsValues) {
  struct Step {
    const char* name;
    std::function<void(PropValueList& list, PropValueList& other)> apply;
    std::vector<std::string> values;  // the list's values after the step
  };
  const std::vector<Step> steps = {
      {"copy assigned", [](auto& l, auto& o) { l = o; }, {"x1", "x2"}},
      {"move assigned", [](auto& l, auto& o) { l = std::move(o); }, {"x1", "x2"}},
      {"assigned from a vector",
       [](auto& l, auto&) {
         PropValues v;
         v.emplace_back(prop::XData, Value("v"));
         l = std::move(v);
       },
       {"v"}},
      {"assigned an empty list", [](auto& l, auto&) { l = PropValueList(); }, {}},
      {"emptied and shrunk",
       [](auto& l, auto&) {
         l.eraseIf([](const auto&) { return true; });
         l.shrink_to_fit();
       },
       {}},
      {"grown past its room",
       [](auto& l, auto&) {
         fill(l, {"g1", "g2", "g3", "g4", "g5"}, prop::Marker);
       },
       {}},
      {"one erased", [](auto& l, auto&) { l.erase(l.begin()); }, {}},
  };
  for (bool listRare : {false, true})
    for (bool otherRare : {false, true})
      for (bool listFull : {false, true})
        for (int sets = 0; sets < 4; ++sets)
          for (const Step& step : steps) {
            SCOPED_TRACE(::testing::Message()
                         << step.name << " list rare " << listRare << " other rare " << otherRare
                         << " full " << listFull << " sets " << sets);
            // The sets outlive the lists, so that their counts can be read once the lists are gone.
            const SharedRef listSet(sets & 1 ? new SharedValues : nullptr);
            const SharedRef otherSet(sets & 2 ? new SharedValues : nullptr);
            auto holders = [](const SharedRef& set) { return set ? set->refs.load() - 1 : 0u; };
            {
              PropValueList list, other;
              // Given before the values as well as after them.
              auto giveSet = [](PropValueList& l, const SharedRef& set) {
                if (!set) return;
                l.setSharedUncounted(SharedRef(set).giveUp());
              };
              giveSet(list, listSet);
              if (listFull) fill(list, {"a1", "a2", "a3"}, prop::XData);
              if (listRare) giveRare(list, "list");
              fill(other, {"x1", "x2"}, prop::XData);
              if (otherRare) giveRare(other, "other");
              giveSet(other, otherSet);
              Held want = heldBy(list), otherWant = heldBy(other);
              if (std::string(step.name) == "grown past its room") {
                for (const char* t : {"g1", "g2", "g3", "g4", "g5"}) want.values.emplace_back(0, t);
              } else if (std::string(step.name) == "one erased") {
                if (want.values.empty()) continue;
                want.values.erase(want.values.begin());
              } else {
                want.values.clear();
                for (const std::string& v : step.values) want.values.emplace_back(0, v);
              }
              const bool movedFrom = std::string(step.name) == "move assigned";
              step.apply(list, other);
              Held got = heldBy(list);
              for (auto& [id, v] : got.values) id = 0;
              for (auto& [id, v] : want.values) id = 0;
              EXPECT_EQ(got, want);
              // The other list keeps its rare members; moved from, it holds no values.
              Held otherGot = heldBy(other);
              if (movedFrom) otherWant.values.clear();
              EXPECT_EQ(otherGot, otherWant);
              EXPECT_EQ(holders(listSet), listSet ? 1u : 0u);
              EXPECT_EQ(holders(otherSet), otherSet ? 1u : 0u);
              // A list made from it, by copy or by move, holds its values and none of its rare
              // members nor its set.
              PropValueList copy(list);
              EXPECT_EQ(heldBy(copy).values, heldBy(list).values);
              EXPECT_TRUE(copy.rare().empty() && copy.rare().appData().empty() &&
                          copy.rare().children().empty());
              EXPECT_EQ(copy.sharedSet(), nullptr);
              const auto values = heldBy(list).values;
              PropValueList moved(std::move(list));
              EXPECT_EQ(heldBy(moved).values, values);
              EXPECT_TRUE(moved.rare().empty() && moved.rare().appData().empty());
              EXPECT_EQ(moved.sharedSet(), nullptr);
              EXPECT_TRUE(list.empty());  // NOLINT(bugprone-use-after-move): left without values
              want.values.clear();
              EXPECT_EQ(heldBy(list), want);
              // A set given in place of another: the one held before is the caller's to let go.
              if (listSet) {
                list.setSharedUncounted(SharedRef(otherSet).giveUp());
                SharedRef::dropHolders(listSet.get(), 1);
                EXPECT_EQ(list.sharedSet(), otherSet.get());
              }
            }
            EXPECT_EQ(holders(listSet), 0u);
            EXPECT_EQ(holders(otherSet), 0u);
          }
}

}  // namespace
}  // namespace calvian::hg
