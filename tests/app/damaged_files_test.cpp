#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/graphics/console.h"
#include "platform/graphics/units.h"
#include "platform/value/mat_file.h"
#include "shown_texts.h"
#include "user_program.h"

// Jobs and 3-D views damaged or written by other tools, opened through File › Open: a file that
// cannot be read is refused at once with the job in hand kept; axes that cannot be drawn open
// with their defaults and the drawing in them.
namespace calvian {
namespace {

using val::Value;
namespace fs = std::filesystem;

const std::vector<test::SurveyPoint> kSurvey = {
    {512034.25, 6183402.5, 81.25},   {512101.5, 6183390.75, 79.5},
    {512077.125, 6183455.0, 84.75},  {512049.875, 6183431.25, 82.125},
    {512093.625, 6183421.5, 80.375},
};

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The row (1-based) of the object whose Tag is `tag`, from the stored groups of a saved window.
double rowTagged(const val::MatVariables& vars, const std::string& tag) {
  const Value& props = *val::findVariable(vars, "hgprops");
  for (std::size_t g = 0; g < props.numel(); ++g) {
    if (props.field("name", g).str() != "Tag") continue;
    const std::u16string chars = props.field("data", g).utf16();
    const Value& lengths = props.field("sizes", g);
    const Value& rows = props.field("objects", g);
    std::size_t at = 0;
    for (std::size_t k = 0; k < rows.numel(); ++k) {
      const auto len = static_cast<std::size_t>(lengths.number(k));
      if (chars.substr(at, len) == val::utf8ToUtf16(tag)) return rows.number(k);
      at += len;
    }
  }
  ADD_FAILURE() << "nothing tagged " << tag;
  return 0;
}

// One more stored group of numbers: it comes after the saved one and so wins.
void addNumbers(val::MatVariables& vars, const char* property, double row,
                const std::vector<double>& numbers) {
  for (auto& [name, props] : vars) {
    if (name != "hgprops") continue;
    Value group = props.element(0);
    group.setField("name", Value(property));
    group.setField("objects", Value(row));
    group.setField("kind", Value("num"));
    group.setField("data", Value::row(numbers));
    group.setField("sizes", Value::column({1, double(numbers.size())}));
    props.appendElement(group);
  }
}

// One more stored group of one text.
void addText(val::MatVariables& vars, const char* property, double row, const std::string& text) {
  for (auto& [name, props] : vars) {
    if (name != "hgprops") continue;
    Value group = props.element(0);
    group.setField("name", Value(property));
    group.setField("objects", Value(row));
    group.setField("kind", Value("text"));
    group.setField("data", Value(text));
    group.setField("sizes", Value(double(text.size())));
    props.appendElement(group);
  }
}

// The row (1-based) of the last object of a type ("line", "text" …) of a saved window.
double lastRowOfType(const val::MatVariables& vars, const std::string& type) {
  const std::vector<std::string> types = val::findVariable(vars, "hgtypes")->cellTexts();
  const Value& tree = *val::findVariable(vars, "hgtree");
  double found = 0;
  for (std::size_t i = 0; i < tree.rows(); ++i)
    if (types.at(static_cast<std::size_t>(tree.number(i, 0))) == type) found = double(i + 1);
  EXPECT_GT(found, 0) << "no " << type;
  return found;
}

class DamagedFiles : public test::UserProgramTest {
 protected:
  fs::path saveMine() {
    importPoints(kSurvey);
    const fs::path mine = home / "mine.tmt";
    saveJobAs(mine.string());
    return mine;
  }
  // Opens a file through File › Open, answering the error dialog; the texts it showed.
  std::string openRefused(const fs::path& path) {
    std::string shown;
    dialogs.chooseFile(path.string());
    user.in(hg::kRoot)
        .menu("abrir")
        .then("read", [&] { shown = test::shownTexts(); })
        .press("OKButton")
        .run();
    EXPECT_EQ(user.pending(), 0u);
    return shown;
  }
};

TEST_F(DamagedFiles, ATextDeclaringMillionsOfEmptyRowsIsRefusedAtOnceAndTheJobKept) {
  const fs::path mine = saveMine();
  // The name of the first stored property becomes a text of 67 108 864 rows and no columns:
  // saved as 4093 x 0, then its dimension patched in the bytes.
  val::MatVariables vars = val::loadMat(mine);
  for (auto& [name, props] : vars)
    if (name == "hgprops") props.setField("name", Value::chars({4093, 0}, u""), 0);
  const fs::path staged = home / "staged.mat";
  val::saveMat(staged, vars);
  std::string bytes = bytesOf(staged);
  const std::string dims("\x05\0\0\0\x08\0\0\0\xFD\x0F\0\0\0\0\0\0", 16);
  const std::size_t at = bytes.find(dims);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(bytes.find(dims, at + 1), std::string::npos);
  bytes.replace(at + 8, 4, std::string("\0\0\0\x04", 4));  // 67 108 864 rows

  const hg::Handle axes = ax();
  const std::size_t objects = hg::allChildren(axes).size();
  const struct {
    const char* name;
    const char* message;
  } files[] = {
      {"damaged.tmt", "is not a Calvian job"},
      {"damaged.fig", "is not a Calvian 3-D view"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    console.clear();
    const fs::path damaged = home.write(f.name, bytes);
    const std::string shown = openRefused(damaged);
    EXPECT_NE(shown.find(f.message), std::string::npos) << shown;
    EXPECT_TRUE(consoleHas("is corrupt (an empty array declares 67108864 rows or columns)"));
    EXPECT_EQ(ax(), axes);
    EXPECT_EQ(hg::allChildren(axes).size(), objects);
    EXPECT_EQ(programState().nombreTrabajo, mine.string());
  }
}

TEST_F(DamagedFiles, AxesOutOfRangeOpenWithTheirDefaultsAndTheDrawingInThem) {
  const fs::path mine = saveMine();
  val::MatVariables vars = val::loadMat(mine);
  const double row = rowTagged(vars, "QUELVARAXES");
  addNumbers(vars, "Position", row, {0.05, 7.2e16, 2.8e14, 0.5});
  addNumbers(vars, "View", row, {37.5, std::numeric_limits<double>::quiet_NaN()});
  const fs::path far = home / "far.tmt";
  val::saveMat(far, vars);

  newJob();
  openJob(far.string());
  EXPECT_EQ(programState().nombreTrabajo, far.string());
  EXPECT_TRUE(consoleHas("an axes Position out of range was reset to its default"));
  EXPECT_TRUE(consoleHas("an axes View out of range was reset to its default"));
  EXPECT_EQ(hg::get(ax(), "View").toVector(), (std::vector<double>{0, 90}));
  // The drawing axes lie inside the window and hold the survey.
  const hg::PixelRect box = hg::pixelPosition(ax()), window = hg::pixelPosition(fig());
  EXPECT_GE(box.x, 0);
  EXPECT_GE(box.y, 0);
  EXPECT_LE(box.x + box.w, window.w);
  EXPECT_LE(box.y + box.h, window.h);
  std::size_t points = 0;
  for (hg::Handle h : hg::allChildren(ax()))
    if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == 1) ++points;
  EXPECT_EQ(points, kSurvey.size());
}

// A marker, a line width or a font size far beyond what the dialogs offer (a point of
// 100 000 points made every paint take minutes) opens at its default, with a console line; the
// plan is then drawn.
TEST_F(DamagedFiles, StyleSizesBeyondTheDialogsOpenAtTheirDefaults) {
  const fs::path mine = saveMine();
  val::MatVariables vars = val::loadMat(mine);
  const double point = lastRowOfType(vars, "line");
  const double axes = rowTagged(vars, "QUELVARAXES");
  addNumbers(vars, "MarkerSize", point, {100000});
  addNumbers(vars, "LineWidth", point, {5000});
  addNumbers(vars, "FontSize", axes, {2e6});
  const fs::path big = home / "big.tmt";
  val::saveMat(big, vars);

  newJob();
  openJob(big.string());
  EXPECT_EQ(programState().nombreTrabajo, big.string());
  EXPECT_TRUE(consoleHas("a line MarkerSize of 100000 beyond what the dialogs offer was reset"));
  EXPECT_TRUE(consoleHas("a line LineWidth of 5000 beyond what the dialogs offer was reset"));
  EXPECT_TRUE(consoleHas("an axes FontSize of 2000000 beyond what the dialogs offer was reset"));
  for (hg::Handle h : hg::allChildren(ax())) {
    if (hg::typeOf(h) != hg::Type::Line) continue;
    EXPECT_LE(hg::get(h, "MarkerSize").number(0), 500);
    EXPECT_LE(hg::get(h, "LineWidth").number(0), 100);
  }
  EXPECT_EQ(hg::get(ax(), "FontSize").number(0), 10);
}

// Every value the loader reads is checked as it is read, those kept in an object's own members
// (visibility, selection, handle visibility, tag), its callbacks and the objects it names as
// much as the rest: a damaged one refuses the job with the error dialog, the job in hand kept,
// never read as something the file does not say (a Position group renamed Visible once opened
// with every text and the plan's axes hidden).
TEST_F(DamagedFiles, EveryDamagedValueRefusesTheJobAndKeepsTheJobInHand) {
  const fs::path mine = saveMine();
  const val::MatVariables saved = val::loadMat(mine);
  const double axes = rowTagged(saved, "QUELVARAXES"), point = lastRowOfType(saved, "line");
  const double figure = lastRowOfType(saved, "figure");
  const struct {
    const char* name;
    std::function<void(val::MatVariables&)> damage;
  } rows[] = {
      {"Visible as the axes' Position",
       [&](auto& v) {
         addNumbers(v, "Visible", axes, {0.07, 0.1, 0.88, 0.82});
       }},
      {"Visible of a point as a stray word", [&](auto& v) { addText(v, "Visible", point, "yes"); }},
      {"Selected as a number", [&](auto& v) { addNumbers(v, "Selected", point, {1}); }},
      {"Selected as a stray word", [&](auto& v) { addText(v, "Selected", axes, "onn"); }},
      {"HandleVisibility as a number",
       [&](auto& v) { addNumbers(v, "HandleVisibility", axes, {0}); }},
      {"HandleVisibility as a stray word",
       [&](auto& v) { addText(v, "HandleVisibility", point, "hidden"); }},
      {"Tag as numbers",
       [&](auto& v) {
         addNumbers(v, "Tag", point, {81, 85});
       }},
      {"a callback as numbers", [&](auto& v) { addNumbers(v, "ButtonDownFcn", point, {3}); }},
      {"an object named beyond the file",
       [&](auto& v) { addNumbers(v, "handle:CurrentAxes", figure, {1e6}); }},
      {"an object named by a property of no object",
       [&](auto& v) { addNumbers(v, "handle:Color", axes, {axes}); }},
  };
  const hg::Handle inHand = ax();
  const std::size_t objects = hg::allChildren(inHand).size();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    val::MatVariables vars = val::loadMat(mine);
    row.damage(vars);
    const fs::path damaged = home / "damaged.tmt";
    val::saveMat(damaged, vars);
    console.clear();
    const std::string shown = openRefused(damaged);
    EXPECT_NE(shown.find("is not a Calvian job"), std::string::npos) << shown;
    EXPECT_TRUE(consoleHas("Bad value for")) << row.name;
    EXPECT_EQ(ax(), inHand);
    EXPECT_EQ(hg::allChildren(inHand).size(), objects);
    EXPECT_EQ(programState().nombreTrabajo, mine.string());
  }
  // The same words in another case, as a user's set() takes them, still open.
  val::MatVariables vars = val::loadMat(mine);
  addText(vars, "Visible", point, "OFF");
  addText(vars, "HandleVisibility", axes, "On");
  const fs::path spelled = home / "spelled.tmt";
  val::saveMat(spelled, vars);
  newJob();
  openJob(spelled.string());
  EXPECT_EQ(programState().nombreTrabajo, spelled.string());
}

// A window whose paint fails (out of memory, say) is told in the status line, not only on the
// console.
TEST_F(DamagedFiles, APaintThatFailsIsToldInTheStatusLine) {
  hg::paintFault("std::bad_alloc");
  EXPECT_EQ(status(), "The window cannot be drawn: std::bad_alloc");
}

}  // namespace
}  // namespace calvian
