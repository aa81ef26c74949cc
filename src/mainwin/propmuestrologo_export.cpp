/*
 * Keeps one marked figure for the logo: finds or creates it, applies the caller's properties,
 * draws the picture into its axes and then makes it visible. The search goes by the
 * application-data mark, so a name or tag given by the caller does not hide the window from a
 * later call. Because drawing comes after the caller's properties, the white background set there
 * wins over a colour among them.
 */
#include "mainwin/propmuestrologo_export.h"

#include "mainwin/cargo_imagenes.h"
#include "mainwin/colormap_value.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/value/error.h"

namespace calvian {
namespace {

using val::Value;

// The window is marked with this application data, so that a live one is found again.
constexpr const char* kMark = "propmuestrologo_export";

hg::Handle layoutWindow() {
  for (hg::Handle w : hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)))
    if (hg::isappdata(w, kMark)) return w;
  // The figure starts invisible, so that it is not seen before its size, logo and colour are set;
  // the caller turns it on last.
  const hg::Handle window = hg::create(hg::Type::Figure, hg::kRoot,
                                       {{"Units", "pixels"},
                                        {"MenuBar", "none"},
                                        {"NumberTitle", "off"},
                                        {"IntegerHandle", "off"},
                                        {"Resize", "off"},
                                        {"HandleVisibility", "callback"},
                                        {"Colormap", colormapValue("jet", 64)},
                                        {"Visible", "off"},
                                        {"Name", "propMuestroLogo"},
                                        {"Tag", "figure1"}});
  hg::setappdata(window, kMark, Value(1.0));
  hg::create(hg::Type::Axes, window, {{"Tag", "axes1"}, {"Visible", "off"}});
  return window;
}

void openingFunction(hg::Handle window) {
  const ImagenesFile file = cargo_imagenes();
  const Value* logo = file.IMAGENES.findField("LogoMorvela");
  // Thrown before the axes are touched, so a reused window keeps its earlier picture.
  if (!logo) throw Error("botones.mat holds no logo picture (LogoMorvela)");
  const double rows = static_cast<double>(logo->dims()[0]);
  const double cols = static_cast<double>(logo->dims()[1]);
  hg::Handle axes = 0;
  for (hg::Handle h : hg::allChildren(window))
    if (hg::typeOf(h) == hg::Type::Axes) axes = h;
  // A reused window shows the logo once.
  hg::deleteObjects(hg::allChildren(axes));
  hg::create(
      hg::Type::Image, axes,
      {{"CData", *logo}, {"XData", Value::row({1, cols})}, {"YData", Value::row({1, rows})}});
  // Pixel centres lie on whole numbers, so the limits reach half a pixel further: 300 columns give
  // 0.5 to 300.5, a span of 300 over an axes 300 pixels wide, which shows the picture unscaled.
  hg::set(axes, {{"Visible", "off"},
                 {"XLim", Value::row({0.5, cols + 0.5})},
                 {"YLim", Value::row({0.5, rows + 0.5})},
                 {"YDir", "reverse"},
                 {"Units", "pixels"},
                 {"Position", Value::row({50, 50, cols, rows})}});
  hg::set(window, "Color", Value::row({1, 1, 1}));
  Value handles = Value::structure();
  handles.setField("figure1", Value(window));
  handles.setField("axes1", Value(axes));
  handles.setField("output", Value(window));
  hg::guidata(window, handles);
}

}  // namespace

hg::Handle propmuestrologo_export(const hg::PropList& pairs) {
  const hg::Handle window = layoutWindow();
  hg::set(window, pairs);
  openingFunction(window);
  hg::set(window, "Visible", Value("on"));
  return window;
}

// On a 1000 by 800 screen a logo of 200 rows and 300 columns gives left 500 - 150 - 50 = 300,
// bottom 400 - 100 - 50 = 250, width 400 and height 300. The 50 matches the axes offset used when
// drawing.
std::array<double, 4> logoWindowPosition(double screenWidth, double screenHeight, double rows,
                                         double columns) {
  return {screenWidth / 2 - columns / 2 - 50, screenHeight / 2 - rows / 2 - 50, columns + 100,
          rows + 100};
}

}  // namespace calvian
