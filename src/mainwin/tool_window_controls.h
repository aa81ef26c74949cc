#pragma once

#include <initializer_list>
#include <string>

#include "dialogs/gui_handles.h"
#include "platform/graphics/object_api.h"

// What the language switch and the job's control-state routines share over the tool windows.
namespace calvian {

// The handles record of a tool window; an empty record while the window does not exist.
dialogs::GuiHandles toolWindowHandles(hg::Handle window);

// A role layer of valoresPorDefecto (layerCNivel, layerPerfiles, layerDesmonte): created with
// the value of `layer` when the record lacks it, then read.
double roleLayer(const char* field);

// Sets properties of a control of a window. A control the window does not have is skipped, so
// the routines run on windows still being built and on stand-ins that carry only some controls.
void setIf(const dialogs::GuiHandles& handles, const char* tag, const hg::PropList& props);
void setIf(const dialogs::GuiHandles& handles, const char* tag, const char* property,
           const val::Value& value);

// Sets one property of several controls of a window to the same value (missing ones skipped).
void setAll(const dialogs::GuiHandles& handles, std::initializer_list<const char*> tags,
            const char* property, const val::Value& value);

}  // namespace calvian
