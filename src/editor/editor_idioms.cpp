/*
 * Small helpers shared by the editor's modes: preview handling, point rows, preference lookup,
 * modal boxes and the end of a mode. They tolerate absent things, such as dead handles or missing
 * preferences, so callers need few checks of their own.
 */
#include "editor/editor_idioms.h"

#include "dialogs/message_dialogs.h"
#include "editor/editor_modes.h"
#include "mainwin/informacion.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::editor {

bool alive(hg::Handle h) {
  return h != hg::kRoot && hg::ishandle(h);
}

// A failed deletion is swallowed, and the list is still emptied when asked.
void deletePreview(hg::Handles& preview, bool empty) {
  try {
    hg::deleteObjects(preview);
  } catch (const std::exception&) {
  }
  if (empty) preview.clear();
}

void replacePreview(hg::Handles& preview, hg::Handle fresh) {
  deletePreview(preview);
  preview = {fresh};
}

PointRows currentPoint(hg::Handle axes) {
  const val::Value cp = hg::get(axes, "CurrentPoint");
  PointRows rows;
  // A value with fewer than three columns gives an empty list.
  for (std::size_t r = 0; r < cp.rows() && cp.cols() >= 3; ++r)
    rows.push_back({cp.number(r, 0), cp.number(r, 1), cp.number(r, 2)});
  return rows;
}

PointRows pointOf(double x, double y, double z) {
  return {{x, y, z}, {x, y, z}};
}

const val::Value& preferencia(std::string_view field) {
  // Static, so the returned reference stays valid when the field is missing.
  static const val::Value kEmpty;
  const val::Value* v = shellState().valoresPorDefecto.findField(field);
  return v ? *v : kEmpty;
}

double preferenciaNumber(std::string_view field, double fallback) {
  const val::Value& v = preferencia(field);
  return v.isNumeric() && !v.isEmpty() ? v.number(0) : fallback;
}

namespace {

void modalBox(hg::Handle box) {
  // Waits only on a box that exists.
  if (alive(box)) hg::uiwait(box);
}

}  // namespace

void errorBox(dialogs::MessageId id) {
  modalBox(
      dialogs::errordlgMorvela(id, dialogs::messageText(id), dialogs::messageTitle(id), "modal"));
}

void warnBox(dialogs::MessageId id) {
  modalBox(
      dialogs::warndlgMorvela(id, dialogs::messageText(id), dialogs::messageTitle(id), "modal"));
}

void endMode() {
  // The mode ends first, so the completion text is written after whatever its end step reports.
  endArmedMode();
  informacion(texto("LEYENDAtareaCulminada"));
}

}  // namespace calvian::editor
