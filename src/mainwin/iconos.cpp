#include "mainwin/iconos.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"

namespace calvian {
namespace {

using val::Value;
using Points = std::vector<double>;

constexpr double kPi = std::numbers::pi;

// The caller's properties follow the defaults in the list; they are taken by value so that they
// can be moved.
hg::Handle line(const Points& x, const Points& y, hg::PropList more = {}) {
  hg::PropList props = {{"XData", Value::row(x)}, {"YData", Value::row(y)}, {"Color", "k"}};
  for (auto& p : more) props.push_back(std::move(p));
  return hg::create(hg::Type::Line, hg::gca(), props);
}

// Puts the line at z = 1, with one height for each x as ZData needs.
hg::Handle lineAtHeight(const Points& x, const Points& y, hg::PropList more = {}) {
  more.emplace_back("ZData", Value::row(Points(x.size(), 1.0)));
  return line(x, y, std::move(more));
}

hg::Handle centredText(const std::string& text, double y, hg::PropList more = {}) {
  hg::PropList props = {{"Position", Value::row({0.5, y, 0})},
                        {"String", Value(text)},
                        {"Color", "k"},
                        {"HorizontalAlignment", "center"},
                        {"VerticalAlignment", "middle"},
                        {"FontUnits", "pixels"}};
  for (auto& p : more) props.push_back(std::move(p));
  return hg::create(hg::Type::Text, hg::gca(), props);
}

// A small terrain seen obliquely: a 7 x 7 grid leaning right, a hill in the middle.
hg::Handle terrainMesh(double shrink, double zSign, bool colour) {
  // i runs fastest in the three arrays, so neighbours in j lie seven entries apart.
  std::vector<double> x(49), y(49), z(49);
  for (int j = 0; j < 7; ++j)
    for (int i = 0; i < 7; ++i) {
      const std::size_t k = static_cast<std::size_t>(j * 7 + i);
      // Zero along the whole border, where i or j is 0 or 6, and 1 at the middle node i = j = 3.
      const double hill = std::sin(kPi * i / 6) * std::sin(kPi * j / 6);
      // Unshrunk, x runs from 0.05 to 0.05 + 0.5092 + 0.3908 = 0.95, and j shifts it sideways
      // without touching y, which gives the lean. The shrink works about the centre 0.5: with 0.5
      // the range becomes 0.275 to 0.725.
      x[k] = (0.05 + j * (0.5092 / 6) + i * (0.3908 / 6) - 0.5) * shrink + 0.5;
      y[k] = (0.05 + i * 0.15 - 0.5) * shrink + 0.5;
      // Heights go from 0.2047 at the border to 1.1154 at the top; a zSign of -1 turns the hill
      // into a hollow.
      z[k] = zSign * (0.2047 + (1.1154 - 0.2047) * hill);
    }
  hg::PropList props = {{"XData", Value::matrix(7, 7, x)},
                        {"YData", Value::matrix(7, 7, y)},
                        {"ZData", Value::matrix(7, 7, z)},
                        {"FaceColor", "none"},
                        {"EdgeColor", "k"}};
  // Colours the mesh by height; without CData the edges keep the plain black set above.
  if (colour) props.emplace_back("CData", Value::matrix(7, 7, z));
  return hg::create(hg::Type::Surface, hg::gca(), props);
}

hg::Handle blackPatch(const Points& x, const Points& y) {
  return hg::create(hg::Type::Patch, hg::gca(),
                    {{"XData", Value::column(x)},
                     {"YData", Value::column(y)},
                     {"ZData", Value::column(Points(x.size(), 1.0))},
                     {"FaceColor", "k"},
                     {"EdgeColor", "none"}});
}

// A magnifier: the lens ring and its handle as one outline of 83 vertices.
std::pair<Points, Points> magnifier() {
  Points x, y;
  const double cx = 0.375, cy = 0.625, r = 0.3167;
  // The arc leaves a gap of 0.3 radians centred on -45 degrees, at the lower right, where the
  // handle joins the ring.
  const double start = -kPi / 4 + 0.15, sweep = 2 * kPi - 0.3;
  for (int k = 0; k < 80; ++k) {
    // Dividing by 79 puts the last of the 80 points exactly at the end of the sweep.
    const double t = start + sweep * k / 79;
    x.push_back(cx + r * std::cos(t));
    y.push_back(cy + r * std::sin(t));
  }
  // The two outer corners of the handle and a repeat of the first point close the outline: 80 + 3
  // = 83 vertices.
  x.insert(x.end(), {0.855, 0.925, x.front()});
  y.insert(y.end(), {0.075, 0.145, y.front()});
  return {x, y};
}

hg::Handles ellipse(bool withCentre) {
  Points x, y;
  // 65 points over 64 steps, so the last one falls on the first and the curve closes.
  for (int k = 0; k < 65; ++k) {
    const double t = 2 * kPi * k / 64;
    x.push_back(0.5 + 0.4 * std::cos(t));
    y.push_back(0.5 + 0.3 * std::sin(t));
  }
  hg::Handles out{lineAtHeight(x, y)};
  if (withCentre)
    out.push_back(lineAtHeight({0.5}, {0.5}, {{"LineStyle", "none"}, {"Marker", "+"}}));
  return out;
}

// Both outlines repeat their first vertex at the end to close. The open polyline reuses the
// polygon by taking only its first five points.
const Points kPolyX{0.5, 0.2, 0.6, 0.7, 0.3, 0.5}, kPolyY{0.5, 0.8, 0.7, 0.4, 0.15, 0.5};
const Points kSquareX{0.2, 0.8, 0.8, 0.2, 0.2}, kSquareY{0.2, 0.2, 0.8, 0.8, 0.2};

// Expects a name already in lower case. An empty result means there is no drawing for it and sends
// iconos on to the labels.
std::optional<hg::Handles> picture(const std::string& name) {
  if (name == "kriggeado") return hg::Handles{terrainMesh(1, 1, true)};
  if (name == "circulo") {
    Points x, y;
    for (int k = 0; k < 64; ++k) {
      // t runs from -0.1 to 6.2, a span of 6.3 that just exceeds a full turn of about 6.283, so
      // the ends overlap and leave no opening.
      const double t = -0.1 + 0.1 * k;
      x.push_back(0.5 + 0.4 * std::cos(t));
      y.push_back(0.5 + 0.35 * std::sin(t));
    }
    return hg::Handles{line(x, y)};
  }
  if (name == "elipse") return ellipse(false);
  if (name == "elipsecentro") return ellipse(true);
  if (name == "igual")
    return hg::Handles{line({0.3, 0.7}, {0.6, 0.6}, {{"LineWidth", Value(1.5)}}),
                       line({0.3, 0.7}, {0.4, 0.4}, {{"LineWidth", Value(1.5)}})};
  if (name == "borrar")
    return hg::Handles{line({0.2, 0.5, 0.5, 0.2, 0.2, 0.5, 0.8, 0.8, 0.5, 0.5, 0.8},
                            {0.3, 0.3, 0.2, 0.2, 0.3, 0.8, 0.8, 0.7, 0.2, 0.3, 0.8})};
  if (name == "zoom") return hg::Handles{terrainMesh(0.5, -1, false)};
  if (name == "tin")
    return hg::Handles{
        centredText("PDE", 0.44, {{"FontSize", Value(12.0)}, {"FontWeight", "normal"}})};
  if (name == "poligono") return hg::Handles{lineAtHeight(kPolyX, kPolyY)};
  if (name == "polilinea")
    return hg::Handles{
        line({kPolyX.begin(), kPolyX.begin() + 5}, {kPolyY.begin(), kPolyY.begin() + 5})};
  if (name == "recta") return hg::Handles{lineAtHeight(kSquareX, kSquareY)};
  if (name == "rectac") {
    // The marker is created before the square but returned after it, so the order of the handles
    // is not the order of creation. The same holds for the inner triangle of "triangulo2".
    const hg::Handle marker = lineAtHeight({0.5}, {0.5}, {{"LineStyle", "none"}, {"Marker", "+"}});
    return hg::Handles{lineAtHeight(kSquareX, kSquareY), marker};
  }
  if (name == "triangulo") return hg::Handles{line({0.1, 0.9, 0.5, 0.1}, {0.2, 0.2, 0.9, 0.2})};
  if (name == "triangulo2") {
    const hg::Handle small = line({0.5, 0.3, 0.7, 0.5}, {0.2, 0.55, 0.55, 0.2});
    return hg::Handles{line({0.1, 0.9, 0.5, 0.1}, {0.2, 0.2, 0.9, 0.2}), small};
  }
  if (name == "zoom2") {
    const auto [mx, my] = magnifier();
    const hg::Handle outline = blackPatch(mx, my);
    return hg::Handles{
        outline,
        blackPatch({0.2917, 0.3583, 0.3917, 0.3917, 0.3583, 0.2917, 0.2583, 0.2583, 0.2917},
                   {0.6083, 0.6083, 0.6417, 0.7083, 0.7417, 0.7417, 0.7083, 0.6417, 0.6083})};
  }
  return std::nullopt;
}

// Keys have to be in lower case, because they are compared with the lowercased name; an entry
// whose key picture already draws would never be reached.
const std::pair<const char*, const char*> kLabels[] = {
    {"radios", "Radios"},
    {"arcos", "Arcos"},
    {"picar", "Picar"},
    {"importar", "Importar"},
    {"propiedadespuntos", "Propiedades"},
    {"porpicado", "por Picado"},
    {"region", "Region"},
    {"todo", "Todo"},
    {"nada", "Nada"},
    {"segmento", "Segmento"},
    {"poligonal", "Poligonal"},
    {"paralelas", "Paralelas"},
    {"radiales", "Radiales"},
    {"policerrado", "Cerrada"},
    {"poliabierto", "Abierta"},
    {"zoomon", "Por Region"},
    {"cancelarzoom", "Apagar Zoom"},
    {"zoomextent", "Ver Todo"},
    {"colordefecto", "C"},
    {"puntodefecto", "P"},
    {"tamaniodefecto", "T"},
    {"fontdefecto", "F"},
    {"layeractual", "L"},
    {"hatchdefecto", "H"},
    {"arco", "Arco"},
    {"spline", "Spline"},
    {"cuadrado", "Cuadrado"},
    {"cuadradoc", "Cuadrado Curvado"},
    {"rectangulo", "Rectangulo"},
    {"rectanguloc", "Rectangulo Curvado"},
    {"cortar", "Cortar"},
    {"copiar", "Copiar"},
    {"pegar", "Pegar"},
    {"deshacer", "Undo"},
    {"intersectlineas", "Intersectar lineas"},
    {"seleccionar", "Selecc"},
    {"salvar", "Salvar"},
    {"preview", "Preview"},
    {"imprimir", "Imprimir"},
    {"arbol", "Arbol"},
    {"puente", "Puente"},
    {"laguna", "Laguna"},
    {"muros", "Muros"},
};

}  // namespace

hg::Handles iconos(std::string_view action) {
  std::string name(action);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for accented letters.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (auto drawn = picture(name)) return *drawn;
  for (const auto& [key, text] : kLabels)
    if (name == key) return {centredText(text, 0.5)};
  return {centredText("???", 0.5)};
}

}  // namespace calvian
