#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/typed_value_box.h"
#include "platform/graphics/object_api.h"
#include "platform/value/text_number.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

// Points placed by plain presses, and texts typed into a box opened at the press point.
namespace calvian::editor {
namespace {

using val::Value;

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

void stopTexts() {
  hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", "coords"}, {"WindowButtonUpFcn", ""}});
  endMode();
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
  boxSpec.sample = prompt;
  boxSpec.initialText = prompt;
  closeTextBox();
  e.handleUItexto = openTypedValueBox(boxSpec, p.point).box;
  hg::PropList look = textFont();
  look.emplace_back("UserData", pointValue(p.point));
  hg::set(e.handleUItexto, look);
  shellState().OpEnDibujo = "picarTextos";
}

void pressTextCommit(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    stopTexts();
    return;
  }
  const hg::Handle box = e.handleUItexto;
  if (!alive(box)) {
    shellState().OpEnDibujo = "dibujarTextos";
    return;
  }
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
  shellState().OpEnDibujo = "dibujarTextos";
  closeTextBox();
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
                closeTextBox});
}

}  // namespace calvian::editor
