#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/object_batch.h"
#include "walked_strings.h"

// A survey plan as irregular as real ones, for checking what a click finds among an axes'
// children against a walk over all of them: tens of thousands of shots along walked strings and
// scattered between them, shots measured twice (the same place, another height), pairs of shots
// either side of a place at exactly the same distance, shots with NaN or infinite coordinates,
// lines of several vertices through shots, patches filled and not, texts, shots with large
// markers, hidden ones, ones that take no clicks and ones with hidden handles. Then the changes a
// session makes after the first click, one at a time.
namespace calvian::test {

class IrregularPlan {
 public:
  IrregularPlan(hg::Handle ax, hg::Handle elsewhere, double x0, double y0, unsigned seed)
      : ax_(ax), elsewhere_(elsewhere), x0_(x0), y0_(y0), rng_(seed) {
    draw();
  }

  // Places (data units) a click or a pick is tried at: on shots and beside them, at the middle of
  // the pairs, anywhere in the view and outside it.
  std::vector<std::array<double, 2>> probes() {
    std::vector<std::array<double, 2>> out = middles_;
    out.insert(out.end(), watched_.begin(), watched_.end());
    std::uniform_int_distribution<std::size_t> any(0, shots_.size() - 1);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 40; ++i) {
      const hg::Handle h = shots_[any(rng_)];
      if (!hg::ishandle(h)) continue;
      const double x = hg::get(h, "XData").number(0), y = hg::get(h, "YData").number(0);
      const double off = i % 4 == 0 ? 0.0 : i % 4 == 1 ? 0.05 : 0.6;
      out.push_back({x + off * u(rng_), y + off * u(rng_)});
    }
    for (int i = 0; i < 10; ++i)
      out.push_back({x0_ + 310 * (u(rng_) + 1) / 2, y0_ + 300 * (u(rng_) + 1) / 2});
    out.push_back({x0_ - 900, y0_ + 40});
    out.push_back({x0_ + 150, y0_ + 7000});
    return out;
  }

  // The changes, in the order they are made, each with what it does.
  std::vector<std::pair<std::string, std::function<void()>>> changes() {
    using val::Value;
    std::vector<std::pair<std::string, std::function<void()>>> c;
    c.emplace_back("a shot moved onto another", [this] {
      const hg::Handles& s = shots_;
      hg::set(s[30001], {{"XData", hg::get(s[120], "XData")}, {"YData", hg::get(s[120], "YData")}});
      watched_.push_back({x0_ + 303.7, y0_ + 1.9});
      hg::set(s[7], {{"XData", Value(watched_.back()[0])}, {"YData", Value(watched_.back()[1])}});
      watched_.push_back({hg::get(s[120], "XData").number(0), hg::get(s[120], "YData").number(0)});
    });
    c.emplace_back("the newest shot and some older ones deleted", [this] {
      const hg::Handles& s = shots_;
      hg::deleteObject(s.back());
      for (std::size_t i : {5u, 901u, 30002u}) hg::deleteObject(s[i]);
    });
    c.emplace_back("shots hidden, one shown again", [this] {
      const hg::Handles& s = shots_;
      for (std::size_t i : {44u, 45u, 46u, 17000u}) hg::set(s[i], "Visible", "off");
      hg::set(s[45], "Visible", "on");
    });
    c.emplace_back("markers grown and one shrunk back", [this] {
      const hg::Handles& s = shots_;
      hg::setMany({s[300], s[301], s[20000]}, {{"MarkerSize", Value(25.0)}});
      // One of the newest shots: beyond the widest marker's reach before, within its new one's
      // (the whole view or zoomed in).
      const hg::Handle grown = s[s.size() - 3];
      hg::set(grown, "MarkerSize", Value(200.0));
      const double x = hg::get(grown, "XData").number(0), y = hg::get(grown, "YData").number(0);
      watched_.push_back({x + 1.3, y});
      watched_.push_back({x + 45, y});
      hg::set(s[301], "MarkerSize", Value(3.0));
    });
    c.emplace_back("a shot taken to other axes and back, another taken away", [this] {
      const hg::Handles& s = shots_;
      hg::set(s[1000], "Parent", Value(elsewhere_));
      hg::set(s[1000], "Parent", Value(ax_));
      hg::set(s[1001], "Parent", Value(elsewhere_));
    });
    c.emplace_back("older shots brought to the front", [this] {
      const hg::Handles& s = shots_;
      // The first reading of a shot measured twice comes before the second.
      hg::bringToFront(ax_, {s[2], s[13], s[31000], s[60]});
      watched_.push_back({hg::get(s[13], "XData").number(0), hg::get(s[13], "YData").number(0)});
    });
    c.emplace_back("a shot made a line and another a line and back", [this] {
      const hg::Handles& s = shots_;
      hg::set(s[400], {{"XData", Value::row({hg::get(s[400], "XData").number(0), 0.0})},
                       {"YData", Value::row({hg::get(s[400], "YData").number(0), 0.0})}});
      const Value x = hg::get(s[401], "XData"), y = hg::get(s[401], "YData");
      hg::set(s[401], {{"XData", Value::row({x.number(0), x.number(0) + 3})},
                       {"YData", Value::row({y.number(0), y.number(0) + 1})}});
      hg::set(s[401], {{"XData", x}, {"YData", y}});
    });
    c.emplace_back("shots that take no clicks or hide their handles", [this] {
      const hg::Handles& s = shots_;
      hg::set(s[500], "HitTest", "off");
      hg::set(s[501], "HandleVisibility", "off");
      hg::set(s[502], "HitTest", "off");
      hg::set(s[502], "HitTest", "on");
    });
    c.emplace_back("new shots on old ones, and a copy", [this] {
      const hg::Handles& s = shots_;
      std::vector<std::array<double, 3>> again;
      for (std::size_t i = 600; i < 650; ++i)
        if (hg::ishandle(s[i]))
          again.push_back(
              {hg::get(s[i], "XData").number(0), hg::get(s[i], "YData").number(0), 1.5});
      batch(again);
      hg::copyobj(s[700], ax_);
    });
    c.emplace_back("a shot without an x made, and a shot after it", [this] {
      line({std::nan("")}, {y0_ + 12}, {{"ZData", val::Value(3.0)}});
      line({x0_ + 12}, {y0_ + 12});
    });
    c.emplace_back("the children given in another order", [this] {
      hg::Handles all = hg::children(ax_);
      // The newest children, shots read once more, go behind the first readings.
      std::rotate(all.begin(), all.begin() + 11, all.end());
      hg::set(ax_, "Children", hg::handlesValue(all));
      watched_.insert(watched_.end(), readAgain_.begin(), readAgain_.end());
    });
    c.emplace_back("thousands of shots changed at once", [this] {
      const hg::Handles& s = shots_;
      hg::Handles many;
      for (std::size_t i = 10000; i < 15000; ++i)
        if (hg::ishandle(s[i])) many.push_back(s[i]);
      hg::setMany(many, {{"ZData", Value(2.25)}});
      hg::set(s[10001], "XData", hg::get(s[10003], "XData"));
    });
    return c;
  }

  const hg::Handles& shots() const { return shots_; }

 private:
  hg::Handle ax_, elsewhere_;
  double x0_, y0_;
  std::mt19937 rng_;
  hg::Handles shots_;
  std::vector<std::array<double, 2>> middles_;
  std::vector<std::array<double, 2>> watched_;    // places the changes moved shots to
  std::vector<std::array<double, 2>> readAgain_;  // shots read once more, last

  hg::Handles batch(const std::vector<std::array<double, 3>>& xyz) {
    const hg::Handles made = hg::createMany(hg::Type::Line, ax_,
                                            {{"Marker", val::Value(".")},
                                             {"LineStyle", val::Value("none")},
                                             {"MarkerSize", val::Value(3.0)}},
                                            {"XData", "YData", "ZData"}, xyz.size(),
                                            [&](std::size_t i, hg::NewObject& o) {
                                              for (std::size_t k = 0; k < 3; ++k)
                                                o.values[k] = val::Value(xyz[i][k]);
                                            });
    shots_.insert(shots_.end(), made.begin(), made.end());
    return made;
  }
  hg::Handle line(std::vector<double> x, std::vector<double> y, hg::PropList more = {}) {
    more.insert(more.begin(), {{"XData", val::Value::row(x)}, {"YData", val::Value::row(y)}});
    return hg::create(hg::Type::Line, ax_, more);
  }

  void draw() {
    using val::Value;
    std::uniform_real_distribution<double> u(0, 1);
    auto ground = [](double x, double y) {
      return 612.4 + 0.031 * x - 0.0012 * (y - 140) * (y - 140) + 2.1 * std::sin(x / 17.3);
    };
    std::vector<std::array<double, 3>> xyz;
    auto shot = [&](double x, double y) { xyz.push_back({x0_ + x, y0_ + y, ground(x, y)}); };
    walkStrings(rng_, 40, 7.1, 0.71, shot);
    while (xyz.size() < 32000) shot(300 * u(rng_), 290 * u(rng_));
    // Shots measured again, far apart in the list; pairs either side of a place.
    for (std::size_t i = 13; i < 32000; i += 389)
      xyz.push_back({xyz[i][0], xyz[i][1], xyz[i][2] + 0.5});
    for (int k = 0; k < 24; ++k) {
      const double mx = x0_ + 10.25 + 11 * k, my = y0_ + 20.5 + 9.75 * k;
      middles_.push_back({mx, my});
      xyz.push_back({mx - 0.5, my, 1.0 * k});
      xyz.push_back({mx + 0.5, my, 2.0 * k});
      if (k % 3 == 0) xyz.push_back({mx, my + 0.5, 3.0 * k});
    }
    // Shots no walk can place.
    const double nan = std::nan("");
    xyz.push_back({nan, y0_ + 50, 1});
    xyz.push_back({x0_ + 50, nan, 1});
    xyz.push_back({x0_ + 51, y0_ + 51, nan});
    xyz.push_back({HUGE_VAL, y0_ + 52, 1});
    batch(xyz);
    const hg::Handles& s = shots_;
    auto at = [&](std::size_t i, int k) {
      return hg::get(s[i], k == 0 ? "XData" : "YData").number(0);
    };
    // Lines through shots, with and without markers, one with z; patches; texts.
    line({at(100, 0), at(101, 0), at(102, 0)}, {at(100, 1), at(101, 1), at(102, 1)},
         {{"ZData", Value::row({1, 2, 3})}});
    line({at(200, 0), at(2000, 0)}, {at(200, 1), at(2000, 1)},
         {{"Marker", Value("o")}, {"LineStyle", Value("none")}});
    line({middles_[5][0] - 0.5, middles_[5][0] + 0.5}, {middles_[5][1], middles_[5][1]});
    hg::create(hg::Type::Patch, ax_,
               {{"XData", Value::row({x0_ + 40, x0_ + 55, x0_ + 48})},
                {"YData", Value::row({y0_ + 40, y0_ + 42, y0_ + 58})},
                {"FaceColor", Value::row({0.2, 0.6, 0.3})}});
    hg::create(hg::Type::Patch, ax_,
               {{"XData", Value::row({at(3000, 0), at(3001, 0), at(3002, 0), nan})},
                {"YData", Value::row({at(3000, 1), at(3001, 1), at(3002, 1), nan})},
                {"FaceColor", Value("none")}});
    hg::create(hg::Type::Text, ax_,
               {{"Position", Value::row({x0_ + 120, y0_ + 130, 0})}, {"String", Value("Pozo 3")}});
    // Shots with large markers, hidden, taking no clicks, with hidden handles; odd lines.
    line({at(30, 0) + 0.8}, {at(30, 1)}, {{"Marker", Value("o")}, {"MarkerSize", Value(14.0)}});
    line({at(31, 0) + 2.5}, {at(31, 1)}, {{"Marker", Value("s")}, {"MarkerSize", Value(40.0)}});
    line({at(32, 0)}, {at(32, 1)}, {{"Visible", Value("off")}});
    line({at(33, 0)}, {at(33, 1)}, {{"HitTest", Value("off")}});
    line({at(34, 0)}, {at(34, 1)}, {{"HandleVisibility", Value("off")}});
    line({at(35, 0)}, {at(35, 1), at(35, 1) + 1});
    line({}, {});
    // The newest: shots measured once more, on older ones.
    std::vector<std::array<double, 3>> again;
    for (std::size_t i = 21; i < 32000; i += 1499) {
      again.push_back({at(i, 0), at(i, 1), 7.0});
      readAgain_.push_back({at(i, 0), at(i, 1)});
    }
    batch(again);
  }
};

}  // namespace calvian::test
