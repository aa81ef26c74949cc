#include <string>

#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/typed_value_box.h"
#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "platform/value/text_number.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

// Points placed by plain presses, and texts typed into a box opened at the press point.
namespace calvian::editor {
namespace {

using val::Value;

// The prompt the open text box was given, in the language of its opening: a box that still holds
// it was not typed into, whatever language the program has switched to since.
struct TextBoxPrompt {
  std::string shown;
};

void pressPoint(const Press& p) {
  if (p.kind != "normal") {
    endMode();
    return;
  }
  const auto at = p.point.at(0);
  const hg::Handle point = hg::create(hg::Type::Line, mainWindowState().ax,
                                      {{"XData", Value(at[0])}, {"YData", Value(at[1])}});
  hg::set(point, {{"Color", preferencia("MarkerColor")},
                  {"Marker", preferencia("Marker")},
                  {"MarkerSize", preferencia("MarkerSize")},
                  {"MarkerEdgeColor", preferencia("MarkerEdgeColor")},
                  {"MarkerFaceColor", preferencia("MarkerFaceColor")},
                  {"ZData", Value(0.0)},
                  {"UserData", preferencia("layer")}});
  drawingChanged();
}

double baseFontSize() {
  return preferenciaNumber("FontSize", 10);
}

hg::PropList textFont() {
  return {{"FontName", preferencia("FontName")},
          {"FontUnits", preferencia("FontUnits")},
          {"FontSize", Value(baseFontSize() * mainWindowState().escala)},
          {"FontWeight", preferencia("FontWeight")},
          {"FontAngle", preferencia("FontAngle")}};
}

Value pointValue(const PointRows& rows) {
  Value v = Value::zeros(rows.size(), 3);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 3; ++c) v.setNumber(r + c * rows.size(), rows[r][c]);
  return v;
}

void closeTextBox() {
  hg::Handles box{editorState().handleUItexto};
  deletePreview(box);
  editorState().handleUItexto = 0;
}

// The text object made from the open box, at the anchor the box keeps; the box goes.
void commitText() {
  const hg::Handle box = editorState().handleUItexto;
  const Value anchor = hg::get(box, "UserData");
  hg::PropList props = {{"Position", Value::row({anchor.number(0, 0), anchor.number(0, 1), 0})},
                        {"String", hg::get(box, "String")},
                        {"UserData", preferencia("layer")}};
  for (const hg::PropPair& f : textFont()) props.push_back(f);
  props.emplace_back("Color", preferencia("FontColor"));
  props.emplace_back("Tag", Value(val::num2str(baseFontSize(), 15)));
  props.emplace_back("Clipping", "on");
  const hg::Handle text = hg::create(hg::Type::Text, mainWindowState().ax, props);
  pushNewObject(text, "dibujarTextos");
  closeTextBox();
}

// Whether the user typed into the box: its text is neither the prompt it was opened with nor
// empty.
bool typedInto(hg::Handle box) {
  if (!alive(box)) return false;
  const std::string typed = hg::get(box, "String").str();
  return !typed.empty() && typed != modeState<TextBoxPrompt>().shown;
}

// The text mode ends (a right press, another tool, a save): what was typed is kept as a text, a
// box left with its prompt goes.
void endTexts() {
  if (typedInto(editorState().handleUItexto)) commitText();
  closeTextBox();
}

void stopTexts() {
  hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", "coords"}, {"WindowButtonUpFcn", ""}});
  endMode();
}

// Return in the box ends the text as a press in the drawing does; a box that merely lost the
// focus keeps its text until that press.
void textBoxCommitted(const hg::CallContext& call) {
  const Value* key = call.eventData.isStruct() ? call.eventData.findField("Key") : nullptr;
  if (!key || key->str() != "return") return;
  if (shellState().OpEnDibujo != "picarTextos" || call.object != editorState().handleUItexto)
    return;
  commitText();
  shellState().OpEnDibujo = "dibujarTextos";
}

void pressTextAnchor(const Press& p) {
  EditorState& e = editorState();
  e.ptdown = p.point;
  if (p.isRight()) {
    stopTexts();
    return;
  }
  const std::string prompt = texto("LEYENDAINGRESETEXTO");
  TypedBoxSpec boxSpec;
  boxSpec.tag = "textoingresado";
  // The box's frame and inner margins take about two letters beside the text: measured with
  // them, the prompt shows whole rather than scrolled to its end.
  boxSpec.sample = prompt + "XX";
  boxSpec.initialText = prompt;
  // Measured in the font the text will have, so the box grows with the zoom as the text does.
  boxSpec.sampleFont = textFont();
  closeTextBox();
  e.handleUItexto = openTypedValueBox(boxSpec, p.point).box;
  modeState<TextBoxPrompt>().shown = prompt;
  hg::PropList look = textFont();
  look.emplace_back("UserData", pointValue(p.point));
  hg::set(e.handleUItexto, look);
  hg::setCallback(e.handleUItexto, "Callback", hg::Callback::bound(textBoxCommitted));
  shellState().OpEnDibujo = "picarTextos";
  // The user types at once, without clicking the box first.
  hg::focusControl(e.handleUItexto);
}

void pressTextCommit(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    stopTexts();
    return;
  }
  if (alive(e.handleUItexto)) commitText();
  shellState().OpEnDibujo = "dibujarTextos";
}

}  // namespace

void registerPointAndTextModes() {
  registerMode({{"picarPuntos"}, pressPoint, {}, {}});
  registerMode({{"dibujarTextos", "picarTextos"},
                [](const Press& p) {
                  if (shellState().OpEnDibujo == "picarTextos") {
                    pressTextCommit(p);
                  } else {
                    pressTextAnchor(p);
                  }
                },
                [] { editorState().ptdown.clear(); },
                endTexts});
}

}  // namespace calvian::editor
