#include "editor/framed_boxes.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "editor/typed_value_box.h"
#include "platform/graphics/object_api.h"
#include "state/main_window_state.h"
#include "state/texts.h"

namespace calvian::editor {
namespace {

using val::Value;
using Box = std::array<double, 4>;

hg::Handle control(const char* style, const Box& p, hg::PropList more) {
  hg::PropList props{{"Style", style},
                     {"Units", "normalized"},
                     {"Position", Value::row({p[0], p[1], p[2], p[3]})},
                     {"Enable", "on"}};
  for (auto& pair : more) props.push_back(std::move(pair));
  return hg::create(hg::Type::Uicontrol, mainWindowState().fig, props);
}

// Characters, not bytes, of a UTF-8 text.
std::size_t characters(const std::string& s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// The frame around the rows, for the box place (w1, w2) and size (w3, w4): `fitting` is the
// frame the edge fit measures, the other the frame shown.
Box frameAt(double w1, double w2, double w3, double w4, bool three, bool fitting) {
  if (fitting)
    return three ? Box{w1 - 0.7 * w3, w2 - 1.9 * w4, 1.9 * w3, 3.5 * w4}
                 : Box{w1 - 0.7 * w3, w2 - 0.3 * w4, 1.9 * w3, 2.25 * w4};
  return three ? Box{w1 - 0.7 * w3, w2 - 2.1 * w4, 1.9 * w3, 3.3 * w4}
               : Box{w1 - 0.7 * w3, w2 - 1.5 * w4, 1.9 * w3, 3 * w4};
}

}  // namespace

hg::Handles openFramedBoxes(const std::vector<FramedRow>& rows, const PointRows& at) {
  const hg::Handle ax = mainWindowState().ax;
  std::size_t longest = 0;
  for (const FramedRow& r : rows) longest = std::max(longest, characters(texto(r.labelKey)));
  const std::string sample(static_cast<std::size_t>(1.05 * static_cast<double>(longest) + 0.5),
                           'X');
  auto [w1, w2, w3, w4] = sampleExtent(ax, at.at(0)[0], at.at(0)[1], sample);
  const bool three = rows.size() > 2;
  if (three) {
    w1 += w3;
    w2 += 2.2 * w4;
  } else {
    w1 -= w3 / 2;
    w2 -= w4 / 2;
  }
  // The frame is kept inside the drawing axes: first at its right and top edges, then at its
  // left and bottom edges, so that no box is ever cut by the window.
  const Box P = normalizedAxesPosition(ax);
  const Box e = frameAt(w1, w2, w3, w4, three, true);
  if (e[0] + e[2] > P[0] + P[2]) w1 -= e[0] + e[2] - P[0] - P[2];
  if (e[1] + e[3] > P[1] + P[3]) w2 -= e[1] + e[3] - P[1] - P[3];
  const Box shown = frameAt(w1, w2, w3, w4, three, false);
  if (shown[0] < P[0]) w1 += P[0] - shown[0];
  if (shown[1] < P[1]) w2 += P[1] - shown[1];
  // The frame first, so that the rows lie over it.
  const hg::Handle frame = control("frame", frameAt(w1, w2, w3, w4, three, false), {});
  hg::Handles out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const double y = w2 - static_cast<double>(r) * w4;
    out.push_back(control("text", {w1 - w3 / 2, y, w3 / 2, w4},
                          {{"HorizontalAlignment", "right"},
                           {"String", Value(texto(rows[r].labelKey))},
                           {"Tag", Value("Texto" + capitalised(rows[r].tag))}}));
    out.push_back(control("edit", {w1, y, w3, w4},
                          {{"HorizontalAlignment", "left"},
                           {"BackgroundColor", "w"},
                           {"String", ""},
                           {"ButtonDownFcn", "k72down"},
                           {"Tag", Value(rows[r].tag)}}));
  }
  out.push_back(frame);
  return out;
}

}  // namespace calvian::editor
