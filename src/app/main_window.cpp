/*
 * Creates the program's one drawing window and, whenever its size changes, puts the pixel-sized
 * parts back in place. buildMainWindow fills the shared program state step by step: the figure
 * comes first because the controls are created in it, then the axes and the layer list, then the
 * status line and pop-up, and the toolbars last. reubicoBotones later reads those stored handles
 * and works out positions from the window height and the button size. It runs in seven guarded
 * parts, of which the palettes and corner buttons use the links collected while placing toolbar 2.
 */
#include "app/main_window.h"

#include "mainwin/colormap_value.h"
#include "mainwin/coords.h"
#include "mainwin/crear_menues.h"
#include "mainwin/init_botones_calvian.h"
#include "mainwin/newlim.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/units.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// Looks the setting up in valoresPorDefecto on each call, so the next call sees a changed value.
const Value& preference(const char* name) {
  return programState().valoresPorDefecto.field(name);
}

// The order is height, then width: entry 0 is used for vertical steps and entry 1 for horizontal
// ones.
std::array<double, 2> buttonSize() {
  const Value& size = programState().IMAGENES.field("size");
  return {size.number(0), size.number(1)};
}

// The parent is s.fig, so the figure must be stored in the state before the first call.
hg::Handle makeControl(const hg::PropList& props) {
  return hg::create(hg::Type::Uicontrol, programState().fig, props);
}

// Positions are fractions of the window, so the line scales with it; only the coordinate read-out
// is fitted again after a resize. The message text ends at 0.01 + 0.8 = 0.81, clear of the
// read-out frame that starts at 0.86.
void buildStatusLine() {
  ProgramState& s = programState();
  makeControl({{"Style", "frame"},
               {"Units", "normalized"},
               {"Position", Value::row({0, 0, 1, 0.06})},
               {"Tag", "frame de Informacion"}});
  s.frameXY = makeControl({{"Style", "frame"},
                           {"Units", "normalized"},
                           {"Position", Value::row({0.86, 0, 0.14, 0.06})},
                           {"Tag", "frame de (x,y)"}});
  s.xbox = makeControl({{"Style", "text"},
                        {"Units", "normalized"},
                        {"Position", Value::row({0.87, 0.01, 0.05, 0.04})},
                        {"Tag", "xbox"}});
  s.ybox = makeControl({{"Style", "text"},
                        {"Units", "normalized"},
                        {"Position", Value::row({0.94, 0.01, 0.05, 0.04})},
                        {"Tag", "ybox"}});
  s.infoHandle = makeControl({{"Style", "text"},
                              {"Units", "normalized"},
                              {"Position", Value::row({0.01, 0.01, 0.8, 0.04})},
                              {"HorizontalAlignment", "left"},
                              {"Value", 1.0},
                              {"Tag", "Informacion"},
                              {"String", texto("LEYENDABIENVENIDA")}});
}

// Needs the "layers" list and the "layer" preference in place, since they supply the rows and the
// chosen row. The left edge depends on how many toolbar-1 buttons the state holds at this moment;
// reubicoBotones applies the same formula again for the count it finds then.
void buildLayerPopUp() {
  const ProgramState& s = programState();
  const hg::PixelRect fig = hg::pixelPosition(s.fig);
  const auto [a, b] = buttonSize();
  const double axLeft = preference("axstdpos").number(0);
  const double x = b * static_cast<double>(s.sax_botonera1.size());
  makeControl({{"Style", "popupmenu"},
               {"Tag", "PopUpDeCapas"},
               {"BackgroundColor", Value::row({1, 1, 1})},
               {"Units", "pixels"},
               {"String", hg::getappdata(s.fig, "layers")},
               {"Value", preference("layer")},
               {"Callback", "k72('setearLayerPorDefectoConPopUp')"},
               {"Position", Value::row({x, fig.h - a - 2, fig.w * axLeft, b})}});
}

// Runs one part of the layout; a failure ends that part only.
template <typename F>
void guarded(F&& part) {
  // Nothing is rolled back: if the third button of a loop throws, the first two keep their new
  // places. Exceptions not derived from std::exception still pass through.
  try {
    part();
  } catch (const std::exception&) {
  }
}

// Position is left, bottom, width, height, so only entry 1 changes and the rest is written back as
// read. The number counts in the object's own units; the callers here pass pixels.
void setBottom(hg::Handle h, double bottom) {
  Value p = hg::get(h, hg::prop::Position);
  p.setNumber(1, bottom);
  hg::set(h, hg::prop::Position, p);
}

double bottomOf(hg::Handle h) {
  return hg::get(h, hg::prop::Position).number(1);
}

// Entry k belongs to button k of toolbar 2. A button whose UserData is not text still gets an
// empty entry, because skipping it would shift the later ones onto the wrong buttons.
std::vector<std::string> toolbar2Links() {
  std::vector<std::string> links;
  for (hg::Handle b : programState().sax_botonera2) {
    const Value& u = hg::get(b, hg::prop::UserData);
    links.push_back(u.isChar() ? u.str() : std::string());
  }
  return links;
}

}  // namespace

void buildMainWindow() {
  ProgramState& s = programState();
  s.fig = hg::create(hg::Type::Figure, hg::kRoot,
                     {{"Visible", "off"},
                      {"Colormap", colormapValue("gray", 20)},
                      {"Units", "pixels"},
                      {"Position", Value::row({2000, 2000, 1000, 1000})},
                      {"IntegerHandle", "off"},
                      {"Renderer", "painters"},
                      {"DeleteFcn", "k72('salir')"},
                      {"Interruptible", "on"}});
  // If a figure tagged "banner" is open it becomes the current figure; with none open the loop
  // does nothing.
  for (hg::Handle banner : hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).tag("banner")))
    hg::makeCurrentFigure(banner);
  hg::set(s.fig, {{"WindowButtonDownFcn", "k72down"},
                  {"WindowButtonUpFcn", ""},
                  {"WindowButtonMotionFcn", "coords"},
                  {"ResizeFcn", "k72('reubicoBotones')"},
                  {"Interruptible", "off"},
                  {"DoubleBuffer", "on"},
                  {"Name", tituloDe(texto("SINTITULO"))},
                  {"Tag", "QUELVARFIG"},
                  {"NumberTitle", "off"},
                  {"Resize", "on"},
                  {"MenuBar", "none"},
                  {"KeyPressFcn", "k72('teclazo')"},
                  {"CloseRequestFcn", "k72('salir')"},
                  {"Units", "pixels"}});
  crearMenues();

  // The grid lines show only when the preference "grilla" is the text "ver".
  const bool grid = preference("grilla").isText("ver");
  s.ax = hg::create(hg::Type::Axes, s.fig,
                    {{"Position", preference("axstdpos")},
                     {"XColor", "k"},
                     {"Box", "on"},
                     {"YColor", "k"},
                     {"Color", "w"},
                     {"DrawMode", "fast"},
                     {"Tag", "QUELVARAXES"},
                     {"XGrid", grid ? "on" : "off"},
                     {"YGrid", grid ? "on" : "off"},
                     {"ZGrid", "off"},
                     {"XTickMode", "auto"},
                     {"YTickMode", "auto"},
                     {"XLimMode", "manual"},
                     {"YLimMode", "manual"},
                     {"XLim", Value::row({-10, 10})},
                     {"YLim", Value::row({-8, 8})},
                     {"XTickLabel", Value()},
                     {"YTickLabel", Value()},
                     {"DataAspectRatio", Value::row({1, 1, 1})},
                     {"Units", "normalized"}});
  // The list must exist before buildLayerPopUp reads it, and layersVisibles must hold one flag per
  // name: here one layer, shown.
  hg::setappdata(s.fig, "layers", Value::cellRow({Value(texto("LAYERNombreLayerDefecto"))}));
  s.layersVisibles = {1.0};
  // With "add", further plotting keeps what the axes already hold instead of clearing them.
  hg::set(s.ax, "NextPlot", Value("add"));

  buildStatusLine();
  buildLayerPopUp();
  initBotonesCalvian();
}

// Button places are computed afresh from the window height, not shifted from the old ones, so
// repeated calls do not drift. Part 2 must stay ahead of parts 4 and 5, which use its links, and
// part 5 also reads the bottoms it has just set.
void reubicoBotones() {
  const ProgramState& s = programState();
  // 1. Toolbar 1 along the top edge.
  guarded([&] {
    const double H = hg::pixelPosition(s.fig).h;
    const double bh = buttonSize()[0];
    for (hg::Handle b : s.sax_botonera1) setBottom(b, H - bh - 2);
  });
  // 2. Toolbar 2 down the left edge, one button height below toolbar 1.
  std::vector<std::string> links;
  // In a window 600 high with buttons 24 high, toolbar 1 has its bottom at 574, button 0 here at
  // 600 - 72 - 2 = 526 and button 1 at 502. Should a button fail, links stays empty and parts 4
  // and 5 move nothing.
  guarded([&] {
    const double H = hg::pixelPosition(s.fig).h;
    const double bh = buttonSize()[0];
    for (std::size_t i = 0; i < s.sax_botonera2.size(); ++i)
      setBottom(s.sax_botonera2[i], (H - 3 * bh - 2) - static_cast<double>(i) * bh);
    links = toolbar2Links();
  });
  // 3. The layer pop-up right after the last button of toolbar 1.
  guarded([&] {
    const hg::PixelRect fig = hg::pixelPosition(s.fig);
    const auto [bh, bw] = buttonSize();
    // The left edge of the axes is a fraction of the window, so multiplying it by the window width
    // gives pixels: 0.1 of 1000 makes the pop-up 100 wide. With 10 buttons 26 wide it starts at
    // 260.
    const double a = hg::get(s.ax, hg::prop::Position).number(0);
    const auto popups = hg::findall(s.fig, hg::Query().tag("PopUpDeCapas"));
    const double c = static_cast<double>(s.sax_botonera1.size());
    for (hg::Handle p : popups)
      hg::set(p, hg::prop::Position, Value::row({c * bw, fig.h - bh - 2, fig.w * a, bw}));
  });
  // 4. Each palette as a column level with the toolbar-2 button that owns it.
  guarded([&] {
    const double H = hg::pixelPosition(s.fig).h;
    const double bh = buttonSize()[0];
    // Ties the link text in a toolbar-2 button's UserData to the palette that button owns.
    const std::pair<const char*, const hg::Handles*> palettes[] = {
        {"BTNBotoneraFlotanteDibujarLineas", &s.sax_botonera4},
        {"BTNBotoneraManejoDePuntos", &s.sax_botonera5},
        {"BTNBotoneraFlotanteSeleccionar", &s.sax_botonera6}};
    for (std::size_t k = 0; k < links.size(); ++k) {
      if (links[k].empty()) continue;
      for (const auto& [key, buttons] : palettes) {
        if (links[k] != key) continue;
        // Gives the bottom of toolbar-2 button k itself: with height 600, button height 24 and k =
        // 1 it is 600 - 96 - 2 = 502. Later palette buttons go down one height each.
        const double top = H - (static_cast<double>(k) + 3) * bh - 2;
        for (std::size_t j = 0; j < buttons->size(); ++j)
          setBottom((*buttons)[j], top - static_cast<double>(j) * bh);
        break;
      }
    }
  });
  // 5. The corner buttons with their toolbar-2 buttons.
  guarded([&] {
    // A corner button belongs to the toolbar-2 button whose link equals its Tag; without a match
    // it stays where it is.
    for (hg::Handle corner : s.sax_botonera3)
      for (std::size_t k = 0; k < links.size(); ++k)
        if (links[k] == hg::get(corner, hg::prop::Tag).str())
          setBottom(corner, bottomOf(s.sax_botonera2[k]));
  });
  // 6. The drawing axes up to one pixel under toolbar 1, at equal scale.
  guarded([&] {
    const hg::PixelRect fig = hg::pixelPosition(s.fig);
    const double bh = buttonSize()[0];
    Value p = hg::get(s.ax, hg::prop::Position);
    // The height is a fraction of the window, measured from the axes' own bottom. For a window 600
    // high, buttons 24 high and a bottom of 0.06, the top is 573 / 600 = 0.955 and the height
    // 0.895.
    const double height = (fig.h - bh - 3) / fig.h - p.number(1);
    // A window too low for any drawing area keeps the old axes; the return leaves only this part,
    // so the read-out is still fitted.
    if (!(height > 0)) return;
    p.setNumber(3, height);
    hg::set(s.ax, hg::prop::Position, p);
    const Value xl = hg::get(s.ax, hg::prop::XLim), yl = hg::get(s.ax, hg::prop::YLim);
    const auto lim =
        newlim({xl.number(0), xl.number(1)}, {yl.number(0), yl.number(1)},
               {p.number(0), p.number(1), p.number(2), p.number(3)}, {fig.x, fig.y, fig.w, fig.h});
    // Without a result the limits stay as they are, although the new height is already set.
    if (!lim) return;
    hg::set(s.ax, {{"XLim", Value::row({lim->x[0], lim->x[1]})},
                   {"YLim", Value::row({lim->y[0], lim->y[1]})},
                   {"DataAspectRatio", Value::row({1, 1, 1})}});
  });
  // 7. The coordinate read-out fitted to its texts.
  guarded([] { fitCoordinateReadout(); });
}

}  // namespace calvian
