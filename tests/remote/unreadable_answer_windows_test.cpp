// A helper answer that ends early or holds something that is no number, met in the windows of
// the started program: an error dialog naming the helper, then the window as usable as before,
// as a second calculation with the real helpers shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "contour_drops_fixture.h"
#include "platform/graphics/find_objects.h"
#include "remote/exchange_folders.h"
#include "scoped_env.h"
#include "scratch_folder.h"
#include "shown_texts.h"

namespace calvian {
namespace {

using test::SurveyPoint;

// Cut short inside the first block, and a line that is no number.
const char* const kAnswers[] = {"OK\n2\n3\n1.5\n", "OK\n1\n1\n4.25\n0x\n"};

class UnreadableAnswerWindows : public test::ContourDropsFixture {
 protected:
  // Every helper of these windows replaced by a stand-in that leaves `answer` and its marker.
  void useStandIns(const std::string& answer) {
    const auto answerFile = standIns / "answer";
    std::ofstream(answerFile, std::ios::binary | std::ios::trunc) << answer;
    for (const char* name :
         {"tavrop", "tavrop-gota", "tavrop-gota1", "tavrop-gota2", "tavrop-mcd", "tavrop-tls"}) {
      const auto program = standIns / name;
      std::ofstream(program, std::ios::trunc)
          << "#!/bin/sh\ncat '" << answerFile.string() << "' > TEMPORAL\n: > END.txt\n";
      ::chmod(program.c_str(), 0755);
    }
    remote::setHelperDir(standIns.path());
  }
  static void useRealHelpers() { remote::setHelperDir(CALVIAN_BIN); }

  // Reads what the open windows show, then presses the dialog's OK button.
  void readDialogAndClose() {
    user.in(hg::kRoot).then("read", [this] { shown = test::shownTexts(); }).press("OKButton");
  }
  // The error dialog named the helper and said its answer could not be read.
  void expectShownFor(const std::string& helper) {
    std::string said = texto("ERRORAyudanteRespuestaIlegible");
    said = said.substr(0, said.find("{motivo}"));
    said.replace(said.find("{programa}"), 10, helper);
    EXPECT_NE(shown.find(said), std::string::npos) << shown;
    EXPECT_EQ(status().find(texto("LEYENDAPORFAVORESPERE")), std::string::npos) << status();
  }

  test::ScratchFolder standIns;
  std::string shown;
};

TEST_F(UnreadableAnswerWindows, ContourCalculationShowsTheErrorAndTheWindowStaysUsable) {
  survey(36);
  openWindow();
  choosePolygon({{3.1, 2.2}, {32.4, 2.9}, {31.8, 25.7}, {2.6, 25.1}});
  chooseMethod(3);
  typeLevels("618", "2", "640");
  for (const char* answer : kAnswers) {
    SCOPED_TRACE(answer);
    useStandIns(answer);
    user.in(window()).press("pushbutton4");
    readDialogAndClose();
    user.run();
    expectShownFor("tavrop");
    EXPECT_EQ(hg::get(window(), "Pointer").str(), "arrow");
    EXPECT_TRUE(enabled("pushbutton4"));
  }
  useRealHelpers();
  calculate();
  EXPECT_FALSE(contourState().results.TIN.H.empty());
}

TEST_F(UnreadableAnswerWindows, DropPathShowsTheErrorAndThePickingEndsWithTheButtonsBack) {
  surveyOf(bowl);
  menu("menugotas");
  chooseGround();
  typedKriging("1", "30");
  menu("setearAlgoritmoGotas2");
  for (const char* answer : kAnswers) {
    SCOPED_TRACE(answer);
    useStandIns(answer);
    user.in(window()).press("pushbutton19").in(hg::kRoot).click("QUELVARAXES", X0 + 5.2, Y0 + 6.1);
    readDialogAndClose();
    user.run();
    expectShownFor("tavrop-gota2");
    EXPECT_TRUE(enabled("pushbutton19"));
    EXPECT_TRUE(enabled("pushbutton26"));
    EXPECT_EQ(status(), texto("INFOListo"));
    EXPECT_TRUE(contourState().Gotas.empty());
  }
  useRealHelpers();
  tracePaths("pushbutton19", {{5.2, 6.1}});
  EXPECT_EQ(contourState().Gotas.size(), 1u);
}

TEST_F(UnreadableAnswerWindows, RegressionLinesShowTheErrorAndDrawNothing) {
  std::vector<SurveyPoint> points;
  for (int i = 0; i < 12; ++i)
    points.push_back(
        {X0 + 3.1 * i + 0.37 * (i % 3), Y0 + 1.55 * i + 0.21 * ((i * 7) % 5), 402.7 + 0.3 * i});
  importPoints(points);
  const auto lines = [] {
    std::size_t n = 0;
    for (hg::Handle h : hg::findall(ax(), hg::Query().type(hg::Type::Line)))
      n += hg::get(h, "XData").numel() == 2;
    return n;
  };
  for (const auto& [row, helper] :
       {std::pair{"setearRegresionTipo2", "tavrop-mcd"}, {"setearRegresionTipo3", "tavrop-tls"}}) {
    for (const char* answer : kAnswers) {
      SCOPED_TRACE(std::string(row) + " " + answer);
      const std::size_t before = lines();
      useStandIns(answer);
      menu("seleccionarTodo");
      user.in(hg::kRoot).menu(row);
      readDialogAndClose();
      user.run();
      expectShownFor(helper);
      EXPECT_EQ(lines(), before);
    }
    useRealHelpers();
    const std::size_t before = lines();
    menu("seleccionarTodo");
    menu(row);
    EXPECT_EQ(lines(), before + 1);
  }
}

// The private exchange folder cannot be made: the temporary folder is read-only (which does not
// stop the super-user, so only for others) or names no folder at all. The calculation tells it in
// the dialog of the other exchange faults, the status line does not stay on its wait, and once
// the temporary folder is sound again the same button calculates.
TEST_F(UnreadableAnswerWindows, AnExchangeFolderThatCannotBeMadeIsToldAndTheNextCalculationWorks) {
  survey(36);
  openWindow();
  choosePolygon({{3.1, 2.2}, {32.4, 2.9}, {31.8, 25.7}, {2.6, 25.1}});
  chooseMethod(3);
  typeLevels("618", "2", "640");
  test::ScratchFolder temporary;
  const auto readOnly = temporary / "read-only";
  std::filesystem::create_directories(readOnly);
  ::chmod(readOnly.c_str(), 0555);
  const auto aFile = temporary / "a-file";
  std::ofstream(aFile) << "x";
  std::vector<std::filesystem::path> unusable{aFile / "below"};
  if (::geteuid() != 0) unusable.push_back(readOnly);

  remote::setExchangeDir({});
  // Whatever earlier test of this process made the private folder, it is gone now.
  std::filesystem::remove_all(remote::exchangeDir());
  for (const auto& tmp : unusable) {
    SCOPED_TRACE(tmp.string());
    const test::ScopedEnv env("TMPDIR", tmp.string());
    user.in(window()).press("pushbutton4");
    readDialogAndClose();
    user.run();
    std::string said = texto("ERRORAyudanteIntercambio");
    said = said.substr(0, said.find("{motivo}"));
    said.replace(said.find("{programa}"), 10, "tavrop");
    EXPECT_NE(shown.find(said), std::string::npos) << shown;
    EXPECT_EQ(status().find(texto("LEYENDAPORFAVORESPERE")), std::string::npos) << status();
    EXPECT_EQ(hg::get(window(), "Pointer").str(), "arrow");
    EXPECT_TRUE(enabled("pushbutton4"));
    EXPECT_TRUE(contourState().results.TIN.H.empty());
  }
  ::chmod(readOnly.c_str(), 0755);
  const test::ScopedEnv env("TMPDIR", temporary.path().string());
  calculate();
  EXPECT_FALSE(contourState().results.TIN.H.empty());
  EXPECT_EQ(remote::exchangeDir().parent_path(), temporary.path());
  remote::setExchangeDir(exchange.path());
}

}  // namespace
}  // namespace calvian
