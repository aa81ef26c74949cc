// Contour labels in the drawing: cut into the lines (automatic and by clicks), '+' labels, the
// labelling entry's dispatch, and the undo group of each cut.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "contours/clabel_morvela.h"
#include "contours/contour_pieces.h"
#include "contours/inline_labels.h"
#include "contours/label_random.h"
#include "contours/plus_labels.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/units.h"
#include "platform/value/error.h"
#include "selection_fixture.h"

namespace calvian::contours {
namespace {

using val::Value;

// One contour as a test writes it. x and y need the same length, since contours() counts by x and
// indexes y with it; a NaN pair inside stands for a break.
struct Piece {
  double level;
  std::vector<double> x, y;  // relative to X0, Y0
};

// Each test builds a contour matrix together with its lines, runs the labelling entry on both,
// then reads the cuts back from the lines' own data. A cut shows as a NaN in XData.
class ContourLabelsTest : public test::SelectionTest {
 protected:
  // The contour layer is set once the program has started, since the start reads the defaults.
  void SetUp() override {
    test::SelectionTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so without this check
    // the defaults would be written on a program that did not start.
    if (HasFatalFailure()) return;
    prefs().setField("layerCNivel", Value(3.0));
    // The fixed seed makes the random start along a line repeat from run to run. Tests that depend
    // on the start seed again themselves.
    seedLabelRandom(11);
  }

  // A contour matrix and one line per piece, with the level as height, on layer 3.
  Value contours(const std::vector<Piece>& pieces, hg::Handles& lines) {
    // Filled column by column: a header column of level and point count, then one column per
    // point. A piece of level 100 with four points takes five columns, hence ten numbers.
    std::vector<double> cols;
    for (const Piece& p : pieces) {
      cols.insert(cols.end(), {p.level, static_cast<double>(p.x.size())});
      std::vector<double> x, y;
      for (std::size_t i = 0; i < p.x.size(); ++i) {
        x.push_back(X0 + p.x[i]);
        y.push_back(Y0 + p.y[i]);
        cols.insert(cols.end(), {x.back(), y.back()});
      }
      // Lines are appended in the order of the pieces, so lines[k] belongs to the k-th block of
      // the matrix. Tests rely on this when they pick a line by index.
      lines.push_back(hg::create(hg::Type::Line, ax(),
                                 {{"XData", Value::row(x)},
                                  {"YData", Value::row(y)},
                                  {"ZData", Value::row(std::vector<double>(x.size(), p.level))},
                                  {"Color", Value::row({0, 0, 0.5})},
                                  {"UserData", Value(3.0)}}));
    }
    return Value::matrix(2, cols.size() / 2, cols);
  }

  hg::Handles texts() const {
    return hg::findobj(ax(), hg::Query().type(hg::Type::Text).where("UserData", Value(3.0)));
  }

  // Points per data unit along x and y, as the axes are on screen.
  std::array<double, 2> aspect() const {
    // The plot box is in pixels; dividing by pixels per point and then by the span of the axis
    // gives the scale. The two results can differ, so an angle in data units is not the angle on
    // the page.
    const hg::PixelRect box = hg::AxesView(ax()).plotBox();
    const auto v = view();
    const double k = hg::pixelsPer(hg::Unit::Points);
    return {box.w / k / (v[1] - v[0]), box.h / k / (v[3] - v[2])};
  }

  // Indices of the cuts inside a line. The last element is left out because a line that went
  // through labelling ends in a NaN that is no cut. Writing i + 1 < size also keeps an empty line
  // from wrapping below zero.
  static std::vector<std::size_t> nanAt(hg::Handle line) {
    std::vector<std::size_t> at;
    const auto x = hg::xdataOf(line);
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
      if (std::isnan(x[i])) at.push_back(i);
    return at;
  }

  // Options in `more` go between the handles and the UserData pair, which puts the labels on layer
  // 3. Passing "manual" here makes the call consume queued clicks instead of placing labels by
  // spacing.
  static hg::Handles automatic(const Value& cs, const hg::Handles& lines,
                               std::vector<Value> more = {}) {
    std::vector<Value> args = {cs, hg::handlesValue(lines)};
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), {Value("UserData"), Value(3.0)});
    return clabelMorvela(args);
  }
};

TEST_F(ContourLabelsTest, AutomaticLabelFillsAGapOfItsWidthCentredOnTheText) {
  hg::Handles lines;
  // The points are unevenly spaced, so the cut ends fall between vertices. The spacing of 1e5
  // points is far longer than the line, which leaves room for one label. The option name is
  // shortened here and spelled otherwise in later tests.
  const Value cs = contours({{100, {5, 13.7, 22.1, 35}, {10, 10, 10, 10}}}, lines);
  const hg::Handles made = automatic(cs, lines, {Value("label"), Value(1e5)});
  ASSERT_EQ(made.size(), 1u);
  const auto gaps = nanAt(lines[0]);
  ASSERT_EQ(gaps.size(), 1u);
  const auto x = hg::xdataOf(lines[0]), y = hg::ydataOf(lines[0]);
  const std::size_t i = gaps[0];
  EXPECT_TRUE(std::isnan(x.back()));
  // The neighbours of the NaN are the two cut ends, so their distance is the width of the gap and
  // their mean is where the text must be centred.
  const double left = x[i - 1], right = x[i + 1];
  const hg::Handle t = made[0];
  EXPECT_EQ(hg::get(t, "String").str(), "100");
  EXPECT_EQ(hg::get(t, "Rotation").number(0), 0);
  EXPECT_EQ(hg::get(t, "Color"), Value::row({0, 0, 0.5}));
  EXPECT_EQ(hg::get(t, "UserData").number(0), 3);
  const Value at = hg::get(t, "Position");
  EXPECT_NEAR(at.number(0), (left + right) / 2, 1e-9);
  EXPECT_NEAR(at.number(1), Y0 + 10, 1e-9);
  EXPECT_EQ(at.number(2), 100);  // labels of lines with heights sit at the level
  // The break is made in x alone; y keeps an ordinary number at that index.
  EXPECT_EQ(y[i], Y0 + 10);
  // The extent has to be in data units before it can be compared with the gap, which is measured
  // on the x axis.
  hg::set(t, "Units", Value("data"));
  EXPECT_NEAR(right - left, hg::extentOf(t)[2], 1e-6);
  // The cut line keeps a height at every point, the break included.
  const auto z = hg::zdataOf(lines[0]);
  ASSERT_EQ(z.size(), x.size());
  for (double v : z) EXPECT_EQ(v, 100);
}

TEST_F(ContourLabelsTest, LabelsTurnAlongTheLineAndNeverReadUpsideDown) {
  // Read once, before the directions change: reversing an axis alters the sign of a step on the
  // page, not its length, and the signs are applied separately below.
  const auto asp = aspect();
  for (const char* xdir : {"normal", "reverse"})
    for (const char* ydir : {"normal", "reverse"})
      for (double degrees : {0.0, 30.0, 60.0, 90.0, 120.0, 179.0, 180.0, -45.0, -135.0, -90.0}) {
        hg::set(ax(), {{"XDir", Value(xdir)}, {"YDir", Value(ydir)}});
        const double a = degrees * std::numbers::pi / 180;
        const double dx = 12 * std::cos(a), dy = 12 * std::sin(a);
        hg::Handles lines;
        // Three points on a straight line through (20, 15), reaching 12 units each way, so the
        // direction is the same wherever the label lands.
        const Value cs = contours({{7.25, {20 - dx, 20, 20 + dx}, {15 - dy, 15, 15 + dy}}}, lines);
        const hg::Handles made = automatic(cs, lines, {Value("LABEL"), Value(1e5)});
        ASSERT_EQ(made.size(), 1u) << degrees;
        const double rot = hg::get(made[0], "Rotation").number(0);
        const double sx = std::string(xdir) == "reverse" ? -1 : 1;
        const double sy = std::string(ydir) == "reverse" ? -1 : 1;
        // The direction of the line as seen on the page: each data step is scaled to points and
        // negated if its axis is reversed.
        const double page = std::atan2(dy * sy * asp[1], dx * sx * asp[0]) * 180 / std::numbers::pi;
        EXPECT_LE(std::fabs(rot), 90) << xdir << ydir << degrees;
        // A line has no head or tail, so the two angles may differ by half turns. With equal
        // scales a 120 degree line takes a text at -60: the difference of -180 leaves remainder 0,
        // and -60 stays within 90.
        EXPECT_NEAR(std::remainder(rot - page, 180), 0, 1e-9) << xdir << ydir << degrees;
        hg::deleteObjects(made);
        hg::deleteObjects(lines);
      }
}

TEST_F(ContourLabelsTest, ShortPiecesAndOtherLevelsAreResetAndTheStartIsRandom) {
  hg::Handles lines;
  // Level 100 comes twice, once about 0.6 units long and once 32, so being asked for and being
  // long enough are tested apart.
  const Value cs = contours({{100, {5, 5.3, 5.6}, {3, 3.1, 3.2}},
                             {150, {4, 36}, {8, 9}},
                             {200, {4, 20, 36}, {12, 12.5, 13}},
                             {100, {4, 36}, {20, 21}}},
                            lines);
  // The first piece is shorter than one and a half labels; 150 is not asked for.
  hg::set(lines[1], "XData", Value::row({X0 + 4, NAN, X0 + 36}));
  // The second line gets a break by hand, as if labelled before. It must vanish although level 150
  // receives no label in this call.
  hg::set(lines[1], "YData", Value::row({Y0 + 8, Y0 + 8.5, Y0 + 9}));
  hg::set(lines[1], "ZData", Value::row({150, 150, 150}));
  const hg::Handles made = automatic(cs, lines, {Value::row({100, 200})});
  std::set<std::string> strings;
  for (hg::Handle t : made) strings.insert(hg::get(t, "String").str());
  EXPECT_EQ(strings, (std::set<std::string>{"100", "200"}));
  for (std::size_t k : {0u, 1u}) {
    // A line without a label is put back to the points of its piece plus a closing NaN. The second
    // line thus goes from 4, NaN, 36 to 4, 36, NaN: the same count, but no inner break.
    const auto pieces = contourPieces(cs);
    std::vector<double> x = pieces[k].x;
    x.push_back(NAN);
    const auto now = hg::xdataOf(lines[k]);
    ASSERT_EQ(now.size(), x.size()) << k;
    // The closing NaN is left out of this comparison because NaN is not equal to itself; it is
    // checked on its own afterwards.
    for (std::size_t i = 0; i + 1 < x.size(); ++i) EXPECT_EQ(now[i], x[i]);
    EXPECT_TRUE(std::isnan(now.back()));
    EXPECT_EQ(hg::zdataOf(lines[k]).size(), x.size());
  }
  EXPECT_FALSE(nanAt(lines[2]).empty());
  EXPECT_FALSE(nanAt(lines[3]).empty());

  // A gap that would span a break in the piece is not cut.
  hg::Handles broken;
  const Value withBreak = contours({{400, {4, 19.9, NAN, 20.1, 36}, {27, 27, 27, 27, 27}}}, broken);
  std::size_t placed = 0;
  // Every seed shifts the labels along the line, which tries more positions around the break
  // between 19.9 and 20.1 than a single run would.
  for (std::uint64_t seed : {1, 2, 3, 4, 5}) {
    seedLabelRandom(seed);
    for (hg::Handle t : automatic(withBreak, broken, {Value("lab"), Value(20.0)})) {
      const double x = hg::get(t, "Position").number(0) - X0;
      EXPECT_TRUE(x < 19.9 || x > 20.1) << x;
      ++placed;
    }
  }
  // Without this count the position check above would also pass if no label had been placed at
  // all.
  EXPECT_GT(placed, 5u);

  // Another seed, another start along the same line.
  auto firstLabelX = [&](std::uint64_t seed) {
    // Seeds, labels a fresh line and deletes everything again, so that successive calls differ in
    // the seed alone. With no label it returns NaN, which makes the equality check below fail too.
    seedLabelRandom(seed);
    hg::Handles again;
    const Value one = contours({{300, {2, 38}, {25, 25}}}, again);
    const hg::Handles t = automatic(one, again);
    EXPECT_FALSE(t.empty());
    const double x = t.empty() ? NAN : hg::get(t[0], "Position").number(0);
    hg::deleteObjects(t);
    hg::deleteObjects(again);
    return x;
  };
  EXPECT_EQ(firstLabelX(5), firstLabelX(5));
  EXPECT_NE(firstLabelX(5), firstLabelX(6));
}

TEST_F(ContourLabelsTest, OneUndoRemovesThePieceLabelsAndRestoresItsLine) {
  hg::Handles lines;
  const Value cs = contours({{40, {3, 37}, {5, 6}}, {50, {3, 20, 37}, {15, 15.5, 16}}}, lines);
  // Kept as a separate copy, because labelling replaces the data of the line it is compared with
  // later.
  const std::vector<double> before(hg::xdataOf(lines[1]).begin(), hg::xdataOf(lines[1]).end());
  const std::size_t entries = undoCount();
  const hg::Handles made = automatic(cs, lines, {Value("lab"), Value(72.0)});
  ASSERT_GE(made.size(), 4u);  // a 34-unit line at 72 points a label holds several
  hg::Handles second;
  for (hg::Handle t : made)
    if (hg::get(t, "String").str() == "50") second.push_back(t);
  ASSERT_FALSE(second.empty());
  // One entry per label and one more for each of the two pieces: five labels would add seven
  // entries.
  EXPECT_EQ(undoCount(), entries + made.size() + 2);
  EXPECT_EQ(hg::tagOf(programState().BTNUndo), "UNDOAcotar");
  const std::vector<double> cut(hg::xdataOf(lines[1]).begin(), hg::xdataOf(lines[1]).end());

  user.in(hg::kRoot).menu("deshacer").run();  // Edit › Undo
  // Undo hides the labels and leaves their handles valid, which lets Redo show the same objects
  // again.
  for (hg::Handle t : second) EXPECT_EQ(hg::get(t, "Visible").str(), "off");
  const auto restored = hg::xdataOf(lines[1]);
  ASSERT_EQ(restored.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(restored[i], before[i]);
  // The labels of level 40 belong to the earlier piece, so a single undo must not touch them.
  for (hg::Handle t : made)
    if (hg::get(t, "String").str() == "40") {
      EXPECT_EQ(hg::get(t, "Visible").str(), "on");
    }

  user.in(hg::kRoot).menu("rehacer").run();  // Edit › Redo
  for (hg::Handle t : second) {
    EXPECT_EQ(hg::get(t, "Visible").str(), "on");
    EXPECT_EQ(hg::get(t, "UserData").number(0), 3);
  }
  const auto again = hg::xdataOf(lines[1]);
  ASSERT_EQ(again.size(), cut.size());
  // The cut data holds NaN at its breaks, so a pair of NaNs has to count as equal here.
  for (std::size_t i = 0; i < cut.size(); ++i)
    EXPECT_TRUE(again[i] == cut[i] || (std::isnan(again[i]) && std::isnan(cut[i])));
}

TEST_F(ContourLabelsTest, LabelsInOtherAxesRecordNoUndo) {
  const hg::Handle window = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  const hg::Handle other = hg::create(
      hg::Type::Axes, window, {{"XLim", Value::row({0, 10})}, {"YLim", Value::row({0, 10})}});
  const hg::Handle line = hg::create(hg::Type::Line, other,
                                     {{"XData", Value::row({1, 9})},
                                      {"YData", Value::row({5, 5})},
                                      {"ZData", Value::row({12, 12})}});
  const std::size_t entries = undoCount();
  // Read by columns, the matrix is level 12 with two points, (1, 5) and (9, 5), matching the line
  // above. The labels go to the axes of that line, not to the drawing, and the undo count stays as
  // it was.
  const hg::Handles made =
      clabelMorvela(Value::matrix(2, 3, {12, 2, 1, 5, 9, 5}), hg::Handles{line});
  ASSERT_FALSE(made.empty());
  for (hg::Handle t : made) EXPECT_EQ(hg::parentOf(t), other);
  EXPECT_EQ(undoCount(), entries);
  hg::deleteObject(window);
}

TEST_F(ContourLabelsTest, ManualLabelsFollowTheClicksUntilTheUserStops) {
  hg::Handles lines;
  const Value cs = contours({{60, {4, 10, 16, 22, 28, 34}, {10, 10.5, 11, 11.5, 12, 12.5}}}, lines);
  const auto labelX = [&](hg::Handle t) { return hg::get(t, "Position").number(0) - X0; };
  // A click at the midpoint between the third and fourth points labels the third; a click near
  // the first point moves the label inward so its gap fits; a right press ends.
  user.click("QUELVARAXES", X0 + 19, Y0 + 11.25).click("QUELVARAXES", X0 + 4.2, Y0 + 10);
  // The clicks are queued before the call, which then takes them one by one; an empty queue
  // afterwards shows that the ending press was consumed as well.
  user.click("QUELVARAXES", X0 + 30, Y0 + 20, hg::MouseButton::Right);
  const hg::Handles made = automatic(cs, lines, {Value("manual")});
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(user.pending(), 0u);
  hg::set(made[0], "Units", Value("data"));
  const double half = hg::extentOf(made[0])[2] / 2;
  hg::set(made[0], "Units", Value("data"));
  EXPECT_NEAR(labelX(made[0]), 16, 0.05);
  // The left edge of the text must not pass the first point at 4, and its centre must stay left of
  // the first label's gap, which begins half a width before 16.
  EXPECT_GT(labelX(made[1]) - half, 4 - 1e-6);
  EXPECT_LT(labelX(made[1]), 16 - half);
  // The second label kept the first one's gap: two breaks.
  EXPECT_EQ(nanAt(lines[0]).size(), 2u);

  // A click nearest a piece of one point places nothing and the loop goes on; Enter ends it.
  hg::Handles lone;
  const Value single = contours({{61, {30}, {25}}, {62, {4, 36}, {2, 3}}}, lone);
  user.click("QUELVARAXES", X0 + 30.2, Y0 + 24.8).click("QUELVARAXES", X0 + 20, Y0 + 2.5);
  user.key("\r", "return");
  EXPECT_EQ(automatic(single, lone, {Value("manual")}).size(), 1u);
  EXPECT_EQ(user.pending(), 0u);

  // Enter and a click outside the axes end as well.
  user.key("\r", "return");
  EXPECT_TRUE(automatic(cs, lines, {Value("manual")}).empty());
  user.click("QUELVARAXES", X0 + 41, Y0 + 10);
  EXPECT_TRUE(automatic(cs, lines, {Value("manual")}).empty());
}

TEST_F(ContourLabelsTest, PlusLabelDigitsFollowTheSpacingOfTheLevels) {
  struct Case {
    std::vector<double> levels;
    std::vector<std::string> texts;
  };
  // The spacing decides the digits, not the level alone: 100.25 and 100.5 both read "100", while a
  // step of 0.001 keeps three decimals even beside 1000. A level of 1e-18 beside 50 and 100 reads
  // "0".
  const Case cases[] = {
      {{0.001, 0.002}, {"0.001", "0.002"}},
      {{100.25, 100.5}, {"100", "100"}},
      {{1000, 1000.001}, {"1000", "1000.001"}},
      {{1e-18, 50, 100}, {"0", "50", "100"}},
  };
  for (const Case& c : cases) {
    const double delta = plusLabelDelta(c.levels);
    double range = 0;
    for (double l : c.levels) range = std::max(range, std::fabs(l));
    for (std::size_t i = 0; i < c.levels.size(); ++i)
      EXPECT_EQ(plusLabelText(c.levels[i], range, delta), c.texts[i]) << c.levels[i];
  }
  EXPECT_EQ(plusLabelText(1000.001, 1000.001, plusLabelDelta({1000, 1000.001})).size(), 8u);
}

TEST_F(ContourLabelsTest, PlusLabelsByRightClicksSitOnTheNearestCandidate) {
  // No line handles are passed in this test, so the labels go to the current axes, which must be
  // set first.
  hg::makeCurrentAxes(ax());
  const Value cs = Value::matrix(2, 4, {25, 3, X0 + 5, Y0 + 5, X0 + 15, Y0 + 5, X0 + 25, Y0 + 9});
  // A right press places a '+' label here, whereas it ends the inline loop. The click at 9 is
  // nearest to 10, the middle of the segment from 5 to 15; the left click after it is nearest to
  // the vertex at 25.
  user.click("QUELVARAXES", X0 + 9, Y0 + 5.2, hg::MouseButton::Right);
  user.click("QUELVARAXES", X0 + 24, Y0 + 8.5);
  user.key("\r", "return");
  const hg::Handles h = clabelMorvela({cs, Value("manual"), Value("Color"), Value("r")});
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(hg::get(h[0], "Marker").str(), "+");
  EXPECT_EQ(hg::get(h[0], "XData").number(0), X0 + 10);  // the midpoint, not the click
  EXPECT_EQ(hg::get(h[1], "String").str(), "25");
  EXPECT_EQ(hg::get(h[1], "Color"), Value::row({1, 0, 0}));
  EXPECT_EQ(hg::get(h[2], "XData").number(0), X0 + 25);
  // Two placements made four objects, yet the undo count is one.
  EXPECT_EQ(undoCount(), 1u);
}

TEST_F(ContourLabelsTest, EntryDispatchAsATable) {
  hg::Handles lines;
  const Value cs = contours({{70, {4, 36}, {15, 16}}}, lines);
  // Created and deleted at once to obtain a handle number that no longer names an object.
  const hg::Handle dead = hg::create(hg::Type::Line, ax(), {});
  hg::deleteObject(dead);
  hg::makeCurrentAxes(ax());
  // Inline labels give texts only, '+' labels a marker and a text per piece.
  struct Case {
    std::vector<Value> args;
    std::size_t made;
    bool cut;
  };
  const std::vector<Case> cases = {
      {{cs}, 2, false},
      {{cs, hg::handlesValue(lines), Value("labelSpacing"), Value(1e5)}, 1, true},
      {{cs, Value(dead)}, 0, false},  // a dead handle is a level list of no level here
      {{cs, Value::row({70})}, 2, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const hg::Handles made = clabelMorvela(cases[i].args);
    EXPECT_EQ(made.size(), cases[i].made) << i;
    EXPECT_EQ(!nanAt(lines[0]).empty(), cases[i].cut) << i;
    // The cases share one line, so the labels are deleted and the two original points restored
    // before the next case looks for a cut.
    hg::deleteObjects(made);
    hg::set(lines[0], "XData", Value::row({X0 + 4, X0 + 36}));
    hg::set(lines[0], "YData", Value::row({Y0 + 15, Y0 + 16}));
  }
  // An N x 2 matrix is read as its transpose; 3 x 3 is refused; no argument at all too.
  const Value tall = Value::matrix(3, 2, {70, X0 + 4, X0 + 36, 2, Y0 + 15, Y0 + 16});
  EXPECT_EQ(clabelMorvela({tall}).size(), 2u);
  EXPECT_THROW(clabelMorvela({Value::zeros(3, 3)}), Error);
  EXPECT_THROW(clabelMorvela({}), Error);
  // An empty level list is an error, unlike a list that matches no level, which returns no labels.
  EXPECT_THROW(clabelMorvela({cs, Value::zeros(0, 0)}), Error);
  // A window whose contour plot drew no line asks for no label, and gets none.
  EXPECT_TRUE(clabelMorvela(Value::zeros(2, 0), hg::Handles{}).empty());
}

TEST_F(ContourLabelsTest, ViewAfterLabellingFollowsHeightsUnlessHeld) {
  const hg::Handle window = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  for (bool heights : {false, true})
    for (bool held : {false, true}) {
      const hg::Handle axes = hg::create(hg::Type::Axes, window, {});
      // This view equals neither default, so both a reset and an untouched view can be told apart.
      hg::set(axes, "View", Value::row({10, 20}));
      if (held) hg::set(axes, "NextPlot", Value("add"));
      hg::PropList props = {{"XData", Value::row({1, 2})}, {"YData", Value::row({1, 1})}};
      if (heights) props.emplace_back("ZData", Value::row({3, 3}));
      hg::create(hg::Type::Line, axes, props);
      EXPECT_EQ(IsThreeD(axes), heights);
      hg::makeCurrentAxes(axes);
      clabelMorvela({Value::matrix(2, 2, {3, 1, 1.5, 1})});
      // Hold wins over heights: with NextPlot at "add" the view stays. Otherwise a line with ZData
      // gives the 3-D default and one without gives the view from above.
      const Value expected = held      ? Value::row({10, 20})
                             : heights ? Value::row({-37.5, 30})
                                       : Value::row({0, 90});
      EXPECT_EQ(hg::get(axes, "View"), expected) << heights << held;
      hg::deleteObject(axes);
    }
  hg::deleteObject(window);
}

}  // namespace
}  // namespace calvian::contours
