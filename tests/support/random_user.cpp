/*
 * Names what the shown windows offer as one-line text actions, draws such lines at random and
 * plays them back. RandomUser::draw writes a verb, the window and object names or the coordinates,
 * and a salt; RandomUser::play looks the names up again in the windows as they now stand and sends
 * the matching event through ScriptedUser. Questions the program asks meanwhile are answered from
 * two generators that play reseeds from the salt, one for waits and pauses, one for the file and
 * colour dialogs. The notes on what happened inside an action gather in inside_, which play clears
 * first, so they must be read before the next action.
 */
#include "random_user.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "app/calculation_launchers.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "state/editor_state.h"
#include "state/program_state.h"
#include "state/tool_windows_state.h"

namespace calvian::test {

namespace fs = std::filesystem;
using hg::Handle;
using hg::Type;

// Only a semicolon with a blank on both sides separates, and empty pieces are dropped: "a ;  ; b"
// gives "a" and "b".
std::vector<std::string> splitActions(const std::string& row) {
  std::vector<std::string> out;
  std::size_t from = 0;
  // A row that ends in " ; " brings from to exactly row.size(); substr still allows that and gives
  // an empty last piece, and the missing separator then ends the loop.
  while (from <= row.size()) {
    const std::size_t bar = row.find(" ; ", from);
    std::string a = row.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    while (!a.empty() && a.front() == ' ') a.erase(a.begin());
    while (!a.empty() && a.back() == ' ') a.pop_back();
    if (!a.empty()) out.push_back(a);
    if (bar == std::string::npos) break;
    from = bar + 3;
  }
  return out;
}

// Splitting the result gives the same list back, provided no action is empty, has blanks at its
// ends or holds " ; " itself.
std::string joinActions(const std::vector<std::string>& actions) {
  std::string out;
  for (const std::string& a : actions) out += (out.empty() ? "" : " ; ") + a;
  return out;
}

// ---------------------------------------------------------------------------------------------
// The dialogs.

namespace {

// A pattern is searched for inside the filter's text, so a filter "*.csv;*.txt" offers both kinds.
bool offers(const hg::FileRequest& r, const char* pattern) {
  for (const hg::FileFilter& f : r.filters)
    if (f.patterns.find(pattern) != std::string::npos) return true;
  return false;
}

// The folder goes separately from the file name and keeps its closing slash: "/tmp/a/random.tmt"
// becomes "/tmp/a/" and "random.tmt".
hg::FileChoice choiceOf(const fs::path& p) {
  return {p.parent_path().string() + "/", {p.filename().string()}, 1};
}

}  // namespace

// Queued steps take precedence: while any are pending the scripted base answers. Otherwise a job
// request gets jobToOpen, a request for points gets pointsFile, and one that matches neither gets
// no choice, as when the user cancels.
std::optional<hg::FileChoice> RandomDialogs::openFile(const hg::FileRequest& r) {
  if (pending() > 0) return ScriptedDialogs::openFile(r);
  // The file must exist as well, because saveFile sets jobToOpen when the name is chosen, before
  // the program has written anything there.
  if (offers(r, "*.tmt") && !jobToOpen.empty() && fs::exists(jobToOpen)) {
    ++jobsOpened;
    return choiceOf(jobToOpen);
  }
  if (!pointsFile.empty() && (offers(r, "*.csv") || offers(r, "*.txt") || offers(r, "*.mdt")))
    return choiceOf(pointsFile);
  return std::nullopt;
}

// Every job goes to the same file in the scratch folder, so a later save replaces the earlier one
// and the next open meets the latest. The names in written are those chosen since play last
// cleared the list.
std::optional<hg::FileChoice> RandomDialogs::saveFile(const hg::FileRequest& r) {
  if (pending() > 0) return ScriptedDialogs::saveFile(r);
  if (offers(r, "*.tmt")) {
    const fs::path job = folder / "random.tmt";
    jobToOpen = job.string();
    written.push_back(job.string());
    return choiceOf(job);
  }
  if (offers(r, "*.dxf")) {
    const fs::path dxf = folder / "random.dxf";
    written.push_back(dxf.string());
    return choiceOf(dxf);
  }
  return std::nullopt;
}

std::optional<hg::Rgb> RandomDialogs::chooseColor(const std::optional<hg::Rgb>& initial,
                                                  const std::string& title) {
  if (pending() > 0) return ScriptedDialogs::chooseColor(initial, title);
  // One request in five is cancelled. Otherwise each channel is 0, 0.25, 0.5, 0.75 or 1, and the
  // braces fix the order of the three draws, so one seed gives one colour.
  std::uniform_int_distribution<int> c(0, 4);
  if (c(rng) == 0) return std::nullopt;
  return hg::Rgb{c(rng) / 4.0, c(rng) / 4.0, c(rng) / 4.0};
}

std::optional<hg::FontChoice> RandomDialogs::chooseFont(const hg::FontChoice& initial,
                                                        const std::string& title) {
  if (pending() > 0) return ScriptedDialogs::chooseFont(initial, title);
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Windows, controls and rows as the actions name them.

namespace {

// Holds a pointer to the state's member, not a handle, so that each lookup reads the window that
// is open now and a window opened again keeps its name.
struct NamedWindow {
  const char* name;
  hg::Handle ToolWindowsState::*member;
};
// These names are written into the actions; a row stored with a name that is changed here no
// longer finds its window and counts as out of reach.
constexpr NamedWindow kToolWindows[] = {
    {"cniv", &ToolWindowsState::cniv_fig},     {"perf", &ToolWindowsState::perf_fig},
    {"vol", &ToolWindowsState::vol_fig},       {"figMDT", &ToolWindowsState::figuraMDT},
    {"mdt", &ToolWindowsState::mdt_fig},       {"acot", &ToolWindowsState::acot_fig},
    {"redond", &ToolWindowsState::redond_fig},
};

// The handle is tested first, so a window already deleted, or not opened yet, counts as not shown
// and its property is not read.
bool shown(Handle h) {
  return hg::ishandle(h) && hg::get(h, "Visible").str() == "on";
}

// Objects without the property and values that are not text both give an empty string, so callers
// can ask any object. A String held as a cell of entries therefore reads as empty here.
std::string textOf(Handle h, const char* prop) {
  try {
    const val::Value v = hg::get(h, prop);
    return v.isChar() ? v.str() : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

// Actions are cut into words at blanks, so a name or typed text has its blanks replaced before it
// goes into one. With underscores the way back is not exact: an underscore in typed text comes
// back as a blank.
std::string spaced(std::string s, char from, char to) {
  std::replace(s.begin(), s.end(), from, to);
  return s;
}

// The shown windows, newest first.
hg::Handles shownWindows() {
  // The order matters to the callers: windowNamed takes the first window of a name and answerOnce
  // the first box, so the newest one is acted on.
  hg::Handles out;
  for (Handle f : hg::allChildren(hg::kRoot))
    if (hg::typeOf(f) == Type::Figure && shown(f)) out.push_back(f);
  return out;
}

bool isProgramWindow(Handle f) {
  if (f == programState().fig) return true;
  for (const NamedWindow& w : kToolWindows)
    if (toolWindows().*w.member == f) return true;
  return false;
}

// The callback a user's press runs.
std::string callbackOf(Handle h) {
  if (hg::typeOf(h) == Type::Uipushtool || hg::typeOf(h) == Type::Uitoggletool)
    return textOf(h, "ClickedCallback");
  return textOf(h, "Callback");
}

// What names an object inside its window: its tag, or its callback when it has none, and which
// of the objects of that name it is.
std::string keyOf(Handle h) {
  const std::string tag = hg::tagOf(h);
  std::string key = tag.empty() ? callbackOf(h) : tag;
  // The blanks of a callback become a control character to keep the key one word. It is not turned
  // back, since lookups compare keys that went through the same change.
  return spaced(key, ' ', '\x1f');
}

bool menuLike(Handle h) {
  const Type t = hg::typeOf(h);
  return t == Type::Uimenu || t == Type::Uipushtool || t == Type::Uitoggletool;
}

// The position in this list is the number after "@" in an action. Rows and tools are searched
// apart from controls, so a button that shares its tag with a menu row does not shift the row's
// number.
hg::Handles namedIn(Handle window, const std::string& key, bool menus) {
  hg::Handles out;
  const hg::Handles all =
      menus ? hg::findall(window,
                          hg::Query().anyType({Type::Uimenu, Type::Uipushtool, Type::Uitoggletool}))
            : hg::findall(window, hg::Query().type(Type::Uicontrol));
  for (Handle h : all)
    if (keyOf(h) == key) out.push_back(h);
  return out;
}

// The first object of a key goes without a number and the second gets "@1". Objects out of reach
// are counted too, so hiding one does not rename the others.
std::string nameInWindow(Handle h) {
  const Handle f = hg::figureOf(h);
  const hg::Handles same = namedIn(f, keyOf(h), menuLike(h));
  const auto at = std::find(same.begin(), same.end(), h) - same.begin();
  return keyOf(h) + (at > 0 ? "@" + std::to_string(at) : std::string());
}

Handle objectNamed(Handle window, std::string name, bool menus) {
  std::size_t index = 0;
  // Only an "@" followed by a digit is taken as a number, so a callback that holds "@" for another
  // purpose keeps its text. "ok@2" asks for the third object named "ok"; with fewer than three the
  // answer is 0.
  if (const auto at = name.rfind('@'); at != std::string::npos && at + 1 < name.size() &&
                                       std::isdigit(static_cast<unsigned char>(name[at + 1]))) {
    index = std::stoul(name.substr(at + 1));
    name.resize(at);
  }
  const hg::Handles same = namedIn(window, name, menus);
  return index < same.size() ? same[index] : 0;
}

// A menu with rows under it only opens them, so it is not a row to choose; the tools of a toolbar
// count as leaves.
bool leafRow(Handle h) {
  if (hg::typeOf(h) != Type::Uimenu) return true;
  for (Handle c : hg::allChildren(h))
    if (hg::typeOf(c) == Type::Uimenu) return false;
  return true;
}

std::string styleOf(Handle h) {
  return textOf(h, "Style");
}

// The entries come in three forms: a cell with one entry an element, a character matrix with one a
// row, or a single text cut at bars, where "a|b|c" counts 3. An empty list gives 0, and there is
// then nothing to pick.
std::size_t entryCount(Handle control) {
  const val::Value v = hg::get(control, "String");
  if (v.isCell()) return v.numel();
  if (!v.isChar() || v.isEmpty()) return 0;
  if (v.rows() > 1) return v.rows();
  const std::string text = v.str();
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '|'));
}

// The list must not be empty, since size() - 1 would wrap to a huge index. The result refers into
// the list, so it is to be copied before the list goes.
template <class T>
const T& any(std::mt19937& rng, const std::vector<T>& v) {
  return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
}

// Coordinates are rounded to thousandths as they enter the action, and play reads that text back,
// so the first run and a replay use the same rounded place.
std::string number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// What a user types into a box: small numbers, survey coordinates, nothing, words, extremes.
std::string typedText(std::mt19937& rng) {
  static const std::vector<std::string> texts = {"0",   "1",  "2.5", "10",  "-3", "100",
                                                 "0.5", "",   "abc", "1e9", "25", "7",
                                                 "3",   "50", "-1",  "0.01"};
  // One text in six is a coordinate of a place in the plan, x or y evenly, so that boxes asking
  // for survey positions also get values that lie in the survey.
  if (std::uniform_int_distribution<int>(0, 5)(rng) == 0) {
    const auto p = placeInPlan(rng);
    return number(p[std::uniform_int_distribution<int>(0, 1)(rng)]);
  }
  return any(rng, texts);
}

// The rows that save, open, start or export a job, switch the language: chosen more often than
// their share of the menus would give them.
bool fileRow(const std::string& callback) {
  // The quoted names match a whole action, so 'salvar' does not catch 'salvarComo', which has its
  // own entry; the others match anywhere in the callback, as DXF does in 'guardarDXF2D'.
  for (const char* name : {"'nuevo'", "'abrir'", "'salvarComo'", "'salvar'", "DXF", "Idioma",
                           "idioma", "deshacer", "rehacer", "importarDatos"})
    if (callback.find(name) != std::string::npos) return true;
  return false;
}

Handle mainAxes() {
  return programState().ax;
}

// The menu rows and tools of the main window that show a calculation window not shown now.
std::vector<std::string> launcherRowsOfHiddenWindows() {
  std::vector<std::string> out;
  const Handle fig = programState().fig;
  if (!hg::ishandle(fig)) return out;
  const hg::Handles rows =
      hg::findall(fig, hg::Query().anyType({Type::Uimenu, Type::Uipushtool, Type::Uitoggletool}));
  // A window that several rows open gives one line for each of them, and so is chosen more often
  // than a window with one.
  for (const contours::LauncherRow& launcher : calculationLaunchers()) {
    if (shown(programState().*launcher.window)) continue;
    const std::string named = "'" + launcher.action + "'";
    for (Handle h : rows)
      if (callbackOf(h).find(named) != std::string::npos && leafRow(h) &&
          hg::whyUnreachable(h).empty())
        out.push_back("menu main " + nameInWindow(h));
  }
  return out;
}

}  // namespace

// Names are not unique among boxes: two with the same title share one, and windowNamed then gives
// the newer. The "box:" form is also what draw searches for to see a shape's property dialog.
std::string RandomUser::windowName(Handle f) {
  if (f == programState().fig) return "main";
  for (const NamedWindow& w : kToolWindows)
    if (toolWindows().*w.member == f) return w.name;
  // By its title as the user reads it (a property dialog's names what it edits), else its tag.
  const std::string name = textOf(f, "Name");
  return "box:" + spaced(name.empty() ? hg::tagOf(f) : name, ' ', '_');
}

// Hidden windows are not found, so an action on one is out of reach until it is shown again.
Handle RandomUser::windowNamed(const std::string& name) {
  for (Handle f : shownWindows())
    if (windowName(f) == name) return f;
  return 0;
}

std::vector<std::string> routesTo(const std::vector<std::string>& actions) {
  std::vector<std::string> out;
  const Handle fig = programState().fig;
  if (!hg::ishandle(fig)) return out;
  for (Handle h : hg::findall(
           fig, hg::Query().anyType({Type::Uimenu, Type::Uipushtool, Type::Uitoggletool}))) {
    const std::string c = callbackOf(h);
    // The callback must be exactly the one call; a row that runs the action along with something
    // else is not a route to it.
    if (!leafRow(h) || !hg::whyUnreachable(h).empty() ||
        std::none_of(actions.begin(), actions.end(),
                     [&](const std::string& a) { return c == "k72('" + a + "')"; }))
      continue;
    out.push_back("menu main " + nameInWindow(h));
    // A menu row with a one-letter accelerator gives a second route. The letter is put in lower
    // case, as acceleratorRow expects: accelerator "S" gives "key ctrl+s".
    const std::string key = hg::typeOf(h) == Type::Uimenu ? textOf(h, "Accelerator") : "";
    if (key.size() == 1)
      out.push_back("key ctrl+" + std::string(1, static_cast<char>(std::tolower(
                                                     static_cast<unsigned char>(key[0])))));
  }
  // The buttons of the toolbars and the tool column.
  for (Handle h : hg::findall(fig, hg::Query().type(Type::Uicontrol))) {
    const std::string c = callbackOf(h);
    if (hg::whyUnreachable(h).empty() &&
        std::any_of(actions.begin(), actions.end(),
                    [&](const std::string& a) { return c == "k72('" + a + "')"; }))
      out.push_back("press main " + nameInWindow(h));
  }
  return out;
}

namespace {

// The program action of a k72('name') callback; empty for any other.
std::string k72Action(const std::string& callback) {
  // "k72('salvar')" gives "salvar". The length test refuses an empty name, and the quote test
  // refuses two calls in a row: "k72('a'); k72('b')" has the right head and tail but leaves a name
  // with quotes in it.
  constexpr std::string_view head = "k72('", tail = "')";
  if (callback.size() <= head.size() + tail.size() || callback.rfind(head, 0) != 0 ||
      callback.compare(callback.size() - tail.size(), tail.size(), tail) != 0)
    return {};
  const std::string name = callback.substr(head.size(), callback.size() - head.size() - 2);
  return name.find('\'') == std::string::npos ? name : std::string();
}

}  // namespace

// The names are resolved in the windows shown at the moment, so the question belongs before the
// action is played, which may close the window or change the row. Other verbs, and objects not
// found, give an empty string.
std::string actionRunBy(const std::string& action) {
  std::istringstream in(action);
  std::string verb, window, name;
  in >> verb >> window >> name;
  if (verb != "menu" && verb != "press") return {};
  const Handle f = RandomUser::windowNamed(window);
  const Handle h = f == 0 ? 0 : objectNamed(f, name, verb == "menu");
  return h == 0 ? std::string() : k72Action(callbackOf(h));
}

std::vector<std::string> actionsOfRows() {
  std::set<std::string> out;
  const Handle fig = programState().fig;
  if (!hg::ishandle(fig)) return {};
  // Rows out of reach are included, unlike in routesTo, since the list tells what the window can
  // run and not what can be pressed now. The set drops repeats and sorts.
  for (Handle h : hg::findall(fig, hg::Query().anyType({Type::Uimenu, Type::Uipushtool,
                                                        Type::Uitoggletool, Type::Uicontrol})))
    if (leafRow(h))
      if (std::string a = k72Action(callbackOf(h)); !a.empty()) out.insert(std::move(a));
  return {out.begin(), out.end()};
}

// Chooses a place where a press is likely to meet something: of a hundred draws, 12 go beside the
// line under way, 63 to drawn objects, 17 anywhere in the view and 8 near its edges. A case that
// finds nothing to aim at falls through to the next. Without axes the place lies in the unit
// square.
std::array<double, 2> placeInPlan(std::mt19937& rng) {
  const Handle ax = mainAxes();
  std::uniform_real_distribution<double> u(0, 1);
  if (!hg::ishandle(ax)) return {u(rng), u(rng)};
  const val::Value xl = hg::get(ax, "XLim"), yl = hg::get(ax, "YLim");
  const double x0 = xl.number(0), x1 = xl.number(1), y0 = yl.number(0), y1 = yl.number(1);
  const hg::PixelRect box = hg::pixelPosition(ax);
  // Data units for one pixel across: a view 500 units wide on 1000 pixels gives 0.5. Axes with no
  // width use 1, which avoids a division by zero.
  const double perPixel = box.w > 0 ? (x1 - x0) / box.w : 1;
  // The distance is between 0.3 and 1 times the pixels asked for, so the place is near the point
  // but not on it: 3 pixels at 0.5 units each give 0.45 to 1.5 units.
  const auto beside = [&](double x, double y, double pixels) -> std::array<double, 2> {
    const double a = 2 * M_PI * u(rng), r = pixels * perPixel * (0.3 + 0.7 * u(rng));
    return {x + r * std::cos(a), y + r * std::sin(a)};
  };
  const int kind = std::uniform_int_distribution<int>(0, 99)(rng);
  // Beside the last corner of the line under way.
  if (kind < 12) {
    const auto& work = editorState().patchPoligonal;
    if (!work.empty() && hg::ishandle(work[0])) {
      const auto x = hg::xdataOf(work[0]), y = hg::ydataOf(work[0]);
      if (!x.empty()) {
        // Takes the point before the last one of the data, or the only point when there is just
        // one: with 5 points, index 3.
        const std::size_t last = x.size() >= 2 ? x.size() - 2 : 0;
        return beside(x[last], y[last], 2 + 6 * u(rng));
      }
    }
  }
  if (kind < 75) {
    // What is drawn: vertices, points along edges, texts, near a vertex.
    hg::Handles drawn;
    // Only visible lines, patches and texts are aimed at, each with the same chance however many
    // vertices it has.
    for (Handle h : hg::allChildren(ax)) {
      const Type t = hg::typeOf(h);
      if ((t == Type::Line || t == Type::Patch || t == Type::Text) && hg::isVisible(h))
        drawn.push_back(h);
    }
    if (!drawn.empty()) {
      const Handle h = any(rng, drawn);
      if (hg::typeOf(h) == Type::Text) {
        const val::Value p = hg::get(h, "Position");
        return beside(p.number(0), p.number(1), 3);
      }
      const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
      if (!x.empty()) {
        const std::size_t i = std::uniform_int_distribution<std::size_t>(0, x.size() - 1)(rng);
        // Line data can hold NaN as a gap between pieces. The centre of the view stands in for
        // such a point, so that the action holds real numbers.
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return {(x0 + x1) / 2, (y0 + y1) / 2};
        // Below 35 the press falls exactly on a vertex, from 35 to 54 some pixels beside one, from
        // 55 to 74 along an edge.
        if (kind < 35) return {x[i], y[i]};
        if (kind < 55 || x.size() < 2) return beside(x[i], y[i], 1 + 8 * u(rng));
        // The index wraps, so the last vertex is joined to the first and the closing edge of a
        // patch is met too. If the next vertex is not finite, the place is drawn from the whole
        // view below.
        const std::size_t j = (i + 1) % x.size();
        const double t = u(rng);
        if (std::isfinite(x[j]) && std::isfinite(y[j]))
          return {x[i] + t * (x[j] - x[i]), y[i] + t * (y[j] - y[i])};
      }
    }
  }
  // Past this case only x can leave the view, by up to a tenth of its width on either side; y
  // stays at 2 or 98 percent of the height.
  if (kind < 92) return {x0 + u(rng) * (x1 - x0), y0 + u(rng) * (y1 - y0)};
  // Beyond the data: near the edges of the view and a little outside it.
  return {x0 + (1.2 * u(rng) - 0.1) * (x1 - x0), y0 + (u(rng) < 0.5 ? 0.02 : 0.98) * (y1 - y0)};
}

// ---------------------------------------------------------------------------------------------
// Drawing an action.

std::string RandomUser::draw(std::mt19937& rng) {
  const hg::Handles windows = shownWindows();
  if (windows.empty()) return {};
  // The salt travels in the action's text and seeds the answers given while it plays, so a
  // replayed line draws the same answers as it did the first time.
  const std::string salt = " ~" + std::to_string(1 + rng() % 99999);
  // A person who has armed a tool goes on using it: while a drawing mode is armed, half of the
  // actions are presses in the plan; while a tool window is shown, a fifth are presses of the
  // controls of a window other than the main one.
  const bool armed = !programState().OpEnDibujo.empty();
  const bool toolWindowShown = std::any_of(windows.begin(), windows.end(), [](Handle f) {
    return f != programState().fig && isProgramWindow(f);
  });
  // One number decides among the three habits, each with its own range: below 50 a press with the
  // armed tool, 60 to 69 a write while a shape's dialog is open, 80 and up a control outside the
  // main window. The ranges do not overlap, so no habit takes from another's share.
  const int habit = std::uniform_int_distribution<int>(0, 99)(rng);
  // While a shape's property dialog is open, a tenth of the actions write the job or export the
  // drawing by one of the program's routes to it, so that what is written then is met.
  if (habit >= 60 && habit < 70 && windowNamed("box:Shape_properties") != 0) {
    const std::vector<std::string> writes =
        routesTo({"salvar", "salvarComo", "guardarDXF2D", "guardarDXF3D"});
    if (!writes.empty()) return any(rng, writes) + salt;
  }
  // The kind drawn may have nothing to offer at the moment, so another is drawn, up to twenty
  // times. Only the first attempt follows the habits, so a habit that cannot be met does not block
  // the rest.
  for (int attempt = 0; attempt < 20; ++attempt) {
    // The shares of a hundred: 30 rows of any sort, 15 controls, 37 presses in the plan, 10 keys,
    // 5 file rows, and 3 that close a window or open another.
    int kind = std::uniform_int_distribution<int>(0, 99)(rng);
    if (attempt == 0 && armed && habit < 50) kind = 60;
    const bool toolControl = attempt == 0 && toolWindowShown && habit >= 80;
    if (toolControl) kind = 40;
    if (kind < 30 || (kind >= 92 && kind < 97)) {
      // A menu row or tool of any shown window.
      std::vector<std::string> rows, fileRows;
      for (Handle f : windows)
        for (Handle h : hg::findall(
                 f, hg::Query().anyType({Type::Uimenu, Type::Uipushtool, Type::Uitoggletool}))) {
          const std::string c = callbackOf(h);
          if (c.empty() || c.find(" ; ") != std::string::npos || !leafRow(h) ||
              !hg::whyUnreachable(h).empty())
            continue;
          const std::string a = "menu " + windowName(f) + " " + nameInWindow(h);
          (fileRow(c) ? fileRows : rows).push_back(a);
        }
      // With no file row within reach, the five draws meant for them go to the other rows. Below
      // 30 the file rows are mixed in at their natural share.
      const bool file = kind >= 92 && !fileRows.empty();
      if (file) return any(rng, fileRows) + salt;
      rows.insert(rows.end(), fileRows.begin(), fileRows.end());
      if (!rows.empty()) return any(rng, rows) + salt;
    } else if (kind < 45) {
      // A control of a shown window: the tool column and toolbar of the main window, the
      // controls of the tool windows and of any box.
      std::vector<Handle> controls;
      for (Handle f : windows)
        for (Handle h : hg::findall(f, hg::Query().type(Type::Uicontrol))) {
          const std::string s = styleOf(h);
          if (s == "text" || s == "frame" || s == "slider" || !hg::whyUnreachable(h).empty())
            continue;
          // A button with no callback has nothing to run. Edits, lists and checkboxes are kept
          // without one, because using them still changes the value they hold.
          if ((s == "pushbutton" || s == "togglebutton") && callbackOf(h).empty()) continue;
          controls.push_back(h);
        }
      if (controls.empty()) continue;
      // Windows other than the main one get half of the presses.
      std::vector<Handle> elsewhere;
      for (Handle h : controls)
        if (hg::figureOf(h) != programState().fig) elsewhere.push_back(h);
      const Handle h = !elsewhere.empty() && (toolControl || rng() % 2) ? any(rng, elsewhere)
                                                                        : any(rng, controls);
      const std::string where = windowName(hg::figureOf(h)) + " " + nameInWindow(h);
      const std::string s = styleOf(h);
      // An empty text leaves no word between the object's name and the salt; play takes the salt
      // off first and then reads the missing word as empty text.
      if (s == "edit") return "type " + where + " " + spaced(typedText(rng), ' ', '_') + salt;
      if (s == "popupmenu" || s == "listbox") {
        const std::size_t n = entryCount(h);
        if (n == 0) continue;
        return "pick " + where + " " +
               std::to_string(std::uniform_int_distribution<std::size_t>(1, n)(rng)) + salt;
      }
      return "press " + where + salt;
    } else if (kind < 82) {
      // A press in the plan.
      const Handle ax = mainAxes();
      if (!hg::ishandle(ax) || !hg::whyUnreachable(ax).empty()) continue;
      const auto p = placeInPlan(rng);
      const std::string at = number(p[0]) + " " + number(p[1]);
      // The shares are 45 left, 17 right, 8 double, 18 drags and 4 each for down, up and move. A
      // down on its own leaves the button held, so the following actions can meet a drag half
      // done.
      const int how = std::uniform_int_distribution<int>(0, 99)(rng);
      if (how < 45) return "click L " + at + salt;
      if (how < 62) return "click R " + at + salt;
      if (how < 70) return "click D " + at + salt;
      if (how < 88) {
        // One drag in three ends at a place chosen like the first; the others end within 2 to 60
        // thousandths of the view's width on each axis. In a view 500 units wide that limit lies
        // between 1 and 30 units.
        const auto q = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? placeInPlan(rng) : [&] {
          // A short drag, a few pixels to a few dozen.
          const val::Value xl = hg::get(ax, "XLim");
          const double span = (xl.number(1) - xl.number(0)) / 1000 *
                              std::uniform_real_distribution<double>(2, 60)(rng);
          std::uniform_real_distribution<double> d(-span, span);
          return std::array<double, 2>{p[0] + d(rng), p[1] + d(rng)};
        }();
        return "drag " + at + " " + number(q[0]) + " " + number(q[1]) + salt;
      }
      if (how < 92) return "down " + at + salt;
      if (how < 96) return "up " + at + salt;
      return "move " + at + salt;
    } else if (kind < 92) {
      static const std::vector<std::string> keys = {"escape", "return", "tab",    "delete",
                                                    "f1",     "ctrl+z", "ctrl+y", "ctrl+s"};
      return "key " + any(rng, keys) + salt;
    } else {
      // The main window is not offered for closing. When it is the only one shown, the attempt
      // yields nothing and another kind is drawn.
      std::vector<Handle> closable;
      for (Handle f : windows)
        if (f != programState().fig) closable.push_back(f);
      // With a tool window shown, half of these open another beside it, so that two or three
      // are open at once.
      if (!closable.empty() && rng() % 2 == 0) {
        const std::vector<std::string> rows = launcherRowsOfHiddenWindows();
        if (!rows.empty()) return any(rng, rows) + salt;
      }
      if (closable.empty()) continue;
      return "close " + windowName(any(rng, closable)) + salt;
    }
  }
  return "key escape" + salt;
}

// ---------------------------------------------------------------------------------------------
// Playing an action.

namespace {

std::vector<std::string> wordsOf(const std::string& action) {
  std::vector<std::string> out;
  std::istringstream in(action);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The menu row whose accelerator is this key, in the window with the focus or the main one.
Handle acceleratorRow(char letter) {
  // The window with the focus comes first, so its own row wins over a row of the main window with
  // the same letter. The letter must be in lower case, and a row out of reach is passed over in
  // favour of a later one.
  for (Handle f : {hg::currentFigure(), programState().fig}) {
    if (!hg::ishandle(f) || f == hg::kRoot) continue;
    for (Handle h : hg::findall(f, hg::Query().type(Type::Uimenu))) {
      const std::string a = textOf(h, "Accelerator");
      if (a.size() == 1 && std::tolower(static_cast<unsigned char>(a[0])) == letter &&
          hg::whyUnreachable(h).empty())
        return h;
    }
  }
  return 0;
}

}  // namespace

// Gives OutOfReach for a line it cannot read or whose window, object or entry is not there now;
// the tests of reach come before run(), so such a line sets off no event. That lets a sequence go
// on when earlier actions have been taken out.
RandomUser::Played RandomUser::play(const std::string& action) {
  std::vector<std::string> w = wordsOf(action);
  inside_ = {};
  pausesAnswered_ = 0;
  unsigned salt = 0;
  if (!w.empty() && w.back().size() > 1 && w.back()[0] == '~') {
    salt = static_cast<unsigned>(std::stoul(w.back().substr(1)));
    w.pop_back();
  }
  // Both generators start afresh at each action, also when it carries no salt, which counts as 0.
  // The numbers drawn for one action thus do not depend on those before it, so taking actions out
  // of a sequence does not shift the answers of the rest.
  answers_.seed(salt);
  dialogs_.rng.seed(salt + 1);
  dialogs_.written.clear();
  if (w.empty()) return Played::OutOfReach;
  const std::string& verb = w[0];
  // A missing word counts as 0.
  const auto num = [&](std::size_t i) { return i < w.size() ? std::stod(w[i]) : 0.0; };
  const Handle fig = programState().fig;
  const std::string axes = "QUELVARAXES";

  Handle target = 0;
  if (verb == "menu" || verb == "press" || verb == "type" || verb == "pick") {
    if (w.size() < 3) return Played::OutOfReach;
    const Handle window = windowNamed(w[1]);
    if (window == 0) return Played::OutOfReach;
    // The verb tells which set the name was counted in: rows and tools for "menu", controls for
    // the other three.
    target = objectNamed(window, w[2], verb == "menu");
    if (target == 0 || !hg::whyUnreachable(target).empty()) return Played::OutOfReach;
  }
  const bool inPlan =
      verb == "click" || verb == "drag" || verb == "down" || verb == "up" || verb == "move";
  if (inPlan && (!hg::ishandle(mainAxes()) || !hg::whyUnreachable(mainAxes()).empty()))
    return Played::OutOfReach;

  in(fig);
  if (verb == "menu") {
    then(action, [target] { hg::menuActivated(target); });
  } else if (verb == "press") {
    then(action, [target] { hg::controlActivated(target); });
  } else if (verb == "type") {
    const std::string text = w.size() > 3 ? spaced(w[3], '_', ' ') : std::string();
    then(action, [target, text] { hg::editCommitted(target, text); });
  } else if (verb == "pick") {
    const double entry = num(3);
    // The list may be shorter now than when the action was drawn, so the entry is checked again. A
    // pick without a number reads as 0 and is refused here.
    if (entry < 1 || entry > static_cast<double>(entryCount(target))) return Played::OutOfReach;
    then(action, [target, entry] { hg::entriesPicked(target, {entry}); });
  } else if (verb == "click") {
    const std::string b = w.size() > 1 ? w[1] : "L";
    // A double click is sent as a plain click and then a second one marked as double, since the
    // program meets the first press of a real double click on its own too.
    if (b == "D") {
      click(axes, num(2), num(3));
      click(axes, num(2), num(3), hg::MouseButton::Left, {}, true);
    } else {
      click(axes, num(2), num(3), b == "R" ? hg::MouseButton::Right : hg::MouseButton::Left);
    }
  } else if (verb == "drag") {
    drag(axes, num(1), num(2), num(3), num(4), 3);
  } else if (verb == "down") {
    pressAt(axes, num(1), num(2));
  } else if (verb == "up") {
    releaseAt(axes, num(1), num(2));
  } else if (verb == "move") {
    moveTo(axes, num(1), num(2));
  } else if (verb == "key") {
    const std::string k = w.size() > 1 ? w[1] : "escape";
    // A letter that belongs to a row within reach runs that row, as an accelerator does; only a
    // letter without one goes to the program as a key press with Control held.
    if (k.rfind("ctrl+", 0) == 0) {
      const Handle row = acceleratorRow(k.back());
      if (row != 0) {
        then(action, [row] { hg::menuActivated(row); });
      } else {
        hg::Modifiers mods;
        mods.control = true;
        key(std::string(1, k.back()), std::string(1, k.back()), mods);
      }
    } else {
      // Escape, return and tab carry their control character along with the name; keys such as
      // delete and f1 go with an empty character.
      const std::string character = k == "escape"   ? "\x1b"
                                    : k == "return" ? "\r"
                                    : k == "tab"    ? "\t"
                                                    : "";
      key(character, k);
    }
  } else if (verb == "close") {
    const Handle window = w.size() > 1 ? windowNamed(w[1]) : 0;
    if (window == 0) return Played::OutOfReach;
    then(action, [window] { hg::closeRequest(window); });
  } else {
    return Played::OutOfReach;
  }
  in(hg::kRoot);
  // An object can go out of reach between the lookup and the step, and that is no fault of the
  // program. Other exceptions pass on to the caller.
  try {
    run();
  } catch (const hg::UserCannotAct&) {
    return Played::OutOfReach;
  }
  // Catches a box still open when the action is over; those answered on the way were noted by
  // waitUntil.
  noteErrorBoxes();
  return Played::Done;
}

// ---------------------------------------------------------------------------------------------
// What the user answers inside an action.

void RandomUser::noteErrorBoxes() {
  // Looks only after a cancel within this action. A box counts when its title holds "error" and
  // its texts hold "cancel", in any case of letters, and each title is noted once, since the same
  // box may be seen at several waits.
  if (!inside_.cancelled) return;
  for (Handle f : shownWindows()) {
    if (isProgramWindow(f)) continue;
    const std::string name = textOf(f, "Name");
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    // Only a box that tells of the cancel itself is the cancel shown as an error: a box about
    // something else (a drawing step that has no terrain model) may well follow a cancel.
    std::string said;
    for (Handle h : hg::findall(f))
      if (h != f && (hg::typeOf(h) == hg::Type::Text || hg::typeOf(h) == hg::Type::Uicontrol))
        said += textOf(h, "String") + "\n";
    std::transform(said.begin(), said.end(), said.begin(), ::tolower);
    if (lower.find("error") != std::string::npos && said.find("cancel") != std::string::npos &&
        std::find(inside_.errorBoxes.begin(), inside_.errorBoxes.end(), name) ==
            inside_.errorBoxes.end())
      inside_.errorBoxes.push_back(name);
  }
}

// Supplies an answer whenever the program waits and no steps are queued, then lets the base play
// it and looks again. The count belongs to this one wait, so a wait inside another has its own
// sixteen answers.
void RandomUser::waitUntil(const std::function<bool()>& finished, std::string_view what) {
  int answers = 0;
  while (!finished()) {
    if (pending() == 0) {
      // After sixteen answers the next round gives up: the flag is set first, then the exception
      // leaves the wait, so the caller can tell a wait nobody ended from other failures.
      if (++answers > 16) {
        inside_.unfinishedWait = true;
        throw hg::WaitNotScripted("the random user gave up answering the " + std::string(what));
      }
      // The boxes are noted and eventsRun is called before the answer, because the answer may
      // close the very box they should see.
      noteErrorBoxes();
      if (eventsRun) eventsRun();
      answerOnce(what);
    }
    // An empty queue also ends the base's wait, which brings control back here for another answer
    // instead of leaving the base with nothing to play.
    ScriptedUser::waitUntil([&] { return finished() || pending() == 0; }, what);
  }
}

void RandomUser::answerOnce(std::string_view what) {
  std::uniform_int_distribution<int> percent(0, 99);
  // The newest box the program shows.
  for (Handle f : shownWindows()) {
    if (isProgramWindow(f)) continue;
    std::vector<Handle> buttons, boxes, lists;
    for (Handle h : hg::findall(f, hg::Query().type(Type::Uicontrol))) {
      if (!hg::whyUnreachable(h).empty()) continue;
      const std::string s = styleOf(h);
      if (s == "pushbutton" || s == "togglebutton" || s == "radiobutton" || s == "checkbox")
        buttons.push_back(h);
      else if (s == "edit")
        boxes.push_back(h);
      else if ((s == "popupmenu" || s == "listbox") && entryCount(h) > 0)
        lists.push_back(h);
    }
    // The number falls through to what the box has: with 10, a box with edits gets text, one with
    // only lists a pick, one with only buttons a press. From 88 up, or with no usable control, the
    // box is closed.
    const int p = percent(answers_);
    const std::string box = windowName(f);
    if (p < 15 && !boxes.empty()) {
      const Handle h = any(answers_, boxes);
      const std::string text = typedText(answers_);
      inside_.answers.push_back(box + ": type " + text);
      then("type into the box", [h, text] { hg::editCommitted(h, text); });
    } else if (p < 25 && !lists.empty()) {
      const Handle h = any(answers_, lists);
      const double entry = std::uniform_int_distribution<std::size_t>(1, entryCount(h))(answers_);
      inside_.answers.push_back(box + ": pick");
      then("pick in the box", [h, entry] { hg::entriesPicked(h, {entry}); });
    } else if (p < 88 && !buttons.empty()) {
      const Handle h = any(answers_, buttons);
      inside_.answers.push_back(box + ": press " + textOf(h, "String"));
      then("press in the box", [h] { hg::controlActivated(h); });
    } else {
      inside_.answers.push_back(box + ": close box");
      then("close the box", [f] { hg::closeRequest(f); });
    }
    // One answer to one box at a time; waitUntil comes back if the program is still waiting.
    return;
  }
  // No box: the program waits for presses in the plan (a pick) or a key.
  const int p = percent(answers_);
  // Without a box the answer is a left press in 55 cases of a hundred, a right press in 25, Return
  // in 10 and Escape in 10. The place is drawn even when a key is then sent.
  inside_.answers.push_back("a press for the " + std::string(what));
  const auto at = placeInPlan(answers_);
  in(programState().fig);
  if (p < 55)
    click("QUELVARAXES", at[0], at[1]);
  else if (p < 80)
    click("QUELVARAXES", at[0], at[1], hg::MouseButton::Right);
  else if (p < 90)
    key("\r", "return");
  else
    key("\x1b", "escape");
  in(hg::kRoot);
}

void RandomUser::drawnow() {
  if (eventsRun) eventsRun();
}

void RandomUser::pause(double seconds) {
  if (eventsRun) eventsRun();
  ScriptedUser::pause(seconds);
  // Now and then the user cancels the work under way: Escape in the main window, or the wait
  // bar's cancel.
  if (pausesAnswered_ > 0 || std::uniform_int_distribution<int>(0, 9)(answers_) != 0) return;
  ++pausesAnswered_;
  // Set before the cancel is sent, because noteErrorBoxes ignores every box until this flag is up.
  inside_.cancelled = true;
  inside_.answers.push_back("cancel while working");
  if (std::uniform_int_distribution<int>(0, 1)(answers_) == 0) {
    dialogs_.closeOpenWaitBars();
  } else if (hg::ishandle(programState().fig)) {
    // The key is sent at once and not queued as a step, so the work under way meets it during this
    // very pause.
    hg::keyPress(programState().fig, "\x1b", "escape");
  }
}

}  // namespace calvian::test
