#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <array>
#include <cctype>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/gui_handles.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/render/figure_painter.h"
#include "platform/value/mat_file.h"
#include "shown_texts.h"
#include "state/contour_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/viewer_state.h"
#include "user_program.h"

namespace calvian::terrain {

// The program started as it starts, survey points imported from a file, and the terrain-model
// window opened from the Calculate menu and driven only through what it shows enabled: the data
// polygon by Definir and clicks in the plan, the method, the style picture and the switches.
class MdtWindowTest : public test::UserProgramTest {
 protected:
  static constexpr double X0 = 6312.4, Y0 = 4187.9;

  MdtWindowTest() {
    if (!QGuiApplication::instance()) {
      static int argc = 1;
      static char name[] = "mdt_tests";
      static char* argv[] = {name, nullptr};
      new QGuiApplication(argc, argv);
    }
  }

  // A user whose saved preferences chose the linear model, 20 cells of detail and the jet map.
  void SetUp() override {
    startWith({{"CNtipo", val::Value(3.0)},
               {"CNdetalle", val::Value(20.0)},
               {"colormap", val::Value("jet")}});
  }
  void startWith(const std::vector<std::pair<std::string, val::Value>>& saved) {
    writeDefaults("EN");
    val::Value r = *val::findVariable(val::loadMat(home / "default.mat"), "valoresPorDefecto");
    for (const auto& [field, value] : saved) r.setField(field, value);
    val::saveMat(home / "default.mat", {{"valoresPorDefecto", r}});
    k72("start");
    ASSERT_TRUE(hg::ishandle(fig())) << "the program did not start";
    hg::set(toolWindows().figuraMDT,
            {{"Units", "pixels"}, {"Position", val::Value::row({40, 40, 480, 360})}});
  }

  using UserProgramTest::enabled;
  using UserProgramTest::press;
  using UserProgramTest::visible;
  static hg::Handle window() { return toolWindows().mdt_fig; }
  static hg::Handle demax() { return viewerState().DEMax; }
  static dialogs::GuiHandles handles() { return dialogs::GuiHandles::of(window()); }
  static hg::Handle control(const char* tag) { return handles()[tag]; }
  static double valueOf(const char* tag) { return hg::get(control(tag), "Value").number(0); }
  static std::string enabled(const char* tag) { return hg::get(control(tag), "Enable").str(); }
  static val::Value record() { return hg::getappdata(fig(), "MDT"); }
  static val::Value& prefs() { return programState().valoresPorDefecto; }
  static double preference(const char* field) { return prefs().findField(field)->number(0); }

  // Calculate › Terrain model.
  void open() { menu("menumdt"); }
  // A control of the terrain window, pressed now.
  void press(const char* tag) { press(window(), tag); }
  void pick(const char* tag, double entry) { UserProgramTest::pick(window(), tag, entry); }
  // A press of a control of the terrain window queued first, for the dialog answers that follow.
  hg::ScriptedUser& pressing(const char* tag) { return user.in(window()).press(tag).in(hg::kRoot); }
  // The style picture pressed until the hidden style list shows this style.
  void chooseStyle(int style) {
    for (int k = 0; k < 6 && valueOf("popupmenu2") != style; ++k) press("pushbutton13");
    ASSERT_EQ(valueOf("popupmenu2"), style);
  }
  // Draw, with the style chosen first when one is given.
  void draw(int style = 0) {
    if (style) chooseStyle(style);
    press("pushbutton14");
  }

  // Survey points of a tilted, wavy terrain at irregular places around (X0, Y0), with a place
  // measured twice; imported from a point file. The plan's view is then the survey's. Heights
  // may be scaled, as a survey in the wrong unit would be.
  hg::Handles survey(int n, unsigned seed = 7, double scale = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> pts;
    for (int i = 0; i < n; ++i) {
      const double x = 5 + 28 * u(rng) + 0.013 * i, y = 4 + 21 * u(rng);
      pts.push_back({X0 + x, Y0 + y, scale * height(x, y)});
    }
    pts.push_back({X0 + 17.2, Y0 + 14.1, scale * height(17.2, 14.1)});
    pts.push_back({X0 + 17.2, Y0 + 14.1, scale * height(17.2, 14.1)});
    const hg::Handles drawn = importPoints(pts);
    planView();
    return drawn;
  }
  static double height(double x, double y) {
    return 812.4 + 0.6 * x - 0.3 * y + 2 * std::sin(x / 3) * std::cos(y / 4);
  }
  // The plan shows the survey's surroundings: View › Zoom to extent, then View › Zoom out and
  // two clicks at the survey's middle.
  void planView() {
    menu("zoomextent");
    menu("zoomminus");
    user.click(kPlan, X0 + 19, Y0 + 14.5).click(kPlan, X0 + 19, Y0 + 14.5).run();
    const val::Value xl = hg::get(ax(), "XLim"), yl = hg::get(ax(), "YLim");
    ASSERT_LT(xl.number(0), X0 + 2);
    ASSERT_GT(xl.number(1), X0 + 37);
    ASSERT_LT(yl.number(0), Y0 + 1);
    ASSERT_GT(yl.number(1), Y0 + 29);
  }

  // Definir (or Redefinir), the polygon's corners clicked in the plan (the last one with the right
  // button), and the summary of the chosen points read and closed.
  std::string choosePolygon(const std::vector<std::array<double, 2>>& v) {
    std::string summary;
    user.in(window()).press("pushbutton1").in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) user.click(kPlan, X0 + v[i][0], Y0 + v[i][1]);
    user.click(kPlan, X0 + v.back()[0], Y0 + v.back()[1], hg::MouseButton::Right);
    user.then("read the summary", [&summary] { summary = test::shownTexts(); }).press("OKButton");
    user.run();
    return summary;
  }
  std::string chooseAll() { return choosePolygon({{2, 1}, {37, 2}, {36, 28}, {3, 29}}); }

  // A hole of the model clicked in the plan from the contour window's hole button.
  void addHole(const std::vector<std::array<double, 2>>& v) {
    const hg::Handle contours = toolWindows().cniv_fig;
    if (!visible(contours)) menu("menucnivel");
    user.in(contours).press("pushbutton21").in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) user.click(kPlan, X0 + v[i][0], Y0 + v[i][1]);
    user.click(kPlan, X0 + v.back()[0], Y0 + v.back()[1], hg::MouseButton::Right).run();
  }

  // Calculate › Contour lines, unless its window is shown already.
  void openContours() {
    if (!visible(toolWindows().cniv_fig)) menu("menucnivel");
  }
  // The contour window's define button, the polygon clicked in the plan, the summary closed.
  void chooseContourData(const std::vector<std::array<double, 2>>& v) {
    openContours();
    user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) user.click(kPlan, X0 + v[i][0], Y0 + v[i][1]);
    user.click(kPlan, X0 + v.back()[0], Y0 + v.back()[1], hg::MouseButton::Right);
    user.press("OKButton").run();
  }
  void closeContours() { user.close(hg::get(toolWindows().cniv_fig, "Name").str()).run(); }

  // Edit › Select › By picking, a click on the object at this place, then Edit › Delete.
  void pickAndDelete(double x, double y) {
    menu("seleccionPorPicado");
    user.click(kPlan, X0 + x, Y0 + y).run();
    menu("menuEliminar");
  }

  // Scripts the OK of the next message box and what it shows.
  void answerMessage(std::string& shown) {
    user.then("read the message", [&shown] { shown = test::shownTexts(); }).press("OKButton");
  }
  // Whether the shown texts hold the key's text, line breaks aside.
  static bool shows(const std::string& shown, const std::string& key) {
    auto squeeze = [](std::string t) {
      std::erase_if(t, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
      return t;
    };
    return squeeze(shown).find(squeeze(texto(key))) != std::string::npos;
  }
  // Records equal field by field, NaN equal to NaN.
  static bool sameRecord(const val::Value& a, const val::Value& b) {
    if (!a.isStruct() || !b.isStruct()) return a.isEmpty() && b.isEmpty();
    for (const char* f : {"ValoresX", "ValoresY", "ZI", "ZIref", "tipo"}) {
      const val::Value* x = a.findField(f);
      const val::Value* y = b.findField(f);
      if (!x || !y) {
        if (x != y) return false;
        continue;
      }
      if (x->numel() != y->numel()) return false;
      for (std::size_t k = 0; k < x->numel(); ++k)
        if (!(x->number(k) == y->number(k) ||
              (std::isnan(x->number(k)) && std::isnan(y->number(k)))))
          return false;
    }
    return true;
  }
  // The objects of the 3-D axes with this tag.
  static hg::Handles taggedIn3D(const char* tag) {
    return hg::findall(demax(), hg::Query().tag(tag));
  }
  static hg::Handles ofType(hg::Type t) {
    hg::Handles out;
    for (hg::Handle o : hg::allChildren(demax()))
      if (hg::typeOf(o) == t) out.push_back(o);
    return out;
  }

  static QImage render() { return render::renderFigure(toolWindows().figuraMDT); }

  static constexpr const char* kPlan = "QUELVARAXES";
};

}  // namespace calvian::terrain
