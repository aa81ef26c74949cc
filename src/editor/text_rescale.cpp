/*
 * Recomputes the font size of the drawing's texts from the base size in each Tag and the current
 * zoom factor, not from the size on screen, so repeated runs do not compound.
 */
#include "editor/text_rescale.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_idioms.h"
#include "mainwin/point_label.h"
#include "mainwin/point_label.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/text_number.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"

namespace calvian::editor {

std::optional<double> baseSizeOf(std::string_view tag) {
  const std::optional<val::Value> v = val::str2num(tag);
  if (!v || !v->isNumeric() || v->numel() != 1) return std::nullopt;
  const double n = v->number(0);
  if (!std::isfinite(n) || n <= 0) return std::nullopt;
  return n;
}

void rescaleTexts() {
  const EditorState& e = editorState();
  hg::Handles texts = hg::findobj(mainWindowState().ax, hg::Query().type(hg::Type::Text));
  auto leaveOut = [&](const hg::Handles& pair) {
    // Only the first handle of the pair is taken out of the list, and an empty pair takes out
    // nothing.
    if (!pair.empty()) std::erase(texts, pair[0]);
  };
  leaveOut(mainWindowState().letrerito);
  leaveOut(e.xplorador);
  std::erase_if(texts, isPointLabel);
  const double fallback = preferenciaNumber("FontSize", 10);
  for (hg::Handle t : texts) {
    // With escala 1.5 a Tag of "8" gives 12, while a Tag without a usable number takes the
    // fallback, so a default of 10 gives 15.
    const double base = baseSizeOf(hg::tagOf(t)).value_or(fallback);
    hg::set(t, hg::prop::FontSize, val::Value(base * mainWindowState().escala));
  }
}

}  // namespace calvian::editor
