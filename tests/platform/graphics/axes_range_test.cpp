/*
 * Exercises bad axes geometry on two routes. Through `set`, a NaN or infinite entry in Position,
 * OuterPosition or View must throw, while huge finite numbers are accepted. Through `hgload`, a
 * figure is saved once, then for each case its stored numbers are overwritten and the result is
 * loaded. The load must succeed, put the damaged property back to its default, keep the other
 * properties and report one message. A y of 7.2e16 with a width of 2.8e14 passes the first route
 * but is replaced on the second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "platform/value/error.h"
#include "platform/value/mat_file.h"
#include "scratch_folder.h"

// Axes whose box or view cannot be drawn: refused when set, put back to their defaults when a
// file brings them, so that the drawing they hold is still shown.
namespace calvian::hg {
namespace {

using val::Value;
namespace fs = std::filesystem;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class AxesRange : public GraphicsTest {
 protected:
  calvian::test::ScratchFolder scratch;
};

// Replaces the first run of `from` among the stored numbers of a property by `to`.
void replaceStored(val::MatVariables& vars, const std::string& property,
                   const std::vector<double>& from, const std::vector<double>& to) {
  for (auto& [name, props] : vars) {
    if (name != "hgprops") continue;
    for (std::size_t g = 0; g < props.numel(); ++g) {
      // Just the first entry with this name is searched, so it has to hold the axes' numbers. They
      // are located by value because the figure has a Position as well.
      if (props.field("name", g).str() != property) continue;
      std::vector<double> data = props.field("data", g).toVector();
      const auto at = std::search(data.begin(), data.end(), from.begin(), from.end());
      // A failed ASSERT leaves this helper alone; the calling test goes on with `vars` unchanged.
      ASSERT_NE(at, data.end()) << property;
      // `to` may be longer than `from`, so the data needs at least `to.size()` numbers from the
      // match onwards.
      std::copy(to.begin(), to.end(), at);
      props.setField("data", Value::row(data), g);
      return;
    }
  }
  ADD_FAILURE() << "no " << property << " in the file";
}

TEST_F(AxesRange, ABoxOrViewThatCannotBeDrawnIsRefusedWhenSet) {
  const Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle ax = create(Type::Axes, fig, {});
  const std::vector<std::pair<const char*, Value>> refused = {
      {"View", row({30, kNaN})},
      {"View", row({kInf, 45})},
      {"Position", row({0.1, 0.1, kInf, 0.5})},
      {"OuterPosition", row({kNaN, 0, 1, 1})},
  };
  for (const auto& [name, value] : refused) {
    EXPECT_THROW(set(ax, name, value), Error) << name << " " << value.number(1);
  }
  // The refused View values must leave the earlier view in place, not a half-written one.
  expectNear(get(ax, "View"), {0, 90});
  // Far off yet finite: the axes may be moved there; drawing them is the painter's concern.
  set(ax, "Position", row({0, 7.2e16, 2.8e14, 0.5}));
  expectNear(get(ax, "Position"), {0, 7.2e16, 2.8e14, 0.5});
}

TEST_F(AxesRange, AnOpenedFileGivesUndrawableAxesTheirDefaultsAndKeepsTheDrawing) {
  const Handle fig =
      create(Type::Figure, kRoot, {{"Visible", "off"}, {"Position", row({100, 100, 400, 300})}});
  // These fractions are exact in binary, which matters because the stored numbers are found, and
  // the view compared, by exact equality.
  const Handle ax = create(Type::Axes, fig,
                           {{"Units", "pixels"},
                            {"Position", row({40.5, 31.25, 301.5, 203.75})},
                            {"View", row({37.5, 28.125})},
                            {"XLim", row({512034.25, 512101.5})}});
  create(Type::Line, ax, {{"XData", row({512040.125, 512090.5})}, {"YData", row({3.5, 7.25})}});
  const fs::path saved = scratch / "saved.fig";
  hgsave(fig, saved);
  deleteObject(fig);

  // Default box of axes in pixels in a 400 x 300 window, and the default view.
  const std::vector<double> box = {52, 33, 310, 244.5}, flat = {0, 90};
  struct Case {
    const char* what;
    const char* property;
    std::vector<double> written, position, view;
  };
  // A single bad number resets its whole property: with elevation NaN the good azimuth 37.5 also
  // becomes 0, while Position stays as saved.
  const std::vector<Case> cases = {
      {"y 7.2e16, width 2.8e14", "Position", {40.5, 7.2e16, 2.8e14, 203.75}, box, {37.5, 28.125}},
      {"width NaN", "Position", {40.5, 31.25, kNaN, 203.75}, box, {37.5, 28.125}},
      {"negative height", "Position", {40.5, 31.25, 301.5, -203.75}, box, {37.5, 28.125}},
      {"elevation NaN", "View", {37.5, kNaN}, {40.5, 31.25, 301.5, 203.75}, flat},
      {"azimuth -Inf", "View", {-kInf, 28.125}, {40.5, 31.25, 301.5, 203.75}, flat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read afresh for each case, so damage from one never carries into the next.
    val::MatVariables vars = val::loadMat(saved);
    // For Position three numbers are matched but four written, so the height following the match
    // is replaced too.
    replaceStored(vars, c.property,
                  std::string(c.property) == "View" ? std::vector<double>{37.5, 28.125}
                                                    : std::vector<double>{40.5, 31.25, 301.5},
                  c.written);
    const fs::path file = scratch / "damaged.fig";
    val::saveMat(file, vars);
    // Emptied here so that the one message expected below can come only from this load.
    console.clear();
    const Handle loaded = hgload(file);
    const Handles axes = findall(loaded, Query().type(Type::Axes));
    ASSERT_EQ(axes.size(), 1u);
    const Value position = get(axes[0], "Position");
    // The default box is a fraction of the window, 0.13 * 400 = 52 and 0.815 * 300 = 244.5, so
    // rounding in the last bits is tolerated.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(position.number(k), c.position[k]);
    const Value view = get(axes[0], "View");
    EXPECT_EQ(view.toVector(), c.view);
    EXPECT_EQ(get(axes[0], "Units").str(), "pixels");
    expectNear(get(axes[0], "XLim"), {512034.25, 512101.5});
    const Handles lines = findall(axes[0], Query().type(Type::Line));
    ASSERT_EQ(lines.size(), 1u);
    expectNear(get(lines[0], "XData"), {512040.125, 512090.5});
    ASSERT_EQ(console.size(), 1u);
    EXPECT_NE(console[0].find(std::string("axes ") + c.property + " out of range"),
              std::string::npos)
        << console[0];
    deleteObject(loaded);
  }
}

}  // namespace
}  // namespace calvian::hg
