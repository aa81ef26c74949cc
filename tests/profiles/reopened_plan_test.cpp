// A job holding every kind of object the program's menus and tools make, saved, thrown away with
// File › New and opened again: the reopened plan draws, and it draws and holds what was saved.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mainwin/point_label.h"
#include "plan_user_fixture.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/figure_painter.h"
#include "state/program_state.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"

namespace calvian {
namespace {

using test::SurveyPoint;

class ReopenedPlanTest : public test::PlanUserTest {
 protected:
  // A survey point at a street corner of a town grid, far from the origin.
  static constexpr double X0 = 431207.43, Y0 = 4472318.91;

  ReopenedPlanTest() {
    if (!QGuiApplication::instance()) {
      static int argc = 1;
      static char name[] = "profiles_tests";
      static char* argv[] = {name, nullptr};
      new QGuiApplication(argc, argv);
    }
  }

  // A slope bent into a valley with a knoll, as a hillside survey finds it.
  static double ground(double x, double y) {
    return 231.4 + 0.21 * x - 0.13 * y + 2.7 * std::sin(x / 7.3) * std::cos(y / 9.1) +
           0.006 * (x - 19) * (x - 19);
  }
  void at(double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    click(X0 + x, Y0 + y, b);
  }
  void rightAt(double x, double y) { at(x, y, hg::MouseButton::Right); }
  void moveAt(double x, double y) { moveTo(X0 + x, Y0 + y); }
  // A closed polygon clicked in the plan for a window's button: a right press on the last vertex.
  void polygonAt(const std::vector<std::array<double, 2>>& v) {
    user.in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) user.click(kPlan, X0 + v[i][0], Y0 + v[i][1]);
    user.click(kPlan, X0 + v.back()[0], Y0 + v.back()[1], hg::MouseButton::Right);
  }
  const std::vector<std::array<double, 2>> around{
      {-1.3, -1.1}, {41.2, -0.7}, {40.8, 31.3}, {-0.9, 30.9}};

  // Survey shots at irregular places over 40 x 30 m, the corners of the site, one shot twice.
  void survey() {
    std::vector<SurveyPoint> pts;
    for (int k = 0; k < 110; ++k) {
      const double u = 0.5 + 0.5 * std::sin(12.9898 * k + 0.3), v = 0.5 + 0.5 * std::cos(7.233 * k);
      const double x = 0.6 + 38.7 * u, y = 0.5 + 28.9 * v;
      pts.push_back({X0 + x, Y0 + y, ground(x, y)});
    }
    for (const auto& [x, y] : {std::pair{0.1, 0.2}, {40.1, 0.1}, {39.9, 30.2}, {0.2, 29.8}})
      pts.push_back({X0 + x, Y0 + y, ground(x, y)});
    pts.push_back(pts[31]);
    importPoints(pts);
    menu("zoomextent");
  }

  // What a plan shows and keeps of each object, in paint order, handles left out (a reopened job
  // holds new ones).
  static std::vector<std::string> summary() {
    std::vector<std::string> out;
    for (hg::Handle h : drawing()) {
      std::ostringstream s;
      s.precision(17);
      s << static_cast<int>(hg::typeOf(h)) << " " << hg::tagOf(h)
        << " vis=" << hg::get(h, "Visible").str();
      const val::Value& u = hg::userDataOf(h);
      if (u.isNumeric() && u.numel() == 1 && !hg::ishandle(u.number(0)))
        s << " layer=" << u.number(0);
      for (const char* p :
           {"XData", "YData", "ZData", "Color", "LineStyle", "LineWidth", "Marker", "MarkerSize",
            "FaceColor", "EdgeColor", "String", "Position", "FontSize", "Curvature"}) {
        val::Value v;
        try {
          v = hg::get(h, p);
        } catch (const std::exception&) {
          continue;  // not a property of this kind
        }
        s << " " << p << "=";
        if (v.isNumeric())
          for (double d : v.toVector()) s << d << ",";
        else
          s << v.str();
      }
      out.push_back(s.str());
    }
    return out;
  }
  static QImage picture() { return render::renderFigure(fig()); }
};

// Every kind of object made through its menu row or tool in one job, then Save as, New and
// Open: the plan draws as it did and holds the same objects. A cut area among the survey points
// once left the reopened window blank.
TEST_F(ReopenedPlanTest, EveryKindMadeByItsToolSurvivesSaveNewAndOpen) {
  user.placeWindow(hg::get(fig(), "Name").str(), {30, 30, 900, 640}).run();
  survey();
  // The terrain model's data, for the contours, paths, dam, profiles and volumes.
  menu("menumdt");
  user.in(toolWindows().mdt_fig).press("pushbutton1").in(hg::kRoot);
  polygonAt(around);
  user.press("OKButton").run();
  press(toolWindows().mdt_fig, "pushbutton15");
  const hg::Handle cniv = toolWindows().cniv_fig, vol = toolWindows().vol_fig,
                   perf = toolWindows().perf_fig;

  struct Kind {
    const char* name;
    std::function<void()> make;
  };
  const std::vector<Kind> kinds = {
      {"point drawn",
       [&] {
         menu("menuDibujarPuntos");
         at(3.7, 21.3);
         user.click(kPlan, X0 + 3.7, Y0 + 21.3, hg::MouseButton::Left, {}, true).run();
       }},
      {"text", [&] { drawText(X0 + 5.2, Y0 + 26.4, "Fuente"); }},
      {"segment", [&] { drawSegment(X0 + 2.3, Y0 + 3.1, X0 + 9.6, Y0 + 5.4); }},
      {"open polyline",
       [&] {
         menu("dibujarPoligonoAbierto");
         at(11.2, 2.3), at(15.9, 4.1), at(18.3, 2.9);
         rightAt(18.3, 2.9);
       }},
      {"closed polygon",
       [&] {
         menu("dibujarPoligonoCerrado");
         at(22.1, 22.3), at(30.4, 21.7), at(31.2, 27.9), at(23.3, 28.4);
         rightAt(23.3, 28.4);
       }},
      {"hatch",
       [&] {
         menu("menuRellenar");
         at(26.7, 25.1);
         rightAt(26.7, 25.1);
       }},
      {"shapes",
       [&] {
         double x = 1.4;
         for (const char* tool : {"dibujarRectangulo", "dibujarCuadrado", "dibujarCirculo",
                                  "dibujarElipse", "dibujarRectanguloc", "dibujarCuadradoc"}) {
           menu(tool);
           at(x, 12.1);
           moveAt(x + 2.3, 14.2);
           at(x + 2.3, 14.2);
           rightAt(x + 2.3, 14.2);
           x += 4.1;
         }
       }},
      {"north arrow",
       [&] {
         menu("dibujarNorte");
         at(36.1, 24.2);
         moveAt(37.9, 27.6);
         at(37.9, 27.6);
         rightAt(37.9, 27.6);
       }},
      {"arrow",
       [&] {
         menu("menuDibujarFlechas");
         at(33.3, 3.2);
         moveAt(37.1, 6.9);
         at(37.1, 6.9);
         rightAt(37.1, 6.9);
       }},
      {"dimension",
       [&] {
         menu("menuDibujarAcotaciones");
         at(2.2, 8.3);
         moveAt(8.9, 8.7);
         at(8.9, 8.7);
         rightAt(8.9, 8.7);
       }},
      {"labels",
       [&] {
         menu("seleccionPorRectangulo");
         at(14.1, 16.2);
         moveAt(21.7, 21.3);
         at(21.7, 21.3);
         press(fig(), "BTNverDatosPuntos");
         menu("seleccionPorPicado");
       }},
      {"contours of every method",
       [&] {
         menu("menucnivel");
         user.in(cniv).press("pushbutton10").in(hg::kRoot);
         polygonAt(around);
         user.press("OKButton").run();
         user.in(cniv)
             .type("edit1", "226")
             .type("edit2", "2")
             .type("edit3", "242")
             .in(hg::kRoot)
             .run();
         for (double method : {3.0, 1.0}) {
           pick(cniv, "popupmenu1", method);
           press(cniv, "pushbutton4");
         }
         pick(cniv, "popupmenu1", 2);
         press(cniv, "radiobutton8");
         type(cniv, "edit5", "9.5");
         type(cniv, "edit4", "18");
         press(cniv, "pushbutton4");
       }},
      {"drop paths",
       [&] {
         user.in(cniv).press("pushbutton19").in(hg::kRoot);
         user.click(kPlan, X0 + 12.6, Y0 + 17.4).click(kPlan, X0 + 27.3, Y0 + 9.8);
         user.key("\r", "return").run();
         user.close(hg::get(cniv, "Name").str()).run();
       }},
      {"cut areas",
       [&] {
         menu("menuVolumenes");
         user.in(vol).press("pushbutton1");
         polygonAt(around);
         user.press("OKButton").run();
         user.in(vol).press("pushbutton2");
         polygonAt({{8.3, 6.2}, {29.7, 5.1}, {31.3, 23.8}, {19.6, 13.1}, {7.7, 22.9}});
         user.run();
         press(vol, "radiobutton3");
         user.in(vol).pick("popupmenu4", 2).in(hg::kRoot).type("Edit1", "236").press("OK").run();
         press(vol, "radiobutton1");
         press(vol, "pushbutton5");
         user.in(volumesState().outputmenuvol_fig).press("pushbutton4").in(hg::kRoot).run();
         user.close(hg::get(vol, "Name").str()).run();
       }},
      {"profile copied into the plan",
       [&] {
         menu("menuPerfiles");
         user.in(perf).press("pushbutton1").in(hg::kRoot);
         polygonAt(around);
         user.press("OKButton").run();
         menu("dibujarPoligonoAbierto");
         at(4.1, 18.2), at(17.9, 9.3), at(35.2, 15.7);
         rightAt(35.2, 15.7);
         press(perf, "pushbutton2");
         at(25.1, 0.9);
         at(39.4, 8.6);
         press(perf, "pushbutton5");
         at(11.0, 13.75);
         press(perf, "pushbutton3");
         press(perf, "pushbutton4");  // closed: the profile copied into the plan
       }},
      {"dam",
       [&] {
         menu("dibujarRepresa");
         at(9.1, 24.3);
         moveAt(16.8, 28.1);
         at(16.8, 28.1);
         user.in(fig())
             .type("especificarAncho", "2.5")
             .type("especificarCota", "238")
             .type("especificarTaludInterior", "1.5")
             .type("especificarTaludExterior", "2")
             .in(hg::kRoot)
             .click(kPlan, X0 + 11.3, Y0 + 22.1)
             .press("OKButton")
             .run();
       }},
  };

  std::map<std::string, std::size_t> made;
  for (const Kind& k : kinds) {
    const std::size_t before = drawing().size();
    k.make();
    made[k.name] = drawing().size() - before;
    EXPECT_GT(made[k.name], 0u) << k.name << " made nothing";
  }
  const std::size_t cutAreas = volumesState().HDesmontes.size();
  ASSERT_GT(cutAreas, 0u) << "no cut area";

  const std::vector<std::string> saved = summary();
  const QImage shown = picture();
  const std::string job = (home / "every kind.tmt").string();
  saveJobAs(job);
  newJob();
  openJob(job);
  ASSERT_EQ(hg::findobj(ax(), hg::Query().tag("desmonte")).size(), cutAreas);

  QImage reopened;
  ASSERT_NO_THROW(reopened = picture()) << "the reopened plan cannot be drawn";
  const std::vector<std::string> back = summary();
  ASSERT_EQ(back.size(), saved.size());
  for (std::size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(back[i], saved[i]) << "object " << i;
  ASSERT_EQ(reopened.size(), shown.size());
  int differ = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) differ += shown.pixel(x, y) != reopened.pixel(x, y);
  EXPECT_EQ(differ, 0) << "pixels differ after the job was opened again";
}

// Labels of survey points named by their points' handles, which a reopened job numbers anew: once
// the job is saved, thrown away and opened again, they are still the points' labels beside them,
// and a zoom that resizes the plan's other texts leaves them their size.
TEST_F(ReopenedPlanTest, PointLabelsStayTheirPointsLabelsAfterSaveNewAndOpen) {
  survey();
  const hg::Handle note = drawText(X0 + 30.4, Y0 + 3.3, "VALLA");
  ASSERT_NE(note, hg::kRoot);
  menu("seleccionPorRectangulo");
  at(6.3, 5.2);
  moveAt(27.7, 24.9);
  at(27.7, 24.9);
  press(fig(), "BTNverDatosPuntos");
  const auto labelsOfPlan = [] {
    std::vector<std::pair<std::vector<double>, std::string>> out;  // place and text of each
    for (hg::Handle t : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
      if (isPointLabel(t))
        out.emplace_back(hg::get(t, "Position").toVector(), hg::get(t, "String").str());
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto labels = labelsOfPlan();
  ASSERT_EQ(labels.size(), programState().verDatosPuntos.size());
  ASSERT_GE(labels.size(), 2u);
  const double labelSize = hg::numberOf(programState().verDatosPuntos.at(0), hg::prop::FontSize);

  const std::string job = (home / "labelled.tmt").string();
  saveJobAs(job);
  newJob();
  openJob(job);
  EXPECT_EQ(labelsOfPlan(), labels);
  const hg::Handles texts = hg::findobj(ax(), hg::Query().type(hg::Type::Text));
  const auto noteAgain = std::find_if(texts.begin(), texts.end(), [](hg::Handle t) {
    return hg::get(t, "String").str() == "VALLA";
  });
  ASSERT_NE(noteAgain, texts.end());
  const double noteSize = hg::numberOf(*noteAgain, hg::prop::FontSize);
  const std::array<double, 4> v = view();
  setView(v[0], v[0] + (v[1] - v[0]) / 3, v[2], v[2] + (v[3] - v[2]) / 3);
  menu("zoomextent");
  ASSERT_NE(hg::numberOf(*noteAgain, hg::prop::FontSize), noteSize) << "the zoom resized nothing";
  for (hg::Handle t : hg::findobj(ax(), hg::Query().type(hg::Type::Text))) {
    if (isPointLabel(t)) {
      EXPECT_EQ(hg::numberOf(t, hg::prop::FontSize), labelSize);
    }
  }
}

}  // namespace
}  // namespace calvian
