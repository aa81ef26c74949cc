// Writes a drawing edited through the five property dialogs as a 2-D DXF file, and beside it
// the values the edits left (edited.json), for check_edited_dxf.py to read back with ezdxf:
//   edited_dxf_sample <folder>
// A polyline gets a moved vertex, heights, a wider line and a point on each vertex; a point new
// coordinates and identifier; a rounded frame a new centre and size; a text a larger size, an
// angle and a new place; a north arrow a turn.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "editor/estilos_norte.h"
#include "exchange/dxf_entities.h"
#include "exchange/dxf_file.h"
#include "exchange/export_dxf_dwg.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/world.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"
#include "properties/properties_functions.h"
#include "properties/proplineas_export.h"
#include "properties/propnorte_export.h"
#include "properties/proppuntos_export.h"
#include "properties/proprectangle_export.h"
#include "properties/proptextos_export.h"
#include "state/program_state.h"

namespace {

using namespace calvian;
using namespace calvian::properties;
using val::Value;

// Builds by hand the part of the main window that the dialogs and the export work on. It creates
// graphics objects, so main calls it only once a world exists, and before it opens a dialog.
void setUp() {
  hg::setScreen(1024, 768, 96);
  ProgramState& s = programState();
  const auto texts = val::loadMat(val::shareDir() / "EN.mat");
  // The interface texts are replaced only if the variable is found in the file; otherwise the
  // state keeps what it had.
  if (const Value* t = val::findVariable(texts, "TEXTOS")) s.TEXTOS = *t;
  Value prefs = Value::structure();
  prefs.setField("layer", Value(1.0));
  prefs.setField("tol", Value(0.1));
  prefs.setField("LineWidth", Value(1.0));
  prefs.setField("LineColor", Value::row({0, 0, 0}));
  prefs.setField("FontSize", Value(7.0));
  prefs.setField("Marker", Value("+"));
  prefs.setField("MarkerSize", Value(3.0));
  prefs.setField("DXF2DWGparameters", Value(" -acad14 -dwg"));
  for (const char* place :
       {"POSPropLineas", "POSPropPuntos", "POSPropRectangle", "POSPropTextos", "POSPropNorte"})
    prefs.setField(place, Value::row({0.3, 0.3, 0.16, 0.5}));
  s.valoresPorDefecto = prefs;
  s.escala = 2;
  s.fig = hg::create(
      hg::Type::Figure, hg::kRoot,
      {{"Visible", "off"}, {"Units", "pixels"}, {"Position", Value::row({0, 0, 1000, 700})}});
  // The limits span 140 by 100 units around the objects that main creates, with equal scales on
  // both axes. Coordinates for a new sample object should be chosen inside them.
  s.ax = hg::create(hg::Type::Axes, s.fig,
                    {{"Units", "normalized"},
                     {"Position", Value::row({0.05, 0.05, 0.9, 0.9})},
                     {"XLim", Value::row({6280, 6420})},
                     {"YLim", Value::row({4150, 4250})},
                     {"DataAspectRatio", Value::row({1, 1, 1})},
                     {"NextPlot", "add"}});
  s.infoHandle = hg::create(hg::Type::Uicontrol, s.fig, {{"Style", "text"}});
  // Objects name their layer by its position in this list, counted from 1, in their UserData: 2 is
  // Stakeout. The names are repeated as plain text in edited.json, so reordering or renaming them
  // here means changing them there too.
  hg::setappdata(s.fig, "layers",
                 Value::cellRow({Value("Survey"), Value("Stakeout"), Value("Frames")}));
  registerPropertiesFunctions();
  // Hands the north arrow dialog its outlines: the two columns of the editor's shape matrix become
  // separate x and y vectors. It has to be in place before the arrow is edited.
  setNorthArrowStyles([](int estilo) {
    const editor::NorthArrowStyle style = editor::estilosNorte(estilo);
    NorthArrowFigure f;
    f.estilo = style.estilo;
    for (Eigen::Index i = 0; i < style.shape.rows(); ++i) {
      f.x.push_back(style.shape(i, 0));
      f.y.push_back(style.shape(i, 1));
    }
    return f;
  });
}

// Each dialog as the user drives it: a control's text typed, a button pressed.
template <class Dialog>
struct Driver {
  // Only a reference to the dialog is kept, beside the window handle that open() returned.
  // Controls are looked up by tag at each use, so no control handle is held from one step to the
  // next.
  Dialog& d;
  hg::Handle win;
  hg::Handle control(const char* tag) const { return dialogs::GuiHandles::of(win)[tag]; }
  void press(const char* tag) { d.call(std::string(tag) + "_Callback", control(tag)); }
  // The text goes into the control before its callback runs, as it does when a user finishes
  // typing; in the other order the callback would run with the old text still in place.
  void type(const char* tag, const char* text) {
    hg::set(control(tag), "String", Value(text));
    press(tag);
  }
};

hg::Handle ax() {
  return programState().ax;
}

// Formats numbers as a JSON array: {6305, 4230.5} becomes "[6305, 4230.5]", and an empty vector
// "[]". Ten significant digits leave six decimals for coordinates of this size. A NaN would be
// printed as a word that JSON does not accept, so callers must leave NaNs out.
std::string list(const std::vector<double>& v) {
  std::string out = "[";
  for (std::size_t i = 0; i < v.size(); ++i) {
    char b[64];
    std::snprintf(b, sizeof b, "%s%.10g", i ? ", " : "", v[i]);
    out += b;
  }
  return out + "]";
}
std::vector<double> vec(std::span<const double> s) {
  return {s.begin(), s.end()};
}

}  // namespace

// Exit codes: 2 for a wrong argument count, 1 when the export throws, 0 otherwise. The folder is
// not created here, so it should exist beforehand.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: edited_dxf_sample <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  hg::ScopedWorld world;
  setUp();

  // The polyline on the second layer: vertex 2 moved, heights, width 2, a point on each vertex.
  const hg::Handle line = hg::create(hg::Type::Line, ax(),
                                     {{"XData", Value::row({6301.27, 6318.54, 6333.9, 6352.08})},
                                      {"YData", Value::row({4171.33, 4183.61, 4179.02, 4191.75})},
                                      {"UserData", Value(2.0)}});
  Driver<PropLineas> pl{proplineas(), proplineas().open({{"pointhandle", Value(line)}})};
  // This press has to come before the typing: the values are meant for vertex 2, whose (6318.54,
  // 4183.61) becomes (6319.125, 4185.5) with height 98.25. The other three vertices keep their
  // plan position.
  pl.press("pushbutton11");
  pl.type("edit1", "6319.125");
  pl.type("edit2", "4185.5");
  pl.type("edit3", "98.25");
  pl.press("pushbutton3");
  pl.press("pushbutton15");
  pl.press("pushbutton12");

  // The point on the first layer: new place and identifier.
  const hg::Handle point = hg::create(hg::Type::Line, ax(),
                                      {{"XData", Value(6371.42)},
                                       {"YData", Value(4201.87)},
                                       {"ZData", Value(101.7)},
                                       {"Marker", Value("o")},
                                       {"LineStyle", Value("none")},
                                       {"Tag", Value("17: wall")},
                                       {"UserData", Value(1.0)}});
  // The point starts with identifier 17, the number at the head of its tag, and edit5 gives it 18.
  // Its handle is used again below, both to write its new place and to keep it out of the points
  // set on the polyline.
  Driver<PropPuntos> pp{proppuntos(), proppuntos().open({{"pointhandle", Value(point)}})};
  pp.type("edit1", "6372.5");
  pp.type("edit2", "4203.25");
  pp.type("edit3", "102.4");
  pp.type("edit5", "18");
  pp.press("pushbutton12");

  // The rounded frame on the third layer: new centre and size, rebuilt on its layer.
  const hg::Handle rect = hg::create(hg::Type::Rectangle, ax(),
                                     {{"Position", Value::row({6290.5, 4225.25, 24, 12})},
                                      {"Curvature", Value::row({0.2, 0.3})},
                                      {"Visible", Value("off")}});
  // The frame is a pair of objects: a hidden rectangle with corner, width and height, and the
  // visible closed line drawn from it, 6290.5 + 24 = 6314.5 and 4225.25 + 12 = 4237.25. The line's
  // UserData holds the layer, while the rectangle's holds the handle of the line, set just below;
  // the dialog is given both.
  const hg::Handle frame =
      hg::create(hg::Type::Line, ax(),
                 {{"XData", Value::row({6290.5, 6314.5, 6314.5, 6290.5, 6290.5})},
                  {"YData", Value::row({4237.25, 4237.25, 4225.25, 4225.25, 4237.25})},
                  {"UserData", Value(3.0)}});
  hg::set(rect, "UserData", Value(frame));
  Driver<PropRectangle> pr{
      proprectangle(),
      proprectangle().open({{"rectangleHandle", Value(rect)}, {"polylineHandle", Value(frame)}})};
  // A centre of (6305, 4230.5) and a size of 30 by 14 put the new frame between 6290 and 6320 in x
  // and between 4223.5 and 4237.5 in y.
  pr.type("edit1", "6305");
  pr.type("edit2", "4230.5");
  pr.type("edit3", "30");
  pr.type("edit4", "14");
  pr.press("pushbutton12");
  // The edit builds a new line, so the old frame handle must not be used from here on. The
  // rectangle's UserData leads to the new one, and can be read only after the button press.
  const hg::Handle rebuilt = static_cast<hg::Handle>(hg::userDataOf(rect).number(0));

  // The text: one size step (escala 2), an angle and a new place.
  const hg::Handle text = hg::create(hg::Type::Text, ax(),
                                     {{"Position", Value::row({6345.6, 4215.3, 0})},
                                      {"String", Value("Well 3")},
                                      {"FontSize", Value(14.0)},
                                      {"Tag", Value("7")},
                                      {"UserData", Value(1.0)}});
  Driver<PropTextos> pt{proptextos(), proptextos().open({{"texthandle", Value(text)}})};
  pt.press("pushbutton8");
  pt.type("edit4", "30");
  // This place is written into edited.json as fixed numbers, not read back from the text object,
  // so a change here must be repeated there.
  pt.type("edit1", "6350.75");
  pt.type("edit2", "4218.5");
  pt.press("pushbutton9");

  // The north arrow: turned by 20 degrees.
  const editor::NorthArrowStyle style = editor::estilosNorte(1);
  // The outline of style 1 is enlarged six times and moved to (6400.2, 4160.4): a shape point (0,
  // 1) would land at (6400.2, 4166.4).
  std::vector<double> nx, ny;
  for (Eigen::Index i = 0; i < style.shape.rows(); ++i) {
    nx.push_back(6400.2 + 6 * style.shape(i, 0));
    ny.push_back(4160.4 + 6 * style.shape(i, 1));
  }
  const hg::Handle north = hg::create(hg::Type::Line, ax(),
                                      {{"XData", Value::row(nx)},
                                       {"YData", Value::row(ny)},
                                       {"UserData", Value(1.0)},
                                       {"Tag", Value("NorteNorteNorte:1:0")}});
  Driver<PropNorte> pn{propnorte(), propnorte().open({{"pointhandle", Value(north)}})};
  pn.type("edit1", "20");
  pn.press("pushbutton1");
  // The arrow is looked up again by the start of its tag instead of through the handle it was
  // created with. With several matches the last one wins; with none the handle stays 0, and the
  // reads below need a real arrow.
  hg::Handle arrow = 0;
  for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line)))
    if (hg::tagOf(h).rfind("NorteNorteNorte", 0) == 0) arrow = h;

  try {
    // The scene is taken after the last edit, so the file and the values written beside it
    // describe the same drawing. The options are passed explicitly, so the -dwg in the preferences
    // does not apply to this export. The scene is needed again for the text height in the JSON.
    const exchange::DxfScene scene = exchange::currentScene(2, " -acad14 -dxf");
    exchange::writeDxfFile(folder / "edited_2d.dxf", scene);
    std::vector<double> px, py;
    // Picks out the points the dialog set on the polyline's vertices: lines with one vertex on
    // layer 2, other than the separately edited point. They come in the order of the search, which
    // need not be that of the vertices, so they should be compared as a set.
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line)))
      if (h != point && hg::xdataOf(h).size() == 1 && hg::userDataOf(h).number(0) == 2) {
        px.push_back(hg::xdataOf(h)[0]);
        py.push_back(hg::ydataOf(h)[0]);
      }
    // The arrow's first drawn vertex.
    std::vector<double> ax0, ay0;
    // NaN entries separate strokes and have no place in a drawing, so the first real vertex is
    // taken; the loop ends as soon as one is stored.
    for (std::size_t i = 0; i < hg::xdataOf(arrow).size() && ax0.empty(); ++i)
      if (!std::isnan(hg::xdataOf(arrow)[i])) {
        ax0.push_back(hg::xdataOf(arrow)[i]);
        ay0.push_back(hg::ydataOf(arrow)[i]);
      }
    // Apart from the layer names and the text's string and place, the values are read from the
    // objects as the dialogs left them, not copied from what was typed. Polyline and point heights
    // are left out, as only x and y are written. Tags go in without escaping, so they must not
    // contain quotes or backslashes.
    std::ofstream json(folder / "edited.json");
    json << "{\n"
         << " \"polyline\": {\"layer\": \"Stakeout\", \"x\": " << list(vec(hg::xdataOf(line)))
         << ", \"y\": " << list(vec(hg::ydataOf(line))) << "},\n"
         << " \"points\": {\"layer\": \"Stakeout\", \"x\": " << list(px) << ", \"y\": " << list(py)
         << "},\n"
         << " \"point\": {\"layer\": \"Survey\", \"x\": " << list(vec(hg::xdataOf(point)))
         << ", \"y\": " << list(vec(hg::ydataOf(point))) << "},\n"
         << " \"frame\": {\"layer\": \"Frames\", \"x\": " << list(vec(hg::xdataOf(rebuilt)))
         << ", \"y\": " << list(vec(hg::ydataOf(rebuilt))) << "},\n"
         << " \"text\": {\"string\": \"Well 3\", \"x\": 6350.75, \"y\": 4218.5, \"rotation\": "
         << hg::numberOf(text, hg::prop::Rotation) << ", \"tag\": \"" << hg::tagOf(text)
         << "\", \"height\": " << list({exchange::dxfTextHeight(text, scene)}) << "},\n"
         << " \"north\": {\"tag\": \"" << hg::tagOf(arrow) << "\", \"x\": " << list(ax0)
         << ", \"y\": " << list(ay0) << "}\n"
         << "}\n";
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edited_dxf_sample: %s\n", e.what());
    return 1;
  }
  // The folder goes to standard output only on success; failures are reported on standard error.
  std::printf("%s\n", folder.string().c_str());
  return 0;
}
