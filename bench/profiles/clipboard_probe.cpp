// For the outside tools: puts a profile picture on the system clipboard the way the profile
// window's copy button does (the profile axes filling 90 % of a window 1.1 times the plot box's
// height), prints the window's pixel size, writes the file named by its argument once the
// clipboard holds the picture, and keeps the clipboard for ten seconds.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "platform/graphics/backend.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "platform/qt/figure_clipboard.h"
#include "profiles/profile_transfer.h"

int main(int argc, char** argv) {
  using namespace calvian;
  using val::Value;
  QApplication app(argc, argv);
  hg::ScopedWorld world;
  hg::setScreen(1920, 1200, 96);
  const hg::Handle fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  const hg::Handle axes = hg::create(hg::Type::Axes, fig,
                                     {{"XLim", Value::row({0, 250})},
                                      {"YLim", Value::row({100, 120})},
                                      {"DataAspectRatio", Value::row({10, 1, 1})}});
  hg::create(
      hg::Type::Line, axes,
      {{"XData", Value::row({0, 60, 130, 250})}, {"YData", Value::row({104, 111, 108, 117})}});
  const hg::Handle w = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  const hg::Handle copy = hg::copyobj(axes, w);
  hg::set(copy, {{"Units", Value("normalized")}, {"Position", Value::row({0.05, 0.05, 0.9, 0.9})}});
  const double widthOverHeight = 1 / profiles::plotBoxAspect(copy);
  const Value pos = hg::get(w, "Position");
  const double m = std::max(pos.number(2), pos.number(3));
  hg::set(w, "Position", Value::row({pos.number(0), pos.number(1), m, 1.1 * m / widthOverHeight}));
  if (!qt::copyFigureToClipboard(w)) return 1;
  const Value p = hg::get(w, "Position");
  std::printf("%g %g %g\n", p.number(2), p.number(3), widthOverHeight);
  std::fflush(stdout);
  if (argc > 1) std::ofstream(argv[1]) << "ready\n";
  QTimer::singleShot(10000, &app, &QApplication::quit);
  return app.exec();
}
