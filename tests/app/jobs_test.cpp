#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

#include "app/job_file.h"
#include "app/recent_files.h"
#include "app/save_changes_question.h"
#include "job_user.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/world.h"
#include "platform/value/mat_file.h"
#include "user_program.h"

namespace calvian {
namespace {

using test::shownTexts;
using test::SurveyPoint;
using val::Value;
namespace fs = std::filesystem;

// The job's own records (view, layers, snap tolerance, chosen data, variogram, shapes) as the
// user makes them in the started program, through a save, an exit, a new start and an open.
class JobsTest : public test::JobUserTest {};

// The job actions as the user meets them: the program started as it starts, survey points
// brought in by File › Import, every action a menu row or the window's close box, each question
// answered by its button.
class JobMenusTest : public test::UserProgramTest {
 protected:
  // Saves the current job with File › Save as into a file of the scratch folder.
  std::string saveAs(const std::string& name) {
    const std::string path = (home / name).string();
    saveJobAs(path);
    return path;
  }
  // Survey points brought in, which changes the job.
  void changeDrawing() {
    ++imports_;
    const double e = 612345.27 + 3.1 * imports_, n = 4512034.81 - 1.7 * imports_;
    importPoints({{e, n, 103.42}, {e + 46.28, n - 23.78, 98.7}, {e + 21.9, n + 17.35, 101.05}},
                 ("survey " + std::to_string(imports_) + ".csv").c_str());
  }
  // A menu row whose save question is answered with these buttons, in order.
  void chooseAnswering(const char* row, std::initializer_list<const char*> buttons) {
    user.in(hg::kRoot).menu(row);
    for (const char* b : buttons) user.press(b);
    user.run();
  }
  std::size_t fileDialogs() const { return dialogs.fileRequests().size(); }
  static std::size_t pointsInDrawing() {
    std::size_t n = 0;
    for (hg::Handle h : hg::allChildren(ax()))
      if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == 1) ++n;
    return n;
  }
  std::string title() const { return hg::get(fig(), "Name").str(); }
  bool open() const { return hg::ishandle(fig()) && fig() != hg::kRoot; }

  static constexpr const char* kYes = "Btn1";
  static constexpr const char* kNo = "Btn2";
  static constexpr const char* kCancel = "Btn3";

 private:
  int imports_ = 0;
};

TEST_F(JobsTest, NoQuestionWithoutChangesOrWithOnlyTheMarker) {
  newJob();  // a new job that nothing changed
  EXPECT_EQ(drawing().size(), 1u);
  addLayers({"Roads"});  // changed, but nothing but the marker in the drawing
  ASSERT_TRUE(programState().DebeGuardar);
  newJob();
  // The two rows, the layer's row with its name and OK: no question took an answer.
  EXPECT_EQ(user.done(),
            (std::vector<std::string>{"menu nuevo", "menu agregarLayer", "type 'Roads' into Edit1",
                                      "press OK", "menu nuevo"}));
}

TEST_F(JobsTest, ExitKeepsThePositionOfAWindowInsideTheScreen) {
  // The window dragged to the left half of the 1024 x 768 screen.
  user.placeWindow(title(), {0, 0.2 * 768, 0.5 * 1024, 0.7 * 768}).run();
  menu("salir");
  ASSERT_FALSE(open());
  Value saved = *val::findVariable(val::loadMat(home / "default.mat"), "valoresPorDefecto");
  EXPECT_NEAR(saved.field("POSfig").number(2), 0.5, 1e-12);
}

TEST_F(JobsTest, SaveExitStartOpenRestoresTheJob) {
  ProgramState& s = programState();
  const double X = 612345.27, Y = 4512034.81;
  // Two shots at one place and a third apart; a second layer, current from now on.
  importPoints(
      {{X + 10.13, Y + 20.41, 130.5}, {X + 10.13, Y + 20.41, 130.5}, {X + 40.7, Y + 5.2, 101.25}});
  addLayers({"Roads"});
  zoomWindow(X - 6.3, Y - 4.1, X + 47.9, Y + 31.6);
  const hg::Handle poly = drawRectangle(X + 0.6, Y + 0.4, X + 10.9, Y + 5.3);
  ASSERT_NE(poly, hg::kRoot);
  const Value polyY = hg::get(poly, "YData");
  hg::Handle rect = hg::kRoot;  // the shape's hidden partner, which points at its polyline
  for (hg::Handle r : hg::findall(ax(), hg::Query().type(hg::Type::Rectangle)))
    if (hg::userDataOf(r).isNumeric() && hg::userDataOf(r).numel() == 1 &&
        hg::userDataOf(r).number(0) == poly)
      rect = r;
  ASSERT_NE(rect, hg::kRoot);
  // File › Preferences › Snap tolerance: the drag sets twice the larger of its sides.
  menu("setearTolerancia");
  click(X + 20.3, Y + 10.2);
  click(X + 20.43, Y + 10.25);
  const Value tol = s.valoresPorDefecto.field("tol");
  ASSERT_NE(tol.number(0), 0.1);
  // The two shots at one place chosen as the data, and a variogram typed for them.
  chooseData(
      {{X + 8.1, Y + 18.2}, {X + 12.7, Y + 18.9}, {X + 12.2, Y + 22.6}, {X + 8.4, Y + 23.1}});
  ASSERT_EQ(s.seleccionados.size(), 2u);
  typeVariogram("2.5", "40");
  closeContourWindow();
  ASSERT_EQ(s.variograma.field("Sill").number(0), 2.5);
  const Value xlim = hg::get(ax(), "XLim"), ylim = hg::get(ax(), "YLim");
  const std::size_t objects = drawing().size();

  const std::string path = saveAs("round.tmt");
  // In the running program nothing of the file's records remains.
  EXPECT_EQ(hg::userDataOf(rect).number(0), poly);
  EXPECT_TRUE(hg::userDataOf(ax()).isEmpty());
  EXPECT_EQ(title(), "Calvian - [" + path + "]");
  menu("salir");
  ASSERT_FALSE(open());

  // The file holds JobState and the coordinate record in place of the handle.
  const hg::Handle loaded = hg::hgload(path);
  const hg::Handle fileAx = hg::findall(loaded, hg::Query().tag("QUELVARAXES")).at(0);
  const Value job = hg::userDataOf(fileAx);
  EXPECT_EQ(job.fieldNames(),
            (std::vector<std::string>{"xlim", "ylim", "tol", "layers", "seleccionados",
                                      "variograma", "currentLayer", "escala"}));
  EXPECT_EQ(job.field("xlim"), xlim);
  const hg::Handle fileRect = hg::findall(loaded, hg::Query().type(hg::Type::Rectangle)).at(0);
  EXPECT_EQ(hg::userDataOf(fileRect).field("ydata"), polyY);
  hg::set(loaded, "DeleteFcn", Value(""));
  hg::deleteObject(loaded);

  k72("start");
  ASSERT_TRUE(open());
  const auto windows = [] {
    return hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)).size();
  };
  const std::size_t started = windows();
  openJob(path);
  EXPECT_EQ(title(), "Calvian - [" + path + "]");
  EXPECT_EQ(drawing().size(), objects);
  EXPECT_EQ(hg::getappdata(fig(), "layers").cellTexts(),
            (std::vector<std::string>{"Layer 1", "Roads"}));
  EXPECT_EQ(s.layersVisibles, (std::vector<double>{1, 1}));
  EXPECT_EQ(s.valoresPorDefecto.field("tol"), tol);
  EXPECT_EQ(s.variograma.field("Sill").number(0), 2.5);
  EXPECT_EQ(hg::get(ax(), "XLim"), xlim);
  EXPECT_EQ(hg::get(ax(), "YLim"), ylim);

  // Both chosen points found again, each its own object; the shape's rectangle its polyline.
  ASSERT_EQ(s.seleccionados.size(), 2u);
  const hg::Handle n1 = s.seleccionados[0][3], n2 = s.seleccionados[1][3];
  EXPECT_NE(n1, n2);
  EXPECT_EQ(hg::zdataOf(n1)[0], 130.5);
  EXPECT_EQ(hg::zdataOf(n2)[0], 130.5);
  EXPECT_EQ(hg::Handles(s.puntosDatoMDT.owners().begin(), s.puntosDatoMDT.owners().end()),
            (hg::Handles{n1, n2}));
  const hg::Handle newRect = hg::findall(ax(), hg::Query().type(hg::Type::Rectangle)).at(0);
  const hg::Handle linked = hg::userDataOf(newRect).number(0);
  EXPECT_EQ(hg::get(linked, "YData"), polyY);
  EXPECT_EQ(hg::userDataOf(linked).number(0), 2);

  EXPECT_FALSE(s.DebeGuardar);
  EXPECT_TRUE(s.OpEnDibujo.empty());
  EXPECT_EQ(s.undoList.size(), 1u);
  // Only the windows of the start: the window read from the file is gone.
  EXPECT_EQ(windows(), started);
  EXPECT_EQ(recentFiles().front(), path);
}

TEST_F(JobsTest, ASelectionThatNoLongerMatchesIsDroppedAndAnEmptyVariogramGetsTheDefault) {
  ProgramState& s = programState();
  const double X = 352100.52, Y = 6178300.13;
  importPoints(
      {{X + 1.37, Y + 2.21, 812.4}, {X + 6.02, Y + 0.88, 813.15}, {X + 3.9, Y + 5.47, 811.9}});
  chooseData({{X + 0.2, Y + 0.1}, {X + 7.1, Y + 0.3}, {X + 6.8, Y + 6.2}, {X + 0.4, Y + 6.5}});
  closeContourWindow();
  ASSERT_EQ(s.seleccionados.size(), 3u);
  // The points' layer hidden: a hidden point is no candidate.
  addLayers({"Roads"});
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara1").press("ok_btn").run();
  ASSERT_EQ(hg::get(s.puntosDatoMDT.owners().front(), "Visible").str(), "off");
  const std::string path = saveAs("hidden.tmt");
  newJob();
  openJob(path);
  EXPECT_EQ(s.nombreTrabajo, path);
  EXPECT_TRUE(s.seleccionados.empty());
  EXPECT_EQ(s.variograma.field("model").number(0), 4);
  EXPECT_EQ(s.variograma.field("Polin").str(), "monom   ");
}

TEST_F(JobMenusTest, NewJobAnsweringNoDiscardsTheDrawing) {
  changeDrawing();
  chooseAnswering("nuevo", {kNo});
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(drawing().size(), 1u);
  EXPECT_EQ(fileDialogs(), 1u);  // the import's
  EXPECT_FALSE(programState().DebeGuardar);
}

TEST_F(JobMenusTest, NewJobAnsweringYesSavesFirst) {
  changeDrawing();
  const std::string path = (home / "first.tmt").string();
  dialogs.chooseFile(path);  // the job is untitled: save as
  chooseAnswering("nuevo", {kYes});
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(drawing().size(), 1u);
  EXPECT_EQ(title(), "Calvian - [Untitled]");

  // A titled job is saved under its name without a dialog.
  const std::string second = saveAs("second.tmt");
  const auto before = fs::last_write_time(second);
  changeDrawing();
  const std::size_t asked = fileDialogs();
  chooseAnswering("nuevo", {kYes});
  EXPECT_EQ(fileDialogs(), asked);
  EXPECT_GE(fs::last_write_time(second), before);
  EXPECT_EQ(drawing().size(), 1u);
  openJob(second);
  EXPECT_EQ(pointsInDrawing(), 3u);  // the second import
}

TEST_F(JobMenusTest, CancellingTheSaveAsksAgainAndCancelKeepsEverything) {
  changeDrawing();
  const std::size_t objects = drawing().size();
  dialogs.cancel();
  chooseAnswering("nuevo", {kYes, kCancel});
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(drawing().size(), objects);
  EXPECT_TRUE(programState().DebeGuardar);

  // Closing the question is a Cancel too.
  user.in(hg::kRoot).menu("nuevo").close("Unsaved changes").run();
  EXPECT_EQ(drawing().size(), objects);
}

TEST_F(JobMenusTest, ExitMatrix) {
  changeDrawing();
  chooseAnswering("salir", {kCancel});
  EXPECT_TRUE(open());

  // Yes on an untitled job, the save cancelled: the question comes again.
  dialogs.cancel();
  chooseAnswering("salir", {kYes, kCancel});
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(open());

  // Yes, saved: the program closes.
  const std::string path = (home / "last.tmt").string();
  dialogs.chooseFile(path);
  chooseAnswering("salir", {kYes});
  EXPECT_FALSE(open());
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)).empty());
  const Value saved = *val::findVariable(val::loadMat(home / "default.mat"), "valoresPorDefecto");
  EXPECT_EQ(saved.field("UltimosArchivos").cellAt(0).str(), path);
}

TEST_F(JobMenusTest, ExitAnsweringNoClosesWithoutSaving) {
  changeDrawing();
  const std::size_t asked = fileDialogs();
  user.in(hg::kRoot).close(title()).press(kNo).run();
  EXPECT_FALSE(open());
  EXPECT_EQ(fileDialogs(), asked);
}

TEST_F(JobMenusTest, OpeningAskedForAndRecentItemsReopen) {
  const std::string other = saveAs("other.tmt");
  newJob();
  changeDrawing();
  // No: the file opens and the changed drawing goes.
  dialogs.chooseFile(other);
  chooseAnswering("abrir", {kNo});
  EXPECT_EQ(title(), "Calvian - [" + other + "]");
  EXPECT_EQ(drawing().size(), 1u);

  // Cancel: nothing changes.
  changeDrawing();
  const std::size_t objects = drawing().size();
  dialogs.chooseFile(other);
  chooseAnswering("abrir", {kCancel});
  EXPECT_EQ(drawing().size(), objects);
  EXPECT_TRUE(programState().OpEnDibujo.empty());

  // The File menu lists the job; its row reopens it.
  const hg::Handle item = programState().file_menu.back();
  EXPECT_EQ(hg::tagOf(item), other);
  EXPECT_EQ(hg::get(item, "Label").str(), "other.tmt");
  chooseAnswering(other.c_str(), {kNo});
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(drawing().size(), 1u);
  EXPECT_EQ(title(), "Calvian - [" + other + "]");
}

// A saved survey opens with its points kept as the import kept them: read, drawn and counted,
// none is made an object of its own, and each is where it was measured.
TEST_F(JobMenusTest, AnOpenedSurveyKeepsItsPointsAsTheImportKeptThem) {
  std::vector<SurveyPoint> shots;
  for (int i = 0; i < 420; ++i) {
    const double along = 2.9 * (i % 37) + 0.6 * std::sin(1.7 * i), across = 4.1 * (i / 37);
    shots.push_back({612345.27 + 0.8829 * along - 0.4695 * across,
                     4512034.81 + 0.4695 * along + 0.8829 * across,
                     103.42 + 0.03 * along - 2.1 * std::exp(-std::pow((along - 50) / 9, 2))});
    if (i % 53 == 7) shots.push_back(shots.back());  // taken twice
  }
  importPoints(shots);
  const std::string path = saveAs("levantamiento.tmt");
  newJob();
  const std::size_t madeWhole = hg::world().rowRecords();
  openJob(path);
  EXPECT_EQ(title(), "Calvian - [" + path + "]");
  std::vector<std::array<double, 3>> opened;
  std::size_t whole = 0;
  for (hg::Handle h : hg::allChildren(ax())) {
    if (hg::typeOf(h) != hg::Type::Line || hg::xdataOf(h).size() != 1) continue;
    opened.push_back({hg::xdataOf(h)[0], hg::ydataOf(h)[0], hg::zdataOf(h)[0]});
    whole += hg::world().findWhole(h) != nullptr;
  }
  std::vector<std::array<double, 3>> measured;
  for (const SurveyPoint& p : shots)
    measured.push_back(
        {std::round(p.x * 1e4) / 1e4, std::round(p.y * 1e4) / 1e4, std::round(p.z * 1e4) / 1e4});
  std::sort(opened.begin(), opened.end());
  std::sort(measured.begin(), measured.end());
  ASSERT_EQ(opened.size(), measured.size());
  for (std::size_t i = 0; i < opened.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(opened[i][k], measured[i][k], 1e-6) << i;
  EXPECT_EQ(whole, 0u);
  EXPECT_EQ(hg::world().rowRecords(), madeWhole);
}

TEST_F(JobMenusTest, AFailedSaveLosesNothing) {
  ProgramState& s = programState();
  changeDrawing();
  fs::create_directories(home / "taken.tmt");  // a folder stands where the file would go
  dialogs.chooseFile((home / "taken.tmt").string());
  chooseAnswering("salvarComo", {"OKButton"});
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(title(), "Calvian - [Untitled]");
  EXPECT_EQ(s.nombreTrabajo, "Untitled");
  EXPECT_TRUE(s.DebeGuardar);
  EXPECT_TRUE(fs::is_directory(home / "taken.tmt"));
  EXPECT_TRUE(hg::userDataOf(ax()).isEmpty());

  // On the way out the failed save does not close the program: the question comes again.
  dialogs.chooseFile((home / "taken.tmt").string());
  chooseAnswering("salir", {kYes, "OKButton", kCancel});
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(open());
}

TEST_F(JobMenusTest, SaveAsTakesTheJobExtensionAndTheFolder) {
  const std::string chosen = (home / "plan.v2.txt").string();
  dialogs.chooseFile(chosen);
  menu("salvarComo");
  EXPECT_TRUE(fs::exists(home / "plan.v2.tmt"));
  EXPECT_EQ(programState().valoresPorDefecto.field("DirectorioTrabajos").str(),
            home.path().string());
  EXPECT_EQ(dialogs.fileRequests().back().request.folder, home.path().string());
  // Saving an untitled job with File › Save asks for a name; cancelling leaves it untitled.
  newJob();
  changeDrawing();
  dialogs.cancel();
  menu("salvar");
  EXPECT_EQ(title(), "Calvian - [Untitled]");
  EXPECT_TRUE(programState().DebeGuardar);
}

TEST_F(JobMenusTest, AMissingOrDamagedJobChangesNothing) {
  ProgramState& s = programState();
  const std::string mine = saveAs("mine.tmt");
  changeDrawing();
  const std::size_t objects = drawing().size();
  const std::size_t windows =
      hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)).size();
  const auto recent = recentFiles();
  auto expectUntouched = [&](const char* what) {
    EXPECT_EQ(drawing().size(), objects) << what;
    EXPECT_EQ(s.nombreTrabajo, mine) << what;
    EXPECT_EQ(title(), "Calvian - [" + mine + "]") << what;
    EXPECT_TRUE(s.DebeGuardar) << what;
    EXPECT_TRUE(s.OpEnDibujo.empty()) << what;
    EXPECT_EQ(hg::get(fig(), "WindowButtonMotionFcn").str(), "coords") << what;
    EXPECT_EQ(hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)).size(), windows)
        << what;
  };

  // A job that went from its folder after the chooser listed it.
  std::string shown;
  dialogs.chooseFile((home / "gone.tmt").string());
  user.in(hg::kRoot).menu("abrir");
  user.then("read", [&] { shown = shownTexts(); }).press("OKButton").run();
  EXPECT_NE(shown.find("gone.tmt cannot be found."), std::string::npos) << shown;
  expectUntouched("missing");
  EXPECT_EQ(recentFiles(), recent);

  // A file that is no .mat file at all, and one that is a saved window but no job.
  home.write("garbage.tmt", "this is not a job");
  const hg::Handle other = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  hg::hgsave(other, home / "window.tmt");
  hg::deleteObject(other);
  for (const char* name : {"garbage.tmt", "window.tmt"}) {
    dialogs.chooseFile((home / name).string());
    user.in(hg::kRoot).menu("abrir").press(kNo);
    user.then("read", [&] { shown = shownTexts(); }).press("OKButton").run();
    EXPECT_EQ(user.pending(), 0u) << name;
    EXPECT_NE(shown.find("is not a Calvian job"), std::string::npos) << shown;
    expectUntouched(name);
  }
}

}  // namespace
}  // namespace calvian
