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
// out of their run's place, serials given to no object and slots emptied: the pages that keep only
// where their objects lie and those that list them. Runs made ready for take exactly the lists made
// ready for them, and no list of their own.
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
        // apart, made ready for together: they take every list made ready for them.
        std::vector<std::pair<std::byte*, std::size_t>> runs(1 + random() % 3);
        for (auto& run : runs) {
          run = {rooms.at(nextRoom), 1 + random() % (pick == 0 ? 900 : 40)};
          nextRoom += run.second + (random() % 3 == 0 ? 1 + random() % 5 : 0);
        }
        const std::size_t listedBefore = table.listedPages();
        table.readySideBySide(runs);
        const std::size_t readied = table.spareLists();
        for (const auto& [first, n] : runs) table.appendSideBySide(first, n);
        EXPECT_EQ(table.spareLists(), 0U);
        EXPECT_EQ(table.listedPages() - listedBefore, readied);
        for (const auto& [first, n] : runs)
          for (std::size_t k = 0; k < n; ++k)
            want.push_back(reinterpret_cast<Object*>(first + k * sizeof(Object)));
      } else if (pick < 6) {  // the next room, or one elsewhere
        const std::size_t k = random() % 4 == 0 ? random() % 40000 : nextRoom++;
        table.append(rooms.object(k));
        want.push_back(rooms.object(k));
      } else if (pick < 7) {  // a serial given to no object
        table.append(nullptr);
        want.push_back(nullptr);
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

// A world's objects made by the thousand and one by one, some deleted, are found by their handles
// and the deleted ones are not; the next object made takes the next serial.
TEST(ObjectTable, AWorldFindsItsObjectsMadeTogetherAndAlone) {
  ScopedWorld scoped;
  World& w = world();
  std::vector<Handle> made;
  w.prepareObjects(1000);
  for (std::size_t i = 0; i < 1000; ++i) made.push_back(w.placeObject(i, Type::Line).handle);
  w.keepObjects(700);  // the last 300 made and let go
  made.resize(700);
  for (int k = 0; k < 5; ++k) made.push_back(w.newObject(Type::Text).handle);
  EXPECT_EQ(World::serialOf(made[700]), World::serialOf(made[699]) + 1);
  for (std::size_t i = 0; i < made.size(); i += 7) w.destroy(made[i]);
  for (std::size_t i = 0; i < made.size(); ++i) {
    Object* o = w.find(made[i]);
    if (i % 7 == 0) {
      EXPECT_EQ(o, nullptr) << i;
    } else {
      ASSERT_NE(o, nullptr) << i;
      EXPECT_EQ(static_cast<Handle>(o->handle), made[i]);
    }
  }
  EXPECT_EQ(w.find(World::handleOf(World::serialOf(made.back()) + 1)), nullptr);
  EXPECT_EQ(w.liveCount(), made.size() - (made.size() + 6) / 7);
}

}  // namespace
}  // namespace calvian::hg
