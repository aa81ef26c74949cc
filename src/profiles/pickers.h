#pragma once

#include <functional>
#include <string>

#include "dialogs/gui_handles.h"

// The layer and reference pickers of the profile and volume windows. Each is a pop-up whose
// entry 1 shows the current choice and whose entries 2 and 3 open a dialog; after an action the
// pop-up shows the new choice in entry 1 and stands on it. A layer picker sets the role layer
// that receives the window's results; a reference picker sets the reference of the heights, a
// typed level (valoresPorDefecto.NivelDeReferencia) or the points of a surface layer
// (valoresPorDefecto.superficieDeReferencia), shared by both windows. The four pickers are one
// routine; what tells them apart is the member record below.
namespace calvian::profiles {

enum class PickerKind { Layer, Reference };

struct PickerMember {
  PickerKind kind;
  const char* popupTag;
  // Layer pickers: the role layer of valoresPorDefecto they set.
  const char* layerField = "";
  // Entry 1 resets the choice (layer pickers to the drawing layer, reference pickers to level
  // 0) instead of only showing it again.
  bool entryOneResets = false;
  // The layers a picker offers leave out the first data object's layer (profile pickers, the
  // volume reference picker) or every data layer (the volume reference picker).
  bool leavesOutDataLayer = false;
  bool leavesOutEveryDataLayer = false;
  // The message of a refused action (a new layer name taken, nothing to offer).
  const char* refusedKey;
  // Cancelling the level dialog means level 0 (else the reference stays).
  bool levelCancelMeansZero = false;
  // After every call the surface may not be the data layer (it falls back to level 0).
  bool sameLayerCheck = false;
  // A follow-up run with the window's handles after every call ("" for none), registered by the
  // window that owns it (registerPickerFollowUp).
  const char* followUp = "";
};

extern const PickerMember kProfileLayerPicker;
extern const PickerMember kVolumeLayerPicker;
extern const PickerMember kProfileReferencePicker;
extern const PickerMember kVolumeReferencePicker;

// The pop-up's callback: carries out the entry its value stands on.
void runPicker(const PickerMember& member, const dialogs::GuiHandles& handles);

// The radio button beside a reference picker enables it while it is on; the reference stays.
void radioEnablesPicker(const dialogs::GuiHandles& handles, const char* radioTag,
                        const char* popupTag);

void registerPickerFollowUp(const std::string& name,
                            std::function<void(const dialogs::GuiHandles&)> followUp);

}  // namespace calvian::profiles
