#pragma once

#include <string>
#include <string_view>

#include "dialogs/messages.h"
#include "platform/graphics/handle.h"
#include "platform/value/value.h"
#include "state/editor_state.h"

// The small procedures every mode of the drawing editor repeats: previews, the press point,
// the preferences it reads, the modal message boxes and ending a mode.
namespace calvian::editor {

// Deletes preview objects; empty lists and objects that no longer exist are no error. The
// variable keeps its handles unless `empty` is asked for.
void deletePreview(hg::Handles& preview, bool empty = true);
// Deletes the old preview and keeps the new object in its place.
void replacePreview(hg::Handles& preview, hg::Handle fresh);
// True when the handle names a live object other than the root.
bool alive(hg::Handle h);

// The CurrentPoint of an axes as point rows.
PointRows currentPoint(hg::Handle axes);
// A snapped or flattened point: two equal rows.
PointRows pointOf(double x, double y, double z);

// A field of the preferences, or an empty value when it is missing.
const val::Value& preferencia(std::string_view field);
double preferenciaNumber(std::string_view field, double fallback);

// Modal message boxes with a language key; the call waits until the box is closed.
// The message is a row of the table of messages, named by its key.
void errorBox(dialogs::MessageId id);
void warnBox(dialogs::MessageId id);

// Ends the current mode: its own leftovers go (as the mode says), OpEnDibujo becomes empty and
// the status line reports the task done.
void endMode();

}  // namespace calvian::editor
