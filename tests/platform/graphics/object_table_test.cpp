#include "platform/graphics/object_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <random>
#include <vector>

#include "platform/graphics/world.h"

namespace calvian::hg {
namespace {

// Rooms for objects, side by side: the table reads only where an object lies.
struct Rooms {
  explicit Rooms(std::size_t count)
      : bytes(std::make_unique<std::byte[]>(count * sizeof(Object))) {}
  std::byte* at(std::size_t k) const { return bytes.get() + k * sizeof(Object); }
  Object* object(std::size_t k) const { return reinterpret_cast<Object*>(at(k)); }
  std::unique_ptr<std::byte[]> bytes;
};

// The table reads back, serial by serial, as a plain list of the objects given and released,
// whatever mix of runs side by side (across and within pages), objects given one by one in and
// out of their run's place, serials given to no object (some given one later, as the rows of a
// batch are) and slots emptied: the pages that keep only where their objects lie and those that
// list them.
TEST(ObjectTable, ReadsBackAsAListOfTheObjectsGivenAndReleased) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const Rooms rooms(40000);  // runs may reach 2700 rooms past the last start
    std::size_t nextRoom = 0;
    ObjectTable table;
    std::vector<Object*> want;
    const auto check = [&] {
      ASSERT_EQ(table.size(), want.size());
      for (std::size_t s = 0; s < want.size(); ++s) ASSERT_EQ(table.at(s), want[s]) << s;
    };
    while (nextRoom < 36000) {
      const unsigned pick = random() % 10;
      if (pick < 3) {
        // Runs side by side, of a few objects to several pages, one after another in memory or
        // apart.
        std::vector<std::pair<std::byte*, std::size_t>> runs(1 + random() % 3);
        for (auto& run : runs) {
          run = {rooms.at(nextRoom), 1 + random() % (pick == 0 ? 900 : 40)};
          nextRoom += run.second + (random() % 3 == 0 ? 1 + random() % 5 : 0);
        }
        for (const auto& [first, n] : runs) table.appendSideBySide(first, n);
        for (const auto& [first, n] : runs)
          for (std::size_t k = 0; k < n; ++k)
            want.push_back(reinterpret_cast<Object*>(first + k * sizeof(Object)));
      } else if (pick < 6) {  // the next room, or one elsewhere
        const std::size_t k = random() % 4 == 0 ? random() % 40000 : nextRoom++;
        table.append(rooms.object(k));
        want.push_back(rooms.object(k));
      } else if (pick < 7) {  // serials given to no object, some given one later
        const std::size_t n = random() % 2 == 0 ? 1 : 1 + random() % 600, from = want.size();
        if (n == 1) {
          table.append(nullptr);
        } else {
          table.appendEmpty(n);
        }
        want.resize(from + n, nullptr);
        for (std::size_t j = from; j < from + n; j += 1 + random() % 90) {
          const std::size_t k = random() % 2 == 0 ? nextRoom++ : random() % 40000;
          table.put(j, rooms.object(k));
          want[j] = rooms.object(k);
        }
      } else if (!want.empty()) {  // a slot emptied, often many in a row
        const std::size_t s = random() % want.size(), n = pick == 9 ? 300 : 1;
        for (std::size_t j = s; j < std::min(want.size(), s + n); ++j) {
          EXPECT_EQ(table.release(j), want[j]);
          want[j] = nullptr;
        }
      }
    }
    check();
  }
}

// A world's rows of a batch and objects made one by one, some deleted, are found by their
// handles and the deleted ones are not; reading a row leaves it a row, finding it to change it
// makes it whole once; the next object made takes the next serial.
TEST(ObjectTable, AWorldFindsItsRowsAndObjects) {
  ScopedWorld scoped;
  World& w = world();
  std::vector<Handle> made;
  BatchRows& rows = w.prepareRows(Type::Line, HandleSerial(), 1000);
  w.keepRows(rows, 700);  // the last 300 were not made
  for (std::size_t r = 0; r < 700; ++r) made.push_back(World::handleOf(rows.first() + r));
  for (int k = 0; k < 5; ++k) made.push_back(w.newObject(Type::Text).handle);
  EXPECT_EQ(World::serialOf(made[700]), World::serialOf(made[699]) + 1);
  for (std::size_t i = 0; i < made.size(); i += 7) w.destroy(made[i]);
  for (std::size_t i = 3; i < 700; i += 11) {  // made whole
    if (i % 7 != 0) {
      ASSERT_NE(w.find(made[i]), nullptr);
    }
  }
  for (std::size_t i = 0; i < made.size(); ++i) {
    DressedRow row;
    const Object* seen = w.see(made[i], row);
    const bool whole = i >= 700 || (i % 11 == 3 && i % 7 != 0);
    if (i % 7 == 0) {
      EXPECT_EQ(seen, nullptr) << i;
      EXPECT_FALSE(w.live(made[i])) << i;
      continue;
    }
    ASSERT_NE(seen, nullptr) << i;
    EXPECT_TRUE(w.live(made[i])) << i;
    EXPECT_EQ(static_cast<Handle>(seen->handle), made[i]);
    EXPECT_EQ(seen->type, i < 700 ? Type::Line : Type::Text);
    EXPECT_EQ(w.findWhole(made[i]) != nullptr, whole) << i;
    EXPECT_EQ(w.findWhole(made[i]) == seen, whole) << i;
  }
  EXPECT_EQ(w.find(World::handleOf(World::serialOf(made.back()) + 1)), nullptr);
  EXPECT_EQ(w.liveCount(), made.size() - (made.size() + 6) / 7);
}

}  // namespace
}  // namespace calvian::hg
