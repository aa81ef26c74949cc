// The plan's window as its user sees it: after each action the window has repainted only what
// the drawing asked of it, and what it shows is what a whole drawing of the same plan shows,
// pixel for pixel. Each row is a sequence a user met in which part of the window kept an old
// picture (labels and selection marks drawn in part, a moved point's marker left behind).
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/figure_renderer.h"
#include "qt_program.h"
#include "window_order.h"

namespace calvian {
namespace {

constexpr const char* kPlan = "QUELVARAXES";

class PlanRepaintTest : public test::QtProgramTest {
 protected:
  // Shots over a curved bank at survey coordinates, at irregular places, one taken twice.
  static std::vector<test::SurveyPoint> survey(int n) {
    std::vector<test::SurveyPoint> shots;
    for (int k = 0; k < n; ++k) {
      const double u = 0.5 + 0.5 * std::sin(12.9898 * k + 0.3), v = 0.5 + 0.5 * std::cos(7.233 * k);
      const double x = 6021.3 + 41.7 * u + 0.8 * std::sin(3.1 * v),
                   y = 2180.4 + 28.9 * v + 0.04 * u;
      shots.push_back({x, y, 1508.2 + 0.031 * x / 100 + 1.7 * std::sin(y / 5.3)});
    }
    shots.push_back(shots[11]);
    return shots;
  }

  // What the window shows of the plan now, as last painted: its backing picture, not a drawing
  // made for the asking.
  QImage shown() {
    settle();
    qt::FigureCanvas* canvas = mainWindow().canvas();
    QWidget* top = canvas->window();
    const QPoint at = canvas->mapTo(top, QPoint(0, 0));
    return top->windowHandle()
        ->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), canvas->width(), canvas->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The axes' box in the canvas, less the controls the window puts over it.
  QRegion planArea() {
    qt::FigureCanvas* canvas = mainWindow().canvas();
    const hg::PixelRect b = hg::pixelPosition(ax());
    QRegion area(QRect(static_cast<int>(b.x), canvas->height() - static_cast<int>(b.y + b.h),
                       static_cast<int>(b.w), static_cast<int>(b.h)));
    for (QWidget* w : canvas->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisible()) area -= w->geometry();
    return area & canvas->rect();
  }
  // Where what the window shows differs from the plan drawn anew, or "".
  std::string unlikeADrawingAnew() {
    const QImage now = shown();
    const QImage anew = render::FigureRenderer::rebuilt(fig(), mainWindow().canvas()->size())
                            .convertToFormat(QImage::Format_RGB32);
    if (now.size() != anew.size()) return "the window's picture has another size";
    const QRegion area = planArea();
    int differing = 0;
    QRect box;
    for (const QRect& r : area)
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (now.pixel(x, y) != anew.pixel(x, y)) {
            ++differing;
            box |= QRect(x, y, 1, 1);
          }
    if (differing == 0) return "";
    return std::to_string(differing) + " pixels differ within " + std::to_string(box.x()) + "," +
           std::to_string(box.y()) + " " + std::to_string(box.width()) + "x" +
           std::to_string(box.height());
  }

  // The actions in turn, the window compared with the plan drawn anew after each.
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  void play(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      s.act();
      EXPECT_EQ(unlikeADrawingAnew(), "") << "after " << s.what;
    }
  }

  void drag(double x0, double y0, double x1, double y1) {
    user.drag(kPlan, x0, y0, x1, y1, 3).run();
  }
  void at(double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    user.click(kPlan, x, y, b).run();
  }
  void selectRectangle(double x0, double y0, double x1, double y1) {
    menu("seleccionPorRectangulo");
    at(x0, y0);
    at(x1, y1);
  }
  // A right press in an empty corner of the view: the dialog of the object picked.
  void rightPressInACorner() {
    const val::Value x = hg::get(ax(), "XLim"), y = hg::get(ax(), "YLim");
    at(x.number(0) + 0.97 * (x.number(1) - x.number(0)),
       y.number(0) + 0.03 * (y.number(1) - y.number(0)), hg::MouseButton::Right);
  }
  static hg::Handle dialog(const char* tag) {
    const hg::Handles w = hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).tag(tag));
    return w.empty() ? hg::kRoot : w.front();
  }
  // Layers › Show and hide, the first layer's lamp pressed, OK; the warning that the layer in
  // use is hidden acknowledged.
  void switchFirstLayer(bool hiding) {
    user.in(hg::kRoot).menu("mostrarLayers").press("lampara1").press("ok_btn");
    if (hiding) user.press("OKButton");
    user.run();
  }
};

TEST_F(PlanRepaintTest, SelectAllAndLabelsShowEveryLabelAndMark) {
  const std::vector<test::SurveyPoint> shots = survey(59);
  play({{"the import", [&] { importPoints(shots); }},
        {"View › Zoom to extent", [&] { menu("zoomextent"); }},
        {"Edit › Select › All", [&] { menu("seleccionarTodo"); }},
        {"the labels button", [&] { press(fig(), "BTNverDatosPuntos"); }},
        {"the labels button again", [&] { press(fig(), "BTNverDatosPuntos"); }},
        {"Edit › Select › None", [&] { menu("seleccionarNada"); }}});
}

TEST_F(PlanRepaintTest, AMoveUndoneAfterARestyleLeavesNoMarkerBehind) {
  const std::vector<test::SurveyPoint> shots = survey(47);
  importPoints(shots);
  menu("zoomextent");
  const test::SurveyPoint p = shots[5];
  play({{"a choice by rectangle", [&] { selectRectangle(p.x - 6, p.y - 5, p.x + 7, p.y + 4); }},
        {"Move selection",
         [&] {
           menu("moverSeleccion");
           drag(p.x, p.y, p.x + 3.5, p.y - 2.25);
         }},
        {"Edit › Select › None", [&] { menu("seleccionarNada"); }},
        {"the layer hidden", [&] { switchFirstLayer(true); }},
        {"the layer shown", [&] { switchFirstLayer(false); }},
        {"most of the survey chosen by rectangle",
         [&] {
           const val::Value x = hg::get(ax(), "XLim"), y = hg::get(ax(), "YLim");
           selectRectangle(x.number(0), y.number(0), x.number(1), y.number(1));
         }},
        {"Edit › Select › None again", [&] { menu("seleccionarNada"); }},
        {"Edit › Undo", [&] { menu("deshacer"); }},
        {"Edit › Redo", [&] { menu("rehacer"); }}});
}

TEST_F(PlanRepaintTest, APointsXTypedInItsDialogMovesItsCross) {
  // On a real desktop the property dialog stands over the plan in the picture grabbed from the
  // screen; the offscreen run compares the plan alone.
  if (qt::onRealWindowSystem()) GTEST_SKIP() << "the dialog covers the plan on a real desktop";
  const std::vector<test::SurveyPoint> shots = survey(31);
  importPoints(shots);
  menu("zoomextent");
  const test::SurveyPoint p = shots[8];
  play({{"the point's dialog",
         [&] {
           menu("seleccionPorPicado");
           at(p.x, p.y);
           rightPressInACorner();
           const hg::Handle w = dialog("proppuntos");
           ASSERT_NE(w, hg::kRoot);
         }},
        {"Edit › Select › All and None in the plan, the dialog open",
         [&] {
           menu("seleccionarTodo");
           menu("seleccionarNada");
         }},
        {"X typed in the dialog",
         [&] {
           const hg::Handle w = dialog("proppuntos");
           ASSERT_NE(w, hg::kRoot);
           user.in(w).type("edit1", std::to_string(p.x + 4.75)).in(hg::kRoot).run();
         }},
        {"its OK", [&] {
           const hg::Handle w = dialog("proppuntos");
           ASSERT_NE(w, hg::kRoot);
           user.in(w).press("pushbutton12").in(hg::kRoot).run();
         }}});
}

TEST_F(PlanRepaintTest, AVertexTypedFarOutsideDrawsTheWholeNewSegment) {
  // On a real desktop the property dialog stands over the plan in the picture grabbed from the
  // screen; the offscreen run compares the plan alone.
  if (qt::onRealWindowSystem()) GTEST_SKIP() << "the dialog covers the plan on a real desktop";
  const std::vector<test::SurveyPoint> shots = survey(23);
  importPoints(shots);
  menu("zoomextent");
  const double x0 = shots[2].x + 0.4, y0 = shots[2].y - 0.6;
  play({{"a polyline drawn",
         [&] {
           menu("dibujarPoligonoAbierto");
           at(x0, y0);
           at(x0 + 5.3, y0 + 3.9);
           at(x0 + 9.1, y0 + 1.2);
           at(x0 + 9.1, y0 + 1.2, hg::MouseButton::Right);
         }},
        {"its dialog, the first X typed as 1e9",
         [&] {
           press(fig(), "BTNseleccionPorPicado");
           at(x0 + 2.65, y0 + 1.95);
           rightPressInACorner();
           const hg::Handle w = dialog("proplineas");
           ASSERT_NE(w, hg::kRoot);
           user.in(w).type("edit1", "1e9").in(hg::kRoot).run();
         }},
        {"its X typed back", [&] {
           const hg::Handle w = dialog("proplineas");
           ASSERT_NE(w, hg::kRoot);
           user.in(w).type("edit1", std::to_string(x0 - 2)).in(hg::kRoot).run();
         }}});
}

}  // namespace
}  // namespace calvian
