#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "app/process_signals.h"
#include "job_user.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/value/mat_file.h"

// Job files that are damaged or made to harm: each is refused before the current job changes,
// and callback texts that the program does not set itself never arrive with a job.
namespace calvian {
namespace {

using test::shownTexts;
using val::Value;
namespace fs = std::filesystem;

Value* variable(val::MatVariables& vars, const std::string& name) {
  for (auto& [n, v] : vars)
    if (n == name) return &v;
  ADD_FAILURE() << "no variable " << name;
  return nullptr;
}

// The hgtree variable as its rows: type number, parent row, label role.
std::vector<std::array<double, 3>> treeRows(const Value& tree) {
  std::vector<std::array<double, 3>> rows(tree.rows());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 3; ++c) rows[r][c] = tree.number(r, c);
  return rows;
}

Value treeValue(const std::vector<std::array<double, 3>>& rows) {
  std::vector<double> columnMajor(rows.size() * 3);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 3; ++c) columnMajor[c * rows.size() + r] = rows[r][c];
  return Value::matrix(rows.size(), 3, std::move(columnMajor));
}

// The row (1-based) of the first object of a type in the tree.
double rowOfType(const val::MatVariables& vars, const std::string& type) {
  const Value& types = *val::findVariable(vars, "hgtypes");
  const std::vector<std::string> names = types.cellTexts();
  const auto code = std::find(names.begin(), names.end(), type) - names.begin();
  const auto rows = treeRows(*val::findVariable(vars, "hgtree"));
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (rows[r][0] == double(code)) return double(r + 1);
  ADD_FAILURE() << "no " << type << " in the file";
  return 0;
}

class JobFileFaults : public test::JobUserTest {
 protected:
  // A copy of a saved job with its variables changed.
  std::string mutated(const std::string& from, const std::string& name,
                      const std::function<void(val::MatVariables&)>& change) {
    val::MatVariables vars = val::loadMat(from);
    change(vars);
    const fs::path path = home / name;
    val::saveMat(path, vars);
    return path.string();
  }

  // File › Open of a file, No to the save question of a changed job; returns the texts of the
  // error shown.
  std::string openRefused(const std::string& path, bool changed) {
    std::string shown;
    dialogs.chooseFile(path);
    user.in(hg::kRoot).menu("abrir");
    if (changed) user.press("Btn2");
    user.then("read", [&] { shown = shownTexts(); }).press("OKButton").run();
    EXPECT_EQ(user.pending(), 0u) << path;
    return shown;
  }
};

TEST_F(JobFileFaults, AHarmfulFileIsRefusedAndTheJobStaysExactlyAsItWas) {
  ProgramState& s = programState();
  const double X = 512034.25, Y = 6183402.5;
  importPoints(
      {{X + 0.6, Y + 1.3, 96.25}, {X + 67.25, Y - 11.75, 98.1}, {X + 42.875, Y + 52.5, 97.4}});
  const std::string good = saveAs("good.tmt");

  // Files the program never writes, yet a save can be made to hold: non-texts as layers, a text
  // as the variogram (made here by changing the records a save reads).
  hg::setappdata(fig(), "layers", Value::cellRow({Value(3.0), Value("Roads")}));
  const std::string badLayers = saveAs("layers.tmt");
  hg::setappdata(fig(), "layers", Value::cellRow({Value("Layer 1")}));
  s.variograma = Value("spherical");
  const std::string badVariogram = saveAs("variogram.tmt");
  s.variograma = Value();

  const auto parentOfAxes = [&](double parent) {
    return [parent](val::MatVariables& vars) {
      const double axesRow = rowOfType(vars, "axes");
      auto rows = treeRows(*variable(vars, "hgtree"));
      rows[std::size_t(axesRow) - 1][1] = parent;
      *variable(vars, "hgtree") = treeValue(rows);
    };
  };
  const std::vector<std::pair<std::string, std::string>> files = {
      {"parent row 0.5", mutated(good, "half.tmt", parentOfAxes(0.5))},
      {"parent row 6.4e-314", mutated(good, "tiny.tmt", parentOfAxes(6.4e-314))},
      {"parent row 1.5", mutated(good, "between.tmt", parentOfAxes(1.5))},
      {"10 000 nested menus",
       mutated(good, "nested.tmt",
               [](val::MatVariables& vars) {
                 // Under the window: a job file holds no menus.
                 const std::vector<std::string> names = variable(vars, "hgtypes")->cellTexts();
                 const double code =
                     double(std::find(names.begin(), names.end(), "uimenu") - names.begin());
                 auto rows = treeRows(*variable(vars, "hgtree"));
                 double parent = 1;
                 for (int k = 0; k < 10000; ++k) {
                   rows.push_back({code, parent, 0});
                   parent = double(rows.size());
                 }
                 *variable(vars, "hgtree") = treeValue(rows);
               })},
      {"2^62 x 4 XData without numbers",
       mutated(good, "huge.tmt",
               [](val::MatVariables& vars) {
                 const double line = rowOfType(vars, "line");
                 Value& props = *variable(vars, "hgprops");
                 for (std::size_t g = 0; g < props.numel(); ++g) {
                   if (props.field("name", g).str() != "XData") continue;
                   props.setField("objects", Value(line), g);
                   props.setField("data", Value::empty(), g);
                   props.setField("sizes", Value::column({std::ldexp(1.0, 62), 4}), g);
                 }
               })},
      {"layers that are no texts", badLayers},
      {"a variogram that is no record", badVariogram},
  };

  // The job in hand: named, changed since its save, with a layer list and a variogram.
  const std::string mine = saveAs("mine.tmt");
  chooseData(
      {{X - 1.1, Y - 13.2}, {X + 69.3, Y - 12.9}, {X + 68.8, Y + 54.1}, {X - 0.7, Y + 53.6}});
  typeVariogram("3.5", "61");
  closeContourWindow();
  addLayers({"Fences"});
  ASSERT_TRUE(s.DebeGuardar);
  const std::size_t objects = drawing().size();
  const Value xlim = hg::get(ax(), "XLim");
  const hg::Handle axes = ax();
  const auto windows = [] {
    return hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)).size();
  };
  const std::size_t windowsBefore = windows();

  for (const auto& [what, path] : files) {
    SCOPED_TRACE(what);
    console.clear();
    const std::string shown = openRefused(path, true);
    EXPECT_NE(shown.find("is not a Calvian job"), std::string::npos) << shown;
    EXPECT_FALSE(console.empty());
    EXPECT_EQ(ax(), axes);
    EXPECT_EQ(drawing().size(), objects);
    EXPECT_EQ(hg::get(ax(), "XLim"), xlim);
    EXPECT_EQ(s.nombreTrabajo, mine);
    EXPECT_EQ(title(), "Calvian - [" + mine + "]");
    EXPECT_TRUE(s.DebeGuardar);
    EXPECT_TRUE(s.OpEnDibujo.empty());
    EXPECT_EQ(hg::getappdata(fig(), "layers").cellTexts(),
              (std::vector<std::string>{"Layer 1", "Fences"}));
    EXPECT_EQ(s.variograma.field("Sill").number(0), 3.5);
    EXPECT_EQ(windows(), windowsBefore);  // the window read from the file is gone
  }

  // The file they were made from opens.
  dialogs.chooseFile(good);
  user.in(hg::kRoot).menu("abrir").press("Btn2").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(s.nombreTrabajo, good);
}

TEST_F(JobFileFaults, CallbacksThatTheProgramDoesNotSetAreClearedOnOpen) {
  ProgramState& s = programState();
  const hg::Handle quits = importPolyline({{352100.25, 6178300.5}, {352110.75, 6178310.25}});
  const hg::Handle deletes = importPolyline({{352103.5, 6178301.25}, {352107.25, 6178309.5}});
  ASSERT_NE(quits, hg::kRoot);
  ASSERT_NE(deletes, hg::kRoot);
  // A job made elsewhere whose objects carry callback texts of their own.
  hg::set(quits, "ButtonDownFcn", Value("k72('salir')"));
  hg::set(deletes, {{"DeleteFcn", Value("delete(gcf)")}, {"Tag", "deletes"}});
  hg::set(ax(), "ButtonDownFcn", Value("set(gcbf,'CloseRequestFcn','')"));
  const std::string foreign = saveAs("foreign.tmt");

  // A job the program saved itself opens without a word.
  hg::set(quits, "ButtonDownFcn", Value(""));
  hg::set(deletes, "DeleteFcn", Value(""));
  hg::set(ax(), "ButtonDownFcn", Value(""));
  const std::string own = saveAs("own.tmt");
  newJob();
  console.clear();
  openJob(own);
  ASSERT_EQ(s.nombreTrabajo, own);
  EXPECT_FALSE(consoleHas("callback texts"));

  newJob();
  console.clear();
  openJob(foreign);
  ASSERT_EQ(s.nombreTrabajo, foreign);
  const auto said = std::count_if(console.begin(), console.end(), [](const std::string& l) {
    return l.find("callback texts") != std::string::npos;
  });
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(consoleHas(": 3 callback texts of the file")) << ::testing::PrintToString(console);
  for (hg::Handle h : hg::findall(ax()))
    for (const char* p : {"ButtonDownFcn", "DeleteFcn", "CreateFcn"})
      EXPECT_EQ(hg::get(h, p).str(), "") << hg::typeName(hg::typeOf(h)) << " " << p;
  EXPECT_EQ(hg::get(fig(), "CloseRequestFcn").str(), "k72('salir')");
  EXPECT_EQ(hg::get(fig(), "DeleteFcn").str(), "k72('salir')");

  // Clearing the drawing runs nothing of the file: the program stays open.
  newJob();
  EXPECT_TRUE(open());
  EXPECT_TRUE(hg::findall(ax(), hg::Query().tag("deletes")).empty());
}

TEST_F(JobFileFaults, ASaveThatMeetsTheFileSizeLimitIsReportedAsAFailedSave) {
  ProgramState& s = programState();
  ignoreFileSizeSignal();
  // A long traverse brought in: its job file is larger than the limit below.
  std::vector<std::array<double, 2>> traverse;
  for (int k = 0; k < 12000; ++k)
    traverse.push_back({612345.27 + 0.731 * k + 0.2 * std::sin(0.37 * k),
                        4512034.81 + 0.419 * k + 0.3 * std::cos(0.23 * k)});
  ASSERT_NE(importPolyline(traverse), hg::kRoot);
  const std::size_t objects = drawing().size();
  std::string shown;
  dialogs.chooseFile((home / "big.tmt").string());
  user.in(hg::kRoot).menu("salvarComo");
  user.then("read", [&] { shown = shownTexts(); }).press("OKButton");
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  user.run();
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_EQ(user.pending(), 0u);
  EXPECT_NE(shown.find("big.tmt"), std::string::npos) << shown;
  EXPECT_EQ(s.nombreTrabajo, "Untitled");
  EXPECT_TRUE(s.DebeGuardar);
  EXPECT_EQ(drawing().size(), objects);
  for (const auto& entry : fs::directory_iterator(home.path()))
    EXPECT_EQ(entry.path().filename().string().find("big"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace calvian
