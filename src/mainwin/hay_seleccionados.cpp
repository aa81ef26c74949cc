#include <string_view>
#include <vector>

#include "mainwin/tool_window_controls.h"
#include "mainwin/tool_window_state.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/function_registry.h"
#include "platform/graphics/object_api.h"
#include "platform/numeric/parallel_for.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"

namespace calvian {
namespace {

using dialogs::GuiHandles;
using val::Value;

const Value kOn("on");

// The lamp of a window: unlit (value 0) when the data points are selected, lit (value 1) when
// not; shown either way. Without data-point objects it is left as it is.
void lamp(const GuiHandles& h) {
  const DataOwners owners = drawingState().puntosDatoMDT.owners();
  if (owners.empty() || !hg::ishandle(owners.front())) return;
  const bool selected = hg::get(owners.front(), "Selected").isText("on");
  const Value* icon = mainWindowState().IMAGENES.findField(selected ? "apagada" : "encendida");
  hg::PropList props{{"Value", selected ? 0.0 : 1.0}, {"Visible", "on"}};
  if (icon) props.emplace_back("CData", *icon);
  setIf(h, "togglebutton1", props);
}

void redefine(const GuiHandles& h, const char* tag) {
  setIf(h, tag, "String", Value(texto("Redefinir")));
}

bool hasValue(const Value& record, const char* field) {
  const Value* v = record.isStruct() ? record.findField(field) : nullptr;
  return v && !v->isEmpty();
}

// Which of these tags some object of the plan carries, found in one walk over the plan on
// several cores.
std::vector<bool> drawingHolds(const std::vector<const char*>& tags) {
  std::vector<bool> held(tags.size(), false);
  const hg::Handle ax = mainWindowState().ax;
  if (ax == hg::kRoot || !hg::ishandle(ax)) return held;
  constexpr std::size_t kChunk = std::size_t{1} << 14;
  // One flag per part of the walk and tag, each written by the part's own thread at every object
  // with the tag, so each on a cache line of its own: neighbouring parts never write the same one.
  const std::size_t n = tags.size();
  std::vector<num::PartSlot<char>> seen(hg::shownPartCount(ax, kChunk) * n);
  const std::vector<std::string_view> wanted(tags.begin(), tags.end());
  hg::forEachShownInParts(ax, kChunk, [&](std::size_t part, const hg::ShownObject& o) {
    const std::string_view tag = o.tag();
    for (std::size_t k = 0; k < n; ++k)
      if (tag == wanted[k]) seen[part * n + k].value = 1;
  });
  for (std::size_t i = 0; i < seen.size(); ++i) held[i % n] = held[i % n] || seen[i].value != 0;
  return held;
}

// The tag of the contour lines of the chosen method; nullptr for an unknown method.
const char* contourTag() {
  const Value* method = shellState().valoresPorDefecto.findField("CNtipo");
  if (!method || !method->isNumeric() || method->isEmpty()) return nullptr;
  const double m = method->number(0);
  return m == 1 ? "Hcubico" : m == 2 ? "Hkrigeado" : m == 3 ? "H_TIN" : nullptr;
}

void volumeWindow(bool selection) {
  const GuiHandles h = toolWindowHandles(toolWindows().vol_fig);
  if (h.empty()) return;
  const bool region = selection && hasValue(shellState().valoresPorDefecto, "CNtipo") &&
                      !volumesState().regionIntegrationBorder.isEmpty();
  if (selection)
    setAll(h, {"popupmenu2", "popupmenu1", "text2", "text3", "pushbutton2", "text5"}, "Enable",
           kOn);
  redefine(h, "pushbutton1");
  lamp(h);
  if (region) setAll(h, {"text9", "pushbutton5", "pushbutton6", "radiobutton1"}, "Enable", kOn);
  setIf(h, "radiobutton3", "Enable", kOn);
  // With data the integration group becomes usable unless the default rule and order are kept.
  if (const auto* group = hg::findFunction("volumeRuleGroupFromChoice")) (*group)({}, {});
}

void contourWindow() {
  const GuiHandles h = toolWindowHandles(toolWindows().cniv_fig);
  if (h.empty()) return;
  redefine(h, "pushbutton10");
  lamp(h);
  setAll(h, {"radiobutton7", "radiobutton8"}, "Value", Value(0.0));
  setAll(h, {"edit1", "edit2", "edit3"}, "String", Value(""));
  setAll(h, {"radiobutton1", "radiobutton7", "radiobutton8", "edit1",        "edit2",
             "edit3",        "text1",        "text2",        "text3",        "text4",
             "popupmenu1",   "text5",        "text13",       "text19",       "pushbutton21",
             "pushbutton12", "pushbutton13", "pushbutton14", "pushbutton15", "pushbutton16",
             "pushbutton17", "pushbutton18"},
         "Enable", kOn);
}

void profileWindow() {
  const GuiHandles h = toolWindowHandles(toolWindows().perf_fig);
  if (h.empty()) return;
  redefine(h, "pushbutton1");
  lamp(h);
  setAll(h,
         {"popupmenu3", "radiobutton4", "popupmenu1", "text2", "text12", "text14", "text13",
          "pushbutton2", "pushbutton5"},
         "Enable", kOn);
}

void terrainWindow(bool selection) {
  const GuiHandles h = toolWindowHandles(toolWindows().mdt_fig);
  if (h.empty()) return;
  redefine(h, "pushbutton1");
  lamp(h);
  setAll(h, {"popupmenu1", "text2"}, "Enable", kOn);
  if (!selection || !hasValue(shellState().valoresPorDefecto, "CNtipo")) return;
  setAll(h, {"pushbutton14", "pushbutton13", "radiobutton1"}, "Enable", kOn);
  const char* contours = contourTag();
  // Cut areas and drop paths as the volume and drop-path tools tag them.
  std::vector<const char*> tags{"desmonte", "Gota"};
  if (contours) tags.push_back(contours);
  const std::vector<bool> held = drawingHolds(tags);
  if (contours && held[2]) setIf(h, "radiobutton2", "Enable", kOn);
  if (held[0]) setIf(h, "radiobutton3", "Enable", kOn);
  if (held[1]) setIf(h, "radiobutton16", "Enable", kOn);
}

void dimensionWindow() {
  const GuiHandles h = toolWindowHandles(toolWindows().acot_fig);
  if (h.empty()) return;
  setAll(h, {"checkbox3", "checkbox4"}, "Enable", kOn);
}

}  // namespace

void haySeleccionados() {
  const bool selection = !drawingState().seleccionados.empty();
  volumeWindow(selection);
  contourWindow();
  profileWindow();
  terrainWindow(selection);
  dimensionWindow();
}

}  // namespace calvian
