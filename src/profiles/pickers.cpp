/*
 * Serves the four layer and reference pop-ups with one routine driven by a PickerMember record.
 * runPicker reads the entry the pop-up stands on and hands it to layerEntry or referenceEntry,
 * which ask through a dialog, write the outcome into valoresPorDefecto and rewrite the pop-up
 * through show. Layers are numbered from 1 in the order of layerNames, so a number less one is the
 * index of its name. The reference pickers write the same two fields, hence the same-layer check
 * and the follow-up come after the entry has been carried out.
 */
#include "profiles/pickers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "contours/dibujarcnivel.h"
#include "dialogs/inputdlg_morvela.h"
#include "dialogs/listdlg.h"
#include "dialogs/message_dialogs.h"
#include "exchange/layer_list.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::profiles {

using exchange::layerNames;
using val::Value;

// entryOneResets stays false here, so entry 1 only refreshes the name shown and leaves
// layerPerfiles alone.
const PickerMember kProfileLayerPicker{.kind = PickerKind::Layer,
                                       .popupTag = "popupmenu3",
                                       .layerField = "layerPerfiles",
                                       .leavesOutDataLayer = true,
                                       .refusedKey = "ERRORRequiereCapaDiferente"};
// With no leave-out flag set, leftOut gives an empty list and entry 2 offers every layer, those of
// the data included.
const PickerMember kVolumeLayerPicker{.kind = PickerKind::Layer,
                                      .popupTag = "popupmenu2",
                                      .layerField = "layerDesmonte",
                                      .entryOneResets = true,
                                      .refusedKey = "ERRORNombreRepetido",
                                      .followUp = "activoBotones"};
// kVolumeLayerPicker has the same popupTag. runPicker looks the tag up in the handles it is given,
// so a record must be run with the handles of its own window.
const PickerMember kProfileReferencePicker{.kind = PickerKind::Reference,
                                           .popupTag = "popupmenu2",
                                           .leavesOutDataLayer = true,
                                           .refusedKey = "ERRORRequiereCapaDiferente"};
// Both leave-out flags are needed: leftOut returns nothing while leavesOutDataLayer is false,
// whatever leavesOutEveryDataLayer says.
const PickerMember kVolumeReferencePicker{.kind = PickerKind::Reference,
                                          .popupTag = "popupmenu4",
                                          .entryOneResets = true,
                                          .leavesOutDataLayer = true,
                                          .leavesOutEveryDataLayer = true,
                                          .refusedKey = "ERRORNombreRepetido",
                                          .levelCancelMeansZero = true,
                                          .sameLayerCheck = true};

namespace {

// A static inside the function is built at the first call, so a window can register its follow-up
// at any time without depending on the order in which files are initialised.
std::map<std::string, std::function<void(const dialogs::GuiHandles&)>>& followUps() {
  static std::map<std::string, std::function<void(const dialogs::GuiHandles&)>> table;
  return table;
}

// A reference to the live settings, not a copy: what setField writes through it is seen by the
// rest of the program at once.
Value& prefs() {
  return shellState().valoresPorDefecto;
}

// A new layer at the end of the list, visible; the main window's layer pop-up lists it and
// keeps standing on the drawing layer.
double appendLayer(std::vector<std::string> names, const std::string& name) {
  // names is a copy taken by value, so the caller's list keeps its old length. The result is the
  // new layer's number: with four layers before, the new one is 5.
  names.push_back(name);
  const hg::Handle fig = mainWindowState().fig;
  const Value list = Value::cellOfTexts(names);
  hg::setappdata(fig, "layers", list);
  auto& visible = drawingState().layersVisibles;
  visible.resize(names.size(), 1.0);
  // resize fills only the elements it adds; this line makes the last layer visible also when the
  // vector already had that length.
  visible.back() = 1.0;
  for (hg::Handle p : hg::findall(fig, hg::Query().tag("PopUpDeCapas"))) hg::set(p, "String", list);
  return static_cast<double>(names.size());
}

// The number of the one layer bearing a name; none when no layer or several bear it.
std::optional<double> layerNamed(const std::vector<std::string>& names, const std::string& name) {
  // Names are not sure to be unique, and a repeated one cannot tell which layer is meant. Among A,
  // B, A the name B gives 2, while A gives none.
  if (std::count(names.begin(), names.end(), name) != 1) return std::nullopt;
  return static_cast<double>(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
}

// The layers of the data objects that still count, the first data object's first.
std::vector<double> dataLayers() {
  std::vector<double> layers;
  // Layers keep the order in which their first live data object is met, without repeats: UserData
  // 3, 5, 3 gives 3, 5. leftOut and sameLayerCheck rely on the front being the first data object's
  // layer. Objects whose UserData is not a single number are passed over.
  for (hg::Handle h : drawingState().puntosDatoMDT.owners()) {
    if (!contours::dataObjectAlive(h)) continue;
    const Value u = hg::get(h, "UserData");
    if (!u.isNumeric() || u.numel() != 1) continue;
    if (std::find(layers.begin(), layers.end(), u.number(0)) == layers.end())
      layers.push_back(u.number(0));
  }
  return layers;
}

// With data on layers 3 and 5, a record with only leavesOutDataLayer leaves out 3, and one with
// both flags leaves out 3 and 5.
std::vector<double> leftOut(const PickerMember& member) {
  std::vector<double> layers = dataLayers();
  if (!member.leavesOutDataLayer) return {};
  if (!member.leavesOutEveryDataLayer && layers.size() > 1) return {layers.front()};
  return layers;
}

// Returns layer numbers in rising order, not indices: of four layers with 2 excluded it offers 1,
// 3, 4.
std::vector<double> offeredLayers(std::size_t count, const std::vector<double>& excluded) {
  std::vector<double> offered;
  for (std::size_t i = 1; i <= count; ++i)
    if (std::find(excluded.begin(), excluded.end(), static_cast<double>(i)) == excluded.end())
      offered.push_back(static_cast<double>(i));
  return offered;
}

// The list dialog over the offered layers; the number of the chosen one, none on Cancel.
std::optional<double> chooseAmong(const std::vector<std::string>& names,
                                  const std::vector<double>& offered) {
  // The dialog counts its own rows, so the selection must go back through offered. With 1, 3, 4
  // offered, picking row 2 gives offered[1], which is layer 3.
  std::vector<std::string> rows;
  for (double k : offered) rows.push_back(names[static_cast<std::size_t>(k) - 1]);
  const dialogs::ListdlgResult r = dialogs::listdlg({.dialog = "calculation_layer"_dialog,
                                                     .listString = rows,
                                                     .selectionMode = "single",
                                                     .okString = texto("MENUAPROBAR"),
                                                     .cancelString = texto("MENUCANCELAR")});
  if (!r.ok() || r.selection.empty()) return std::nullopt;
  return offered[static_cast<std::size_t>(r.selection.front()) - 1];
}

// Waits until the box is closed, so the pop-up is put back only after the user has read the
// message.
void showError(dialogs::MessageId id) {
  hg::uiwait(
      dialogs::errordlgMorvela(id, dialogs::messageText(id), dialogs::messageTitle(id), "modal"));
}

// The String property may be a cell of texts or a plain text; both are read, and an empty cell or
// another type gives an empty text.
std::string entryOne(hg::Handle popup) {
  const Value s = hg::get(popup, "String");
  if (s.isCell()) {
    const std::vector<std::string> items = s.cellTexts();
    return items.empty() ? std::string() : items.front();
  }
  return s.isChar() ? s.str() : std::string();
}

// Rebuilds the whole list from the text table and puts the choice in entry 1; without a choice the
// table's own first text stays. String and Value go in one call, so the new list and the selection
// of entry 1 are set together.
void show(hg::Handle popup, const char* listKey, const std::optional<std::string>& first) {
  const Value& list = textoValue(listKey);
  std::vector<std::string> items = list.isCell() ? list.cellTexts() : std::vector<std::string>{};
  if (first) {
    if (items.empty()) items.emplace_back();
    items.front() = *first;
  }
  hg::set(popup, {{"String", Value::cellOfTexts(items)}, {"Value", Value(1.0)}});
}

// Needed when nothing was chosen: the pop-up would otherwise keep standing on the entry that
// opened the dialog.
void standOnFirst(hg::Handle popup) {
  hg::set(popup, "Value", Value(1.0));
}

void setField(const char* field, double layer) {
  prefs().setField(field, Value(layer));
}

// Cancelled: the field follows the name in entry 1 while it names exactly one layer.
void layerCancelled(const PickerMember& member, hg::Handle popup,
                    const std::vector<std::string>& names) {
  standOnFirst(popup);
  if (const auto layer = layerNamed(names, entryOne(popup))) setField(member.layerField, *layer);
}

// The names are read once here, before any dialog opens, and the numbers stored below count within
// that list.
void layerEntry(const PickerMember& member, hg::Handle popup, int entry) {
  const std::vector<std::string> names = layerNames();
  if (entry == 1) {
    if (member.entryOneResets) {
      // The drawing layer is used when the setting holds a single value, otherwise layer 1.
      const Value* drawing = prefs().findField("layer");
      setField(member.layerField, drawing && drawing->numel() == 1 ? drawing->number(0) : 1.0);
    }
    // A stored number outside 1 to the number of layers has no name to show, so entry 1 keeps the
    // text it has.
    const double layer = roleLayer(member.layerField);
    show(popup, "LAYERDonde",
         layer >= 1 && layer <= static_cast<double>(names.size())
             ? names[static_cast<std::size_t>(layer) - 1]
             : entryOne(popup));
    return;
  }
  if (entry == 2) {
    // Refused before the dialog opens when each layer is left out, for instance when the drawing
    // has one layer and it holds the data.
    const std::vector<double> offered = offeredLayers(names.size(), leftOut(member));
    if (offered.empty()) {
      showError(dialogs::MessageId::named(member.refusedKey));
      return layerCancelled(member, popup, names);
    }
    const auto chosen = chooseAmong(names, offered);
    if (!chosen) return layerCancelled(member, popup, names);
    setField(member.layerField, *chosen);
    return show(popup, "LAYERDonde", names[static_cast<std::size_t>(*chosen) - 1]);
  }
  // Entry 3: a new name adds a layer. A taken name warns and then selects the layer that bears it,
  // so no duplicate is made; if several layers bear it, the field keeps its former number.
  const std::vector<std::string> answer =
      dialogs::inputdlgMorvela("LAYERNombreLayerAgregar"_msg, {texto("LAYERNombreLayerAgregar")},
                               texto("LAYERAgregar"), Value(1.0), {texto("LAYERNuevo")});
  if (answer.empty()) return layerCancelled(member, popup, names);
  const std::string& name = answer.front();
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    setField(member.layerField, appendLayer(names, name));
  } else {
    dialogs::warnAndWait(dialogs::MessageId::named(std::string(member.refusedKey) + "@layer"));
    if (const auto layer = layerNamed(names, name)) setField(member.layerField, *layer);
  }
  show(popup, "LAYERDonde", name);
}

// The two fields are written together because a level and a surface exclude each other: callers
// pass a value for one and an empty value for the other. A surface left in place would override a
// new level in drawReference.
void setReference(Value level, Value surface) {
  prefs().setField("NivelDeReferencia", std::move(level));
  prefs().setField("superficieDeReferencia", std::move(surface));
}

void levelEntry(const PickerMember& member, hg::Handle popup) {
  std::vector<std::string> answer = dialogs::inputdlgMorvela(
      "IngreseNivel"_msg, {texto("IngreseNivel")}, texto("CotaDeReferencia"), Value(1.0), {"0.0"});
  if (answer.empty()) {
    if (!member.levelCancelMeansZero) return standOnFirst(popup);
    // From here a cancel counts as typing 0.0: the level becomes 0, a surface is dropped and entry
    // 1 reads Zref = 0.0.
    answer = {"0.0"};
  }
  const std::string& typed = answer.front();
  const double level = val::str2double(typed);
  // Infinite values are refused along with text that is no number, and the former reference stays.
  // Typing 12.5 stores 12.5, empties the surface and shows Zref = 12.5.
  if (!std::isfinite(level)) {
    // A level that is no number would leave no reference at all while entry 1 showed one.
    showError("ERRORNivelNoNumerico");
    return standOnFirst(popup);
  }
  setReference(Value(level), Value::empty());
  show(popup, "NivelReferencia", "Zref = " + typed);
}

void surfaceEntry(const PickerMember& member, hg::Handle popup) {
  const std::vector<double> excluded = leftOut(member);
  // Both reference pickers set leavesOutDataLayer, so an empty list means that no live data object
  // gives a layer number; the entry is refused before a dialog opens.
  if (excluded.empty()) return showError(dialogs::MessageId::named(member.refusedKey));
  const std::vector<std::string> names = layerNames();
  const std::vector<double> offered = offeredLayers(names.size(), excluded);
  if (offered.empty()) {
    showError(dialogs::MessageId::named(member.refusedKey));
    return standOnFirst(popup);
  }
  const auto chosen = chooseAmong(names, offered);
  if (!chosen) return standOnFirst(popup);
  setReference(Value::empty(), Value(*chosen));
  show(popup, "NivelReferencia", names[static_cast<std::size_t>(*chosen) - 1]);
}

// Entry 1 without entryOneResets changes nothing, because the pop-up already shows the current
// reference there.
void referenceEntry(const PickerMember& member, hg::Handle popup, int entry) {
  if (entry == 1) {
    if (!member.entryOneResets) return;
    setReference(Value(0.0), Value::empty());
    return show(popup, "NivelReferencia", std::nullopt);
  }
  if (entry == 2) return levelEntry(member, popup);
  surfaceEntry(member, popup);
}

// The reference surface may not be the layer of the data themselves: it falls back to level 0.
void sameLayerCheck(hg::Handle popup) {
  // The surface may date from an earlier choice or from the other window's picker, so it is tested
  // after each call of a picker with this flag and not only after a layer was picked.
  const Value* surface = prefs().findField("superficieDeReferencia");
  if (!surface || surface->numel() != 1) return;
  const std::vector<double> data = dataLayers();
  if (data.empty() || surface->number(0) != data.front()) return;
  showError("ERRORmismaCapa");
  setReference(Value(0.0), Value::empty());
  show(popup, "NivelReferencia", std::nullopt);
}

}  // namespace

void runPicker(const PickerMember& member, const dialogs::GuiHandles& handles) {
  if (handles.empty() || !handles.has(member.popupTag)) return;
  const hg::Handle popup = handles[member.popupTag];
  const Value v = hg::get(popup, "Value");
  const int entry = v.numel() == 1 ? static_cast<int>(v.number(0)) : 0;
  // The comparison with the untruncated number keeps out fractions, such as 2.5 cut to 2. Any
  // other value skips the entry, yet the check and the follow-up below still run.
  if (entry >= 1 && entry <= 3 && v.number(0) == entry) {
    if (member.kind == PickerKind::Layer)
      layerEntry(member, popup, entry);
    else
      referenceEntry(member, popup, entry);
  }
  // The dialogs above wait for the user, and the window may be gone by the time they return, so
  // the handle is tested again.
  if (member.sameLayerCheck && hg::ishandle(popup)) sameLayerCheck(popup);
  if (*member.followUp) {
    // A name with no registered function is passed over silently, so a picker works before its
    // window has registered the follow-up.
    const auto at = followUps().find(member.followUp);
    if (at != followUps().end() && at->second) at->second(handles);
  }
}

void radioEnablesPicker(const dialogs::GuiHandles& handles, const char* radioTag,
                        const char* popupTag) {
  // A missing control leaves the pop-up's Enable as it is.
  if (handles.empty() || !handles.has(radioTag) || !handles.has(popupTag)) return;
  const Value v = hg::get(handles[radioTag], "Value");
  const bool on = v.numel() == 1 && v.number(0) == 1;
  hg::set(handles[popupTag], "Enable", Value(on ? "on" : "off"));
}

void registerPickerFollowUp(const std::string& name,
                            std::function<void(const dialogs::GuiHandles&)> followUp) {
  // Registering a name again replaces the earlier function.
  followUps()[name] = std::move(followUp);
}

}  // namespace calvian::profiles
