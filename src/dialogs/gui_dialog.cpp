/*
 * Turns each dialog object into a program function whose calls by text either run one of its local
 * functions or open its window. Opening runs in a fixed order: layout finds or builds the window,
 * the opener's pairs are applied, the opening hook runs, the window is shown and the output hook
 * ends it. Hooks may delete the window, so ownership is tested again after each one, by the dialog
 * name stored in the figure's GUIDEOptions. While a layout runs, building_ holds the unfinished
 * window that control and axes attach to. The window's place outlives it in a field of the shell
 * state.
 */
#include "dialogs/gui_dialog.h"

#include <algorithm>

#include "dialogs/dialog_window.h"
#include "dialogs/shipped_places.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/function_registry.h"
#include "platform/graphics/text_compare.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "state/shell_state.h"

namespace calvian::dialogs {

using hg::Handle;
using val::Value;

namespace {

// Whether a pair shows or hides the window: a name that starts "visible" (at most its first
// seven letters compared) with a text value of two letters or more; "off" (its first three
// letters compared) hides, "on" shows. nullopt when the pair says nothing about it.
std::optional<bool> visibilityOf(const hg::PropPair& pair) {
  const std::string& name = pair.first;
  const std::size_t k = std::min<std::size_t>(7, name.size());
  // Abbreviations match: "vis" is compared with "vis". An empty name would match anything, so it
  // is refused first.
  if (k == 0 || !hg::equalsNoCase(name.substr(0, k), std::string_view("visible").substr(0, k)))
    return std::nullopt;
  if (!pair.second.isChar()) return std::nullopt;
  const std::string value = pair.second.str();
  if (value.size() < 2) return std::nullopt;
  const std::size_t j = std::min<std::size_t>(3, value.size());
  // "of" and "offset" both hide, since at most three letters are compared, while showing needs
  // exactly "on"; "one" says nothing.
  if (hg::equalsNoCase(value.substr(0, j), std::string_view("off").substr(0, j))) return false;
  if (hg::equalsNoCase(value, "on")) return true;
  return std::nullopt;
}

// A text that names a local function by its form, though the dialog has none of that name.
bool looksLikeLocal(const std::string& text) {
  auto endsWith = [&](std::string_view s) {
    return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
  };
  return endsWith("_Callback") || endsWith("_CreateFcn") || endsWith("Fcn");
}

double optionOf(const Value& options, const char* field) {
  const Value* v = options.isStruct() ? options.findField(field) : nullptr;
  // A missing, empty or non-numeric option reads as 0, which the callers take as switched off.
  return v && v->isNumeric() && !v->isEmpty() ? v->number(0) : 0;
}

}  // namespace

namespace {
std::vector<const GuiDialog*>& liveDialogs() {
  // A static inside a function is built on first use, so dialog objects created during static
  // initialization already find the list ready.
  static std::vector<const GuiDialog*> live;
  return live;
}
}  // namespace

std::vector<const GuiDialog*> GuiDialog::everyDialog() {
  return liveDialogs();
}

GuiDialog::GuiDialog(std::string name) : name_(std::move(name)) {
  liveDialogs().push_back(this);
  // The registered function holds `this`, so the object has to stay at one address and the
  // destructor has to withdraw the name.
  hg::registerFunction(name_, [this](const std::vector<Value>& args, const hg::CallContext& ctx) {
    dispatch(args, ctx);
  });
}

GuiDialog::~GuiDialog() {
  std::erase(liveDialogs(), this);
  hg::unregisterFunction(name_);
}

void GuiDialog::dispatch(const std::vector<Value>& args, const hg::CallContext& ctx) {
  if (!args.empty() && args[0].isChar()) {
    const std::string first = args[0].str();
    if (hasLocal(first)) {
      // Callback texts pass gcbo as the second argument; when that is not a single number, the
      // object of the running call is used instead.
      const bool given = args.size() > 1 && args[1].isNumeric() && args[1].numel() == 1;
      call(first, given ? args[1].number(0) : ctx.object);
      return;
    }
    // Without this test a misspelt callback name would be taken for a property name and open the
    // dialog.
    if (looksLikeLocal(first)) throw Error(name_ + " has no local function '" + first + "'");
  }
  hg::PropList pairs;
  // Arguments are taken two at a time, and a last name without a value is left out: five arguments
  // make two pairs.
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    if (!args[i].isChar()) throw Error(name_ + ": property names must be texts");
    pairs.emplace_back(args[i].str(), args[i + 1]);
  }
  open(pairs);
}

bool GuiDialog::hasLocal(std::string_view localFunction) const {
  return locals_.find(localFunction) != locals_.end();
}

void GuiDialog::addLocal(std::string localName, Local fn) {
  locals_[std::move(localName)] = std::move(fn);
}

void GuiDialog::call(std::string_view localFunction, Handle hObject) {
  const auto it = locals_.find(localFunction);
  if (it == locals_.end())
    throw Error(name_ + " has no local function '" + std::string(localFunction) + "'");
  const Local fn = it->second;  // the function may replace the table entry while it runs
  // The dialog is asked before the record is fetched, because a refusal may close the window.
  if (!acceptsCall(localFunction)) return;
  GuiHandles handles = GuiHandles::of(hObject);
  fn(hObject, handles);
}

std::string GuiDialog::callbackText(std::string_view localFunction) const {
  // For the dialog "proxy_export" and "checkbox1_Callback" this gives
  // proxy_export('checkbox1_Callback',gcbo,[],guidata(gcbo)). When it runs, dispatch finds the
  // local name first and the object second.
  return name_ + "('" + std::string(localFunction) + "',gcbo,[],guidata(gcbo))";
}

bool GuiDialog::isMine(Handle h) const {
  if (h == hg::kRoot || !hg::ishandle(h) || hg::typeOf(h) != hg::Type::Figure) return false;
  const Value options = hg::getappdata(h, "GUIDEOptions");
  const Value* name = options.isStruct() ? options.findField("name") : nullptr;
  // Being a live figure is not enough: the name must be the one newWindow wrote, so a figure of
  // another dialog is not taken for this one.
  return name && name->isText(name_);
}

Handle GuiDialog::window() const {
  return isMine(hsingleton_) ? hsingleton_ : hg::kRoot;
}

Handle GuiDialog::layout(std::string_view policy) {
  // Any policy other than "reuse" builds a new window even while the old one lives; the old one is
  // not deleted here.
  if (hg::equalsNoCase(policy, "reuse") && isMine(hsingleton_)) return hsingleton_;
  windowGone();
  // Cleared first, so that the test after the hook sees only a window made by this layout, not one
  // left by a layout that threw.
  building_ = hg::kRoot;
  layoutFcn();
  if (building_ == hg::kRoot) throw Error(name_ + ": the layout built no window");
  hsingleton_ = building_;
  // Ends the building phase: from here control and axes throw until the next layout makes a
  // window.
  building_ = hg::kRoot;
  return hsingleton_;
}

Handle GuiDialog::open(const hg::PropList& pairs) {
  const Handle fig = layout("reuse");
  hg::setappdata(fig, "InGUIInitialization", 1.0);
  const bool onScreen = hg::isappdata(fig, "GUIOnScreen");
  const Value options = hg::getappdata(fig, "GUIDEOptions");
  // GUIOnScreen is set once the window has been shown. Until then each opening collects the
  // controls into a new record; later openings keep the stored record and what the dialog put in
  // it.
  if (!onScreen) {
    if (optionOf(options, "syscolorfig") != 0)
      hg::set(fig, "Color", hg::get(hg::kRoot, "DefaultUicontrolBackgroundColor"));
    GuiHandles::collect(fig).store(fig);
  }
  bool makeVisible = true;
  // Visibility is read from all the pairs, apart from the applying loop below, because that loop
  // may stop before it reaches the "visible" pair. The last such pair wins.
  for (const hg::PropPair& p : pairs)
    if (auto v = visibilityOf(p)) makeVisible = *v;
  for (const hg::PropPair& p : pairs) {
    try {
      hg::set(fig, p.first, p.second);
    } catch (const std::exception&) {
      break;  // a dialog option, or a bad value: the rest is left to the opening hook
    }
  }
  const Value visibility = hg::get(fig, "HandleVisibility");
  // "callback" would hide the window from handle lookups when the opening is not made from a
  // callback, so it is visible while the opening hook runs. The old value is put back afterwards.
  if (visibility.isText("callback")) hg::set(fig, "HandleVisibility", "on");
  GuiHandles handles = GuiHandles::of(fig);
  handles.setOutput(fig);
  // Stored before the hook runs, so code that fetches the record from the window already finds
  // `output` there.
  handles.store(fig);
  openingFcn(fig, handles, pairs);

  // The opening hook may have closed the window; then all that touches it is skipped, but the
  // output hook still runs.
  if (isMine(fig)) {
    hg::set(fig, "HandleVisibility", visibility);
    if (makeVisible && !defaultButton_.empty()) {
      // A place the opener gave (the one the dialog remembers) is kept, unless it is the place
      // the program ships: there the user has left it nowhere, and it opens centred.
      bool placeGiven = false;
      // The last "position" pair decides. openAtStoredPlace puts the remembered place first, so a
      // position from the opener overrides it here just as it did when the pairs were applied.
      for (const hg::PropPair& p : pairs)
        if (hg::lowerAscii(p.first) == "position") placeGiven = !isShippedPlace(p.second);
      const hg::Handles found = hg::findall(fig, hg::Query().tag(defaultButton_));
      // When no control has the tag, kRoot is passed and Return presses nothing. With a given
      // place, the last argument is false and the window is only brought inside the screen.
      showDialog(fig, found.empty() ? hg::kRoot : found.front(), !placeGiven);
      if (optionOf(options, "singleton") != 0) hg::setappdata(fig, "GUIOnScreen", 1.0);
    } else if (makeVisible) {
      // A window without a default button is a tool window: it appears where it stands, with no
      // centring, key hooks or focus change.
      hg::set(fig, "Visible", "on");
      if (optionOf(options, "singleton") != 0) hg::setappdata(fig, "GUIOnScreen", 1.0);
    }
    hg::rmappdata(fig, "InGUIInitialization");
  }
  Value visibilityAtOutput;
  GuiHandles record;
  if (isMine(fig)) {
    // Read afresh, since the output hook gets the same temporary visibility as the opening hook
    // and needs its own value to restore.
    visibilityAtOutput = hg::get(fig, "HandleVisibility");
    if (visibilityAtOutput.isText("callback")) hg::set(fig, "HandleVisibility", "on");
    record = GuiHandles::of(fig);
  }
  outputFcn(fig, record);
  // An empty value means the window was already gone before the output hook; the ownership test
  // covers a window that this hook deleted.
  if (isMine(fig) && !visibilityAtOutput.isEmpty())
    hg::set(fig, "HandleVisibility", visibilityAtOutput);
  return fig;
}

Handle GuiDialog::openAtStoredPlace(const hg::PropList& pairs) {
  hg::PropList all = storedPlace();
  all.insert(all.end(), pairs.begin(), pairs.end());
  return open(all);
}

Handle GuiDialog::openAndWait(const hg::PropList& pairs) {
  const Handle fig = open(pairs);
  hg::uiwait(fig);
  return fig;
}

void GuiDialog::openingFcn(Handle, GuiHandles&, const hg::PropList&) {}

void GuiDialog::outputFcn(Handle, GuiHandles&) {}

Handle GuiDialog::newWindow(const hg::PropList& props) {
  const double grey = 192.0 / 255.0;
  // The caller's pairs follow these, so a repeated name takes the caller's value.
  hg::PropList all = {{"Tag", "figure1"},
                      {"Color", Value::row({grey, grey, grey})},
                      {"IntegerHandle", "off"},
                      {"MenuBar", "none"},
                      {"NumberTitle", "off"},
                      {"HandleVisibility", "callback"},
                      {"RendererMode", "manual"},
                      {"InvertHardcopy", hg::get(hg::kRoot, "DefaultFigureInvertHardcopy")},
                      {"PaperPosition", hg::get(hg::kRoot, "DefaultFigurePaperPosition")},
                      {"Renderer", hg::get(hg::kRoot, "DefaultFigureRenderer")},
                      {"UserData", Value::zeros(1, 0)}};
  all.insert(all.end(), props.begin(), props.end());
  const Handle fig = hg::create(hg::Type::Figure, hg::kRoot, all);
  Value options = Value::structure();
  // With this at 1, open replaces the grey with the system control colour while the window has not
  // been shown.
  options.setField("syscolorfig", 1.0);
  options.setField("singleton", 1.0);
  // isMine compares this name; without it the dialog would not recognise its own window and would
  // build another at each opening.
  options.setField("name", Value(name_));
  hg::setappdata(fig, "GUIDEOptions", options);
  building_ = fig;
  return fig;
}

Handle GuiDialog::control(const std::string& tag, const hg::PropList& props) {
  if (building_ == hg::kRoot) throw Error(name_ + ": controls are made after the window");
  hg::PropList all = {{"Parent", building_}, {"Units", "normalized"}, {"ListboxTop", 0.0}};
  all.emplace_back("Tag", tag);
  all.insert(all.end(), props.begin(), props.end());
  const bool hasCallback = std::any_of(props.begin(), props.end(), [](const hg::PropPair& p) {
    return hg::equalsNoCase(p.first, "Callback");
  });
  // A "Callback" pair from the caller takes precedence over the registered local function. Local
  // functions must be registered before the layout runs, or the control gets no callback text.
  if (!hasCallback && hasLocal(tag + "_Callback"))
    all.emplace_back("Callback", callbackText(tag + "_Callback"));
  if (hasLocal(tag + "_CreateFcn")) all.emplace_back("CreateFcn", callbackText(tag + "_CreateFcn"));
  return hg::create(hg::Type::Uicontrol, building_, all);
}

Handle GuiDialog::axes(const std::string& tag, const hg::PropList& props) {
  if (building_ == hg::kRoot) throw Error(name_ + ": axes are made after the window");
  hg::PropList all = {{"Parent", building_}, {"Units", "normalized"}, {"Tag", tag}};
  all.insert(all.end(), props.begin(), props.end());
  return hg::create(hg::Type::Axes, building_, all);
}

void GuiDialog::orderControls(const std::vector<std::string>& listado) {
  // Works both during the layout, on the unfinished window, and later, on the live one.
  const Handle fig = building_ != hg::kRoot ? building_ : window();
  if (fig == hg::kRoot) return;
  hg::Handles hijos = hg::children(fig);
  for (const std::string& tag : listado) {
    const hg::Handles found = hg::findall(fig, hg::Query().tag(tag));
    // The tag search covers the whole window, so an object found inside another container is not
    // among the direct children and is reported like a missing one.
    const auto it = found.empty() ? hijos.end() : std::find(hijos.begin(), hijos.end(), found[0]);
    if (it == hijos.end()) {
      hg::consoleLine("problemas en " + name_ + " con " + tag);
      continue;
    }
    // The handle is copied out first, because erasing makes the iterator invalid.
    const Handle h = *it;
    hijos.erase(it);
    // Each control goes to the very front, so the last one listed ends up first: children c, a, b,
    // d with the list a, b become a, c, b, d and then b, a, c, d.
    hijos.insert(hijos.begin(), h);
  }
  hg::set(fig, "Children", hg::handlesValue(hijos));
}

hg::PropList GuiDialog::storedPlace() const {
  if (placeField_.empty()) return {};
  const Value* stored = shellState().valoresPorDefecto.isStruct()
                            ? shellState().valoresPorDefecto.findField(placeField_)
                            : nullptr;
  // Anything but four numbers is no position, and the window then keeps the place of its layout.
  if (!stored || stored->numel() != 4) return {};
  // The numbers were stored in normalized units and carry no unit of their own, so the window has
  // to be in normalized units when this pair is applied. Read as pixels, a width of 0.3 would be
  // less than one pixel.
  return {{"position", *stored}};
}

void GuiDialog::storePlace() {
  const Handle fig = window();
  if (placeField_.empty() || fig == hg::kRoot) return;
  const Value units = hg::get(fig, "Units");
  // The units are switched only for the reading and then put back, so the window's own setting is
  // unchanged.
  hg::set(fig, "Units", "normalized");
  const Value position = hg::get(fig, "Position");
  hg::set(fig, "Units", units);
  shellState().valoresPorDefecto.setField(placeField_, position);
}

void GuiDialog::closeKeepingPlace() {
  const Handle fig = window();
  if (fig == hg::kRoot) return;
  // The position can be read only while the window exists, so storing comes before deleting.
  storePlace();
  hg::deleteObject(fig);
}

void editFieldBackground(Handle hObject) {
  // The root's default is read when this runs; a later change of it does not reach controls
  // already coloured.
  hg::set(hObject, "BackgroundColor", hg::get(hg::kRoot, "DefaultUicontrolBackgroundColor"));
}

void sliderBackground(Handle hObject) {
  hg::set(hObject, "BackgroundColor", Value::row({0.9, 0.9, 0.9}));
}

}  // namespace calvian::dialogs
