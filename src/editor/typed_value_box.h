#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/graphics/handle.h"
#include "platform/graphics/object_api.h"
#include "state/editor_state.h"

// Typed-value boxes: small edit boxes the modes open in the main window next to the press point
// to ask for a number or a text. Their press callback is "k72down", so a press the box does not
// take as typing (a right press) reaches the current mode like a press in the drawing.
namespace calvian::editor {

struct TypedBoxSpec {
  std::string tag;  // its role: "especificarDistancia", "textoingresado", ...
  // The box's size in normalized units, or empty to take it from a hidden sample text.
  std::optional<std::array<double, 2>> size;
  std::string sample;       // the sample text ("XXXXXXXX", "1234567890", a prompt)
  std::string labelKey;     // language key of a label at the box's left, or empty
  std::string tooltipKey;   // language key of the tooltip, or empty
  std::string initialText;  // the box's first text
  hg::PropList sampleFont{};  // the sample's font, or empty for the text default
};

struct TypedBox {
  hg::Handle box = 0;
  hg::Handle label = 0;  // 0 without a label
};

// The drawing axes' position in window-normalized units.
std::array<double, 4> normalizedAxesPosition(hg::Handle axes);
// A hidden sample text placed at the drawing point, measured: the point and the text's size, all
// in window-normalized units.
std::array<double, 4> sampleExtent(hg::Handle axes, double x, double y, const std::string& sample,
                                   const hg::PropList& font = {});

// Where the box goes: the press point mapped into the window's normalized units, moved back
// inside the window when it would stick out (its size given in the same units).
std::array<double, 4> typedBoxPosition(hg::Handle axes, double x, double y,
                                       std::array<double, 2> size);
// Opens a box at the press point of the drawing axes.
TypedBox openTypedValueBox(const TypedBoxSpec& boxSpec, const PointRows& at);
// The number in a box: exactly one finite number, read strictly (no expression is evaluated);
// nullopt for anything else. Lengths and angles are taken as absolute values.
std::optional<double> readTypedNumber(hg::Handle box, bool absolute = true);

}  // namespace calvian::editor
