/*
 * Keeps two values of contourState() in step with the buttons that show them: ejemploTipoLineas,
 * the type being edited, and TipoLineas, the list for the levels. A callback changes one of them
 * first and then redraws its button if the window is shown. Pictures come from temporary axes that
 * are drawn, captured, recoloured and deleted. The list's "default" field tells the built-in type
 * (1) from the user's own list (0), and appending and removing both depend on it.
 */
#include "contours/line_types.h"

#include <algorithm>

#include "contours/draw_contour.h"
#include "mainwin/cargo_imagenes.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/axes_picture.h"
#include "platform/graphics/color.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/units.h"
#include "state/contour_state.h"

namespace calvian::contours {

using dialogs::GuiHandles;
using val::Value;

namespace {

// The order in which presses of the style button go round.
const std::vector<std::string> kStyles = {"-", "--", ":"};

bool windowShown(const GuiHandles& h) {
  return hg::ishandle(h.output()) && hg::get(h.output(), "Visible").str() == "on";
}

// Colours go in column by column, as the matrix is stored: red and blue, (1,0,0) and (0,0,1),
// become 1,0, 0,0, 0,1.
Value typesValue(const LineTypes& t, double isDefault) {
  Value v = Value::structure();
  std::vector<double> colors;
  for (int k = 0; k < 3; ++k)
    for (const auto& c : t.color) colors.push_back(c[static_cast<std::size_t>(k)]);
  v.setField("LineWidth", Value::column(t.width));
  v.setField("LineStyle", Value::cellOfTexts(t.style));
  v.setField("Color", Value::matrix(t.color.size(), 3, colors));
  v.setField("default", Value(isDefault));
  return v;
}

// A missing, empty or non-numeric flag counts as 1, so append then starts a new list instead of
// extending this one.
double isDefault(const Value& types) {
  const Value* d = types.isStruct() ? types.findField("default") : nullptr;
  return d && d->isNumeric() && !d->isEmpty() ? d->number(0) : 1;
}

// A picture of `lines` drawn into an invisible axes over `button`, with the pixels that are
// pure white taken as background and given `background`.
void pictureOnButton(const GuiHandles& h, const char* button, const hg::PropList& axesProps,
                     const std::function<void(hg::Handle)>& draw, const hg::Rgb& background) {
  const hg::Handle control = h[button];
  const hg::PixelRect p = hg::pixelPosition(control);
  const hg::Handle axes = hg::create(
      hg::Type::Axes, h.output(),
      {{"Units", "pixels"}, {"Position", Value::row({p.x, p.y, p.w, p.h})}, {"Visible", "off"}});
  try {
    for (const auto& [name, value] : axesProps) hg::set(axes, name, value);
    draw(axes);
    // The frame and the button are hidden just for the capture; the normal path and the catch
    // block both show them again.
    setAll(h, {"frame1"}, "Visible", Value("off"));
    hg::set(control, "Visible", Value("off"));
    Value picture = hg::axesPicture(axes);
    setAll(h, {"frame1"}, "Visible", Value("on"));
    hg::set(control, "Visible", Value("on"));
    hg::deleteObject(axes);
    // Number of pixels in one colour plane. In a 20 x 30 picture it is 600, so the red, green and
    // blue of pixel 5 are at 5, 605 and 1205.
    const std::size_t plane = picture.dims()[0] * picture.dims()[1];
    std::span<double> v = picture.numbers();
    for (std::size_t i = 0; i < plane; ++i)
      if (v[i] == 1 && v[i + plane] == 1 && v[i + 2 * plane] == 1)
        for (std::size_t k = 0; k < 3; ++k) v[i + k * plane] = background[k];
    hg::set(control, "CData", picture);
  } catch (const std::exception&) {
    // The axes may already be deleted when the failure comes, hence the test. CData is set last,
    // so a failure before it leaves the earlier picture on the button.
    if (hg::ishandle(axes)) hg::deleteObject(axes);
    setAll(h, {"frame1"}, "Visible", Value("on"));
    hg::set(control, "Visible", Value("on"));
  }
}

// Returned by reference: the callbacks write straight into the stored state.
Value& edited() {
  return contourState().ejemploTipoLineas;
}

std::string editedStyle() {
  const LineTypes t = lineTypesOf(edited());
  return t.style.empty() ? "-" : t.style.front();
}

void redrawIfShown(const GuiHandles& h, void (*redraw)(const GuiHandles&)) {
  if (windowShown(h)) redraw(h);
}

void colour(hg::Handle, GuiHandles& h) {
  // No colour comes back when the dialog gives no choice; the edited type then stays as it is.
  const std::optional<hg::Rgb> c = hg::standardDialogs().chooseColor(std::nullopt, "");
  if (c) edited().setField("Color", Value::row({(*c)[0], (*c)[1], (*c)[2]}));
  redrawIfShown(h, redibujarBoton);
}

// The current style is read from the button's UserData, where redibujarBoton puts it. From ":"
// (index 2) the next index is 3 % 3 = 0, "-"; a text not in kStyles gives p = 3 and also starts
// again at "-".
void style(hg::Handle, GuiHandles& h) {
  const std::string current = hg::get(h["pushbutton13"], "UserData").str();
  const auto p = std::find(kStyles.begin(), kStyles.end(), current) - kStyles.begin();
  const std::size_t next = p < 3 ? static_cast<std::size_t>(p + 1) % 3 : 0;
  edited().setField("LineStyle", Value::cellOfTexts({kStyles[next]}));
  redrawIfShown(h, redibujarBoton);
}

// Works in steps of 0.5 and keeps the width above zero. From 1 the first press gives 0.5; the
// second leaves 0.5 and turns the button off, until thicker turns it on again. The edited type
// must have a LineWidth field, as the result of findField is used unchecked.
void thinner(hg::Handle, GuiHandles& h) {
  const double w = edited().findField("LineWidth")->number(0);
  if (w > 0.5)
    edited().setField("LineWidth", Value(w - 0.5));
  else
    setIf(h, "pushbutton16", "Enable", Value("off"));
  redrawIfShown(h, redibujarBoton);
}

void thicker(hg::Handle, GuiHandles& h) {
  edited().setField("LineWidth", Value(edited().findField("LineWidth")->number(0) + 0.5));
  setIf(h, "pushbutton16", "Enable", Value("on"));
  redrawIfShown(h, redibujarBoton);
}

// While the flag is 1 the list starts empty, so the first appended type replaces the built-in one
// instead of following it. Storing flag 0 makes later presses extend the list.
void append(hg::Handle, GuiHandles& h) {
  Value& types = contourState().TipoLineas;
  const LineTypes one = lineTypesOf(edited());
  LineTypes list = isDefault(types) == 1 ? LineTypes{{}, {}, {}} : lineTypesOf(types);
  list.color.push_back(one.color.front());
  list.style.push_back(one.style.front());
  list.width.push_back(one.width.front());
  types = typesValue(list, 0);
  redrawIfShown(h, redibujarMuestra);
}

// Does nothing to the built-in type. Taking away the last type of a user's list brings the
// built-in one back with flag 1, so the list does not become empty; redibujarMuestra needs that,
// since it divides by the number of types and takes k % n.
void removeLast(hg::Handle, GuiHandles& h) {
  Value& types = contourState().TipoLineas;
  if (isDefault(types) == 0) {
    LineTypes list = lineTypesOf(types);
    if (list.color.size() <= 1) {
      types = builtInLineType();
      types.setField("default", Value(1.0));
    } else {
      list.color.pop_back();
      list.style.pop_back();
      list.width.pop_back();
      types = typesValue(list, 0);
    }
  }
  redrawIfShown(h, redibujarMuestra);
}

}  // namespace

void redibujarBoton(const GuiHandles& h) {
  if (!windowShown(h) || !h.has("pushbutton13")) return;
  const LineTypes t = lineTypesOf(edited());
  // Stored before the picture is made, so the next press of the style button goes on from the
  // right style even if the picture fails.
  hg::set(h["pushbutton13"], "UserData", Value(editedStyle()));
  const std::optional<hg::Rgb> face =
      hg::rgbOf(hg::get(hg::kRoot, "DefaultUicontrolBackgroundColor"));
  // With y from 0.5 to 1.5, the line at y = 1 runs through the middle of the button.
  pictureOnButton(
      h, "pushbutton13", {{"XLim", Value::row({1, 2})}, {"YLim", Value::row({0.5, 1.5})}},
      [&](hg::Handle axes) {
        hg::create(hg::Type::Line, axes,
                   {{"XData", Value::row({1, 2})},
                    {"YData", Value::row({1, 1})},
                    {"LineStyle", Value(t.style.front())},
                    {"Color", Value::row({t.color[0][0], t.color[0][1], t.color[0][2]})},
                    {"LineWidth", Value(t.width.front())}});
      },
      face.value_or(hg::Rgb{0.75, 0.75, 0.75}));
}

void redibujarMuestra(const GuiHandles& h) {
  if (!windowShown(h) || !h.has("pushbutton15")) return;
  setIf(h, "pushbutton18", "Enable", Value("on"));
  const LineTypes t = lineTypesOf(contourState().TipoLineas);
  const hg::PixelRect p = hg::pixelPosition(h["pushbutton15"]);
  const std::size_t n = t.color.size();
  // The n types together take 0.5 along x, so the pattern repeats at the same distance however
  // long the list is. With two types dx is 0.25 and the first type starts at 1, 1.5, 2 and so on.
  const double dx = 0.5 / static_cast<double>(n);
  pictureOnButton(
      h, "pushbutton15",
      {{"XLim", Value::row({2, 2 + p.w / p.h})},
       {"YLim", Value::row({1, 2})},
       {"DataAspectRatio", Value::row({1, 1, 1})}},
      [&](hg::Handle axes) {
        // Starts run from x = 1 to 1 + 8n * 0.5/n = 5. The stroke from 1 ends in the top-left
        // corner (2, 2), so the left edge is filled; the one from 5 reaches the bottom-right
        // corner of a button three times as wide as high.
        for (std::size_t k = 0; k <= 8 * n; ++k) {
          const std::size_t i = k % n;
          const double x0 = 1 + static_cast<double>(k) * dx;
          hg::create(hg::Type::Line, axes,
                     {{"XData", Value::row({x0, x0 + 1})},
                      {"YData", Value::row({1, 2})},
                      {"LineStyle", Value(t.style[i])},
                      {"Color", Value::row({t.color[i][0], t.color[i][1], t.color[i][2]})},
                      {"LineWidth", Value(t.width[i])}});
        }
      },
      hg::Rgb{189 / 255.0, 189 / 255.0, 189 / 255.0});
}

namespace {

// An icon (rows x columns x 3) with the pixels of its top-left colour set to `face`, mirrored
// left to right when asked.
Value iconOnFace(const Value& icon, const hg::Rgb& face, bool mirrored) {
  // Anything but a non-empty three-plane picture is handed back unchanged, which keeps the
  // indexing below in range.
  if (!icon.isNumeric() || icon.dims().size() != 3 || icon.dims()[2] != 3 || icon.isEmpty())
    return icon;
  const std::size_t rows = icon.dims()[0], cols = icon.dims()[1], plane = rows * cols;
  const auto in = icon.numbers();
  std::vector<double> out(in.size());
  const hg::Rgb corner{in[0], in[plane], in[2 * plane]};
  for (std::size_t c = 0; c < cols; ++c)
    for (std::size_t r = 0; r < rows; ++r) {
      // Pixels are stored by columns, so column c starts at c * rows. Mirroring reads from the
      // opposite column: with 16 rows and 4 columns, output column 0 reads from offset 48.
      const std::size_t from = r + (mirrored ? cols - 1 - c : c) * rows, to = r + c * rows;
      const bool isCorner = in[from] == corner[0] && in[from + plane] == corner[1] &&
                            in[from + 2 * plane] == corner[2];
      for (std::size_t k = 0; k < 3; ++k)
        out[to + k * plane] = isCorner ? face[k] : in[from + k * plane];
    }
  return Value::array(icon.dims(), std::move(out));
}

}  // namespace

void putBandIcons(const GuiHandles& h) {
  const Value icons = cargo_imagenes().IMAGENES;
  if (!icons.isStruct()) return;
  const hg::Rgb face = hg::rgbOf(hg::get(h.output(), "Color")).value_or(hg::Rgb{0.75, 0.75, 0.75});
  if (const Value* colour = icons.findField("iconoColor"))
    setIf(h, "pushbutton12", "CData", iconOnFace(*colour, face, false));
  if (const Value* triangle = icons.findField("iconoTriangulo")) {
    setIf(h, "pushbutton14", "CData", iconOnFace(*triangle, face, false));
    setIf(h, "pushbutton18", "CData", iconOnFace(*triangle, face, true));
  }
}

void addLineTypeCallbacks(const std::function<void(std::string, BandCallback)>& add) {
  add("pushbutton12_Callback", colour);
  add("pushbutton13_Callback", style);
  add("pushbutton16_Callback", thinner);
  add("pushbutton17_Callback", thicker);
  add("pushbutton14_Callback", append);
  add("pushbutton18_Callback", removeLast);
  // The sample button just shows a picture; pressing it has no effect.
  add("pushbutton15_Callback", [](hg::Handle, GuiHandles&) {});
}

}  // namespace calvian::contours
