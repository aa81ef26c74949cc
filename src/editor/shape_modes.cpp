#include <string_view>
#include <vector>

#include "dialogs/message_dialogs.h"
#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "exchange/rect2poly.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "properties/menuredondeadas_export.h"
#include "state/tool_windows_state.h"

// The six shapes: the first press fixes the anchor, the motion handler draws the rubber shape as
// a rectangle object, and the second press turns it into a closed polyline that keeps the
// rectangle, hidden, as its partner.
namespace calvian::editor {
namespace {

using val::Value;

void showRect2polyError(std::string_view text, std::string_view title) {
  const hg::Handle box = dialogs::errordlgMorvela("Rect2polyRefusal"_msg, {std::string(text)},
                                                  std::string(title), "modal");
  if (alive(box)) hg::uiwait(box);
}

// The rounding window goes with the mode; its place is kept for the next time it opens.
void closeRoundingWindow() {
  if (alive(toolWindows().redond_fig)) properties::menuredondeadas().closeKeepingPlace();
}

void commitShape() {
  EditorState& e = editorState();
  const hg::Handle rect = e.objPersistente.size() == 1 ? e.objPersistente[0] : hg::kRoot;
  const std::optional<hg::Handle> line =
      exchange::rect2poly(alive(rect) ? rect : hg::kRoot, showRect2polyError);
  if (line && alive(rect)) {
    hg::set(
        rect,
        {{"UserData", Value(*line)}, {"Visible", "off"}, {"EdgeColor", preferencia("LineColor")}});
    std::erase(e.objPersistente, rect);
  }
  // The rest is preview: the rubber shape of a refused shape, and any the pointer drew while the
  // refusal waited. Left behind, it would stay shown with no shape and no undo entry.
  deletePreview(e.objPersistente);
  if (line) {
    giveLineStyle(*line);
    hg::set(*line, "ZData", Value::row(std::vector<double>(hg::xdataOf(*line).size(), 0.0)));
    pushNewObject(*line, "dibujarFigura");
  }
  e.origenSegmento.clear();
}

void pressShape(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    endMode();
    return;
  }
  if (e.origenSegmento.empty()) {
    e.origenSegmento = p.point;
    setMotion("k72motion");
    return;
  }
  commitShape();
}

// The rubber shape and the anchor go; so does the rounding window.
void endShape() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente);
  e.origenSegmento.clear();
  closeRoundingWindow();
}

}  // namespace

void registerShapeModes() {
  registerMode({{"dibujarRectangulo", "dibujarRectanguloc", "dibujarCuadrado", "dibujarCuadradoc",
                 "dibujarElipse", "dibujarCirculo"},
                pressShape,
                [] { editorState().origenSegmento.clear(); },
                endShape});
}

}  // namespace calvian::editor
