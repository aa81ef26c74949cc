// Every dialog the program shows, as a user meets it: it opens centred on the window that asked
// (inside the screen) unless it remembers a place the user left it at, with the keyboard focus in
// its first edit box; Return does its default button and Escape cancels it. The routes are the
// program's own, read from its windows: the main window's menu rows and toolbar buttons, the
// buttons and pop-up entries of the tool windows they open, every control of the program's own
// dialogs they open (a text that is no number typed into each edit box), a right press on every
// kind of object with the pick tool and every control of the property dialog it opens, the 3-D
// view's menus, tools and context menu, and the calculation windows played with their data
// defined on a survey of a few thousand shots (the Layers rows again with the current layer
// hidden), and every row that asks for a file given a file that reads two ways, one of no table,
// an empty one and a job file of no job, so the questions and messages only data bring are reached
// too; and the messages only a tool's refusal, an answer typed or data given bring, each by a
// route of its own kept in one table. A dialog is whatever window the program waits on or shows as
// a message; each is named by what made it (a row of the table of messages, a dialog object, a row
// of the table of dialogs built by hand), and one no builder names is a fault. Every dialog seen,
// with its place, its focus and its faults, is a row of a kept table (dialog_rules/dialogs.txt);
// one at the place the program ships is held to the centring rule there; and every dialog the
// program defines is held by a row, or by a row that says why no route reaches it. The placement
// checked is the one the program asks the window system for. Beside them: the pointer's toolbar
// tooltip leaves with the pointer, F1 over every toolbar and palette tool opens that tool's page,
// and the About box shows the logo as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

#include "app/calculation_launchers.h"
#include "app/layer_actions.h"
#include "app/preferences.h"
#include "dialogs/dialog_names.h"
#include "dialogs/gui_dialog.h"
#include "dialogs/messages.h"
#include "gui_application.h"
#include "mainwin/cargo_imagenes.h"
#include "plan_user_fixture.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/axes_picture.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/event_loop.h"
#include "platform/graphics/events.h"
#include "platform/graphics/figure_output.h"
#include "platform/graphics/units.h"
#include "platform/render/axes_picture_maker.h"
#include "platform/render/figure_painter.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"
#include "settings/help_location.h"
#include "smaller_screen.h"
#include "state/main_window_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/viewer_state.h"
#include "state/volumes_state.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

bool shownFigure(hg::Handle h) {
  return hg::ishandle(h) && h != hg::kRoot && hg::typeOf(h) == hg::Type::Figure &&
         hg::get(h, "Visible").str() == "on";
}

// Survey points on a curved slope at irregular places, one measured twice.
std::vector<test::SurveyPoint> survey() {
  std::vector<test::SurveyPoint> pts;
  for (int i = 0; i < 31; ++i) {
    const double a = i * 2.39996, r = 9.3 * std::sqrt(i + 0.6);
    const double x = 356120.47 + r * std::cos(a) * 1.15 + (i % 5) * 0.291;
    const double y = 6172408.93 + r * std::sin(a) * 0.9 - (i % 3) * 0.413;
    const double u = x - 356120.47, v = y - 6172408.93;
    pts.push_back({x, y, 87.4 + 0.07 * u - 0.04 * v + 3.1 * std::sin(u / 11) * std::cos(v / 17)});
  }
  pts.push_back(pts[7]);
  return pts;
}

// What was seen of one dialog.
struct Seen {
  std::string route, title, text;
  std::string kind;          // the dialog's builder name, else its tag
  std::string says;          // a message box's message
  std::string place, focus;  // where it opened and where the keyboard focus was
  std::vector<std::string> faults;
};

// The row of the table of messages a window shows, "message <name>"; else the row of the table of
// dialogs built by hand (a list, an export); else the name of the dialog builder that made it,
// else the window's tag.
std::string kindOf(hg::Handle h) {
  if (hg::isappdata(h, "MessageId")) {
    const Value id = hg::getappdata(h, "MessageId");
    if (id.isChar() && !id.str().empty()) return "message " + id.str();
  }
  if (hg::isappdata(h, "DialogName")) {
    const Value id = hg::getappdata(h, "DialogName");
    if (id.isChar() && !id.str().empty()) return id.str();
  }
  const Value options = hg::getappdata(h, "GUIDEOptions");
  const Value* name = options.isStruct() ? options.findField("name") : nullptr;
  return name && name->isChar() ? name->str() : hg::tagOf(h);
}

// The user at the screen while the program runs its menu rows: every wait is on a dialog, which
// the user looks at and then answers by a key (Escape, or Return for the first dialog of a row when
// `useReturn`). A wait the user cannot end by a key is reported as such.
class DialogProbe : public hg::EventLoop {
 public:
  DialogProbe(hg::Handle mainWindow, bool useReturn) : main_(mainWindow), useReturn_(useReturn) {}

  void processEvents() override {}
  // A program that pauses on and on (polling something that never comes) is stopped.
  void pause(double) override {
    if (++pauses_ > 400) {
      stuck_.push_back(route_ + ": pauses without end");
      throw hg::WaitNotScripted("the probe stops a row that keeps pausing");
    }
  }
  void drawnow() override {}
  void waitUntil(const std::function<bool()>& done, std::string_view what) override {
    for (int round = 0; !done(); ++round) {
      const hg::Handle d = newestDialog();
      // No dialog waits: the program waits on the plan (points picked one by one), and the user
      // does there what the route queued for it.
      if (d == hg::kRoot && planUser_ && planUser_->pending() > 0) {
        planUser_->waitUntil(done, what);
        return;
      }
      if (d == hg::kRoot || round > 1) {
        stuck_.push_back(route_ + ": " + std::string(what));
        throw hg::WaitNotScripted("the probe cannot end the " + std::string(what));
      }
      answer(d);
    }
  }

  // Starts a row; the window whose menu row or control it is asked.
  void beginRoute(const std::string& route, hg::Handle asker) {
    route_ = route;
    pauses_ = 0;
    asker_ = routeAsker_ = shownFigure(asker) ? asker : main_;
    answeredInRoute_ = 0;
    before_.clear();
    for (hg::Handle h : hg::allChildren(hg::kRoot)) before_.insert(h);
  }
  // The message boxes the row left open without waiting on them: looked at, then closed by Escape.
  void endRoute() {
    for (int guard = 0; guard < 8; ++guard) {
      const hg::Handle d = newestDialog();
      if (d == hg::kRoot) return;
      answer(d);
    }
  }

  // Once the row is over: the dialogs Escape answered that are still open.
  void checkEscaped() {
    for (const auto& [d, i] : escaped_)
      if (shownFigure(d)) seen_[i].faults.push_back("Escape left it open");
    escaped_.clear();
  }

  // What the user does in the row's first dialog before answering it (a control pressed, a value
  // typed); the dialogs that opens are looked at and answered as the others.
  void inFirstDialog(std::function<void(hg::Handle)> act) { inFirst_ = std::move(act); }

  // Waits on the plan with no dialog shown run what this user has queued.
  void planWaitsBy(hg::ScriptedUser* user) { planUser_ = user; }

  // From now on the row's dialogs are asked for by this window (one the user types into).
  void askedBy(hg::Handle window) { asker_ = routeAsker_ = window; }

  // The user looks at the dialogs the row has shown without waiting on them (a property dialog a
  // right press opens), before acting in them: their place and focus are as they opened.
  void lookAtTheShown() {
    for (hg::Handle h : hg::allChildren(hg::kRoot)) {
      if (!shownFigure(h) || h == main_ || before_.count(h) || looked_.count(h)) continue;
      if (!hg::isappdata(h, "DefaultButton") && hg::get(h, "WindowStyle").str() != "modal")
        continue;
      Seen s;
      look(h, s, true);
      looked_.insert(h);
      early_[h] = std::move(s);
    }
  }

  const std::vector<Seen>& seen() const { return seen_; }
  const std::vector<std::string>& stuck() const { return stuck_; }
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  // The newest shown dialog not yet answered: a modal window, or one the program marks as a
  // dialog (its default button), or a message box.
  hg::Handle newestDialog() const {
    for (hg::Handle h : hg::allChildren(hg::kRoot)) {
      if (!shownFigure(h) || h == main_ || answered_.count(h)) continue;
      const bool modal = hg::get(h, "WindowStyle").str() == "modal";
      const bool marked = hg::isappdata(h, "DefaultButton");
      const bool message = hg::tagOf(h).rfind("Msgbox_", 0) == 0;
      if (modal || marked || message) return h;
    }
    return hg::kRoot;
  }

  // A message box, question or input is a row of the table of messages, and shows the title and
  // the text its row names.
  static void checkMessage(hg::Handle d, Seen& s) {
    if (!hg::isappdata(d, "MessageId")) return;
    const std::string id = hg::getappdata(d, "MessageId").str();
    if (id.empty()) {
      s.faults.push_back("a message made outside the table of messages");
      return;
    }
    const auto rows = dialogs::everyMessage();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const dialogs::MessageDef& m) { return m.id == id; });
    if (row == rows.end()) {
      s.faults.push_back("names no row of the table of messages");
      return;
    }
    const std::string_view titleKey = row->titleKey;
    const std::string title = titleKey.starts_with('=') ? std::string(titleKey.substr(1))
                              : titleKey.empty()        ? s.title
                                                        : texto(titleKey);
    if (title != s.title) s.faults.push_back("its title is not its row's \"" + title + "\"");
    // The first line of the row's text, as far as the window wraps it.
    if (!row->textKey.empty()) {
      std::string text = texto(row->textKey);
      text = text.substr(0, std::min<std::size_t>(text.find_first_of("\n\r"), 24));
      std::string shown = s.text;
      std::replace(shown.begin(), shown.end(), '\n', ' ');
      if (shown.find(text) == std::string::npos)
        s.faults.push_back("it does not show its row's text \"" + text + "\"");
    }
  }

  static hg::Handles editBoxes(hg::Handle d) {
    hg::Handles boxes;
    for (hg::Handle h : hg::findall(d, hg::Query().type(hg::Type::Uicontrol)))
      if (hg::get(h, "Style").str() == "edit" && hg::get(h, "Visible").str() == "on" &&
          hg::get(h, "Enable").str() == "on")
        boxes.push_back(h);
    std::stable_sort(boxes.begin(), boxes.end(), [](hg::Handle a, hg::Handle b) {
      const hg::PixelRect pa = hg::pixelPosition(a), pb = hg::pixelPosition(b);
      if (std::abs((pa.y + pa.h) - (pb.y + pb.h)) > 0.5) return pa.y + pa.h > pb.y + pb.h;
      return pa.x < pb.x;
    });
    return boxes;
  }

  // `opening`: the first look at the dialog; a dialog looked at again (it said what was wrong and
  // waits again) keeps the focus where the user left it.
  void look(hg::Handle d, Seen& s, bool opening) const {
    const Value screen = hg::get(hg::kRoot, "ScreenSize");
    const double W = screen.number(2), H = screen.number(3);
    const hg::PixelRect p = hg::pixelPosition(d);
    auto fault = [&](std::string f) { s.faults.push_back(std::move(f)); };
    if (p.x < -0.5 || p.y < -0.5 || p.x + p.w > W + 0.5 || p.y + p.h > H + 0.5)
      fault("off the screen");
    // A dialog that remembers where the user left it (a POS* field of the preferences) opens
    // there, as long as that place is on the screen; while that place is the one the program
    // ships, the user has left it nowhere, and it opens centred as the others do.
    const std::string stored = rememberedPlace(d);
    const bool placedByOpener =
        hg::isappdata(d, "DialogCentred") && !hg::getappdata(d, "DialogCentred").isTrue();
    if (stored.empty() && placedByOpener) {
      // Placed by the window that opened it from its own place (a chooser inside its dialog).
      s.place = "where its opener put it";
    } else if (stored.empty()) {
      s.place = "centred";
      checkCentred(d, p, W, H, s);
    } else if (shippedPlace(stored)) {
      // A place no user chose: the dialog is held to the centring rule as one without a place.
      s.place = "at " + stored + ", as shipped";
      checkCentred(d, p, W, H, s);
    } else {
      s.place = "at " + stored + ", where the user left it";
    }
    const hg::Handles boxes = editBoxes(d);
    s.focus = boxes.empty() ? "no edit box" : "first edit box";
    if (!opening) {
      s.focus = "as the user left it";
    } else if (!boxes.empty() && hg::focusedControl(d) != boxes.front()) {
      s.focus = "not in its first edit box";
      fault("the keyboard focus is not in its first edit box");
    }
  }

  // The POS* field of the preferences that holds the dialog's place, or nothing.
  static std::string rememberedPlace(hg::Handle d) {
    const Value units = hg::get(d, "Units");
    hg::set(d, "Units", "normalized");
    const Value at = hg::get(d, "Position");
    hg::set(d, "Units", units);
    const Value& prefs = programState().valoresPorDefecto;
    if (!prefs.isStruct()) return {};
    std::string found;
    for (const std::string& name : prefs.fieldNames()) {
      if (name.rfind("POS", 0) != 0) continue;
      const Value& v = prefs.field(name);
      if (!v.isNumeric() || v.numel() != 4) continue;
      bool same = true;
      for (std::size_t i = 0; i < 4; ++i)
        same = same && std::abs(v.number(i) - at.number(i)) < 2e-3;
      // Fields that hold the same place are all named: the place does not tell whose it is.
      if (same) found += (found.empty() ? "" : "/") + name;
    }
    return found;
  }

  // Whether the POS* fields (names joined by "/") hold the place the program ships.
  static bool shippedPlace(const std::string& names) {
    const std::string name = names.substr(0, names.find('/'));
    const Value& now = programState().valoresPorDefecto.field(name);
    for (const PreferenceDefault& d : preferenceDefaults(currentPreferenceContext()))
      if (d.name == name) return d.value == now;
    return false;
  }

  void checkCentred(hg::Handle d, const hg::PixelRect& p, double W, double H, Seen& s) const {
    auto fault = [&](std::string f) { s.faults.push_back(std::move(f)); };
    const hg::Handle asker = shownFigure(asker_)        ? asker_
                             : shownFigure(routeAsker_) ? routeAsker_
                                                        : main_;
    const hg::PixelRect a = hg::pixelPosition(asker);
    // Centred on the asking window, as far as the screen lets it.
    const double cx = std::clamp(a.x + a.w / 2, p.w / 2, std::max(p.w / 2, W - p.w / 2));
    const double cy = std::clamp(a.y + a.h / 2, p.h / 2, std::max(p.h / 2, H - p.h / 2));
    if (std::abs(p.x + p.w / 2 - cx) > 1.5 || std::abs(p.y + p.h / 2 - cy) > 1.5) {
      std::ostringstream o;
      o << "not centred on " << hg::get(asker, "Name").str() << ": its centre (" << p.x + p.w / 2
        << ", " << p.y + p.h / 2 << "), the asker's (" << cx << ", " << cy << ")";
      fault(o.str());
    }
    (void)d;
  }

  // The default button, as the dialog marks it, with a spy on its press.
  hg::Handle spyOnDefault(hg::Handle d, bool* pressed, bool* usable) {
    if (!hg::isappdata(d, "DefaultButton")) return hg::kRoot;
    const hg::Handle b = hg::getappdata(d, "DefaultButton").scalarValue();
    if (b == hg::kRoot || !hg::ishandle(b)) return hg::kRoot;
    *usable = hg::whyUnreachable(b).empty();
    const hg::Callback own = hg::getCallback(b, "Callback");
    hg::setCallback(b, "Callback", hg::Callback::bound([own, pressed](const hg::CallContext& c) {
                      *pressed = true;
                      if (!own.isEmpty()) hg::runCallbackValue(own, c.object, c.eventData);
                    }));
    return b;
  }

  void answer(hg::Handle d) {
    answered_.insert(d);
    Seen s;
    s.route = route_;
    s.title = hg::get(d, "Name").str();
    s.kind = kindOf(d);
    for (hg::Type type : {hg::Type::Text, hg::Type::Uicontrol})
      for (hg::Handle t : hg::findall(d, hg::Query().type(type)))
        for (const std::string& line : hg::textLinesOf(hg::get(t, "String"))) s.text += line + "\n";
    for (hg::Handle t : hg::findall(d, hg::Query().type(hg::Type::Text).tag("MessageBox")))
      for (const std::string& line : hg::textLinesOf(hg::get(t, "String")))
        if (!line.empty()) s.says += (s.says.empty() ? "" : " / ") + line;
    if (const auto early = early_.find(d); early != early_.end()) {
      s.place = early->second.place;
      s.focus = early->second.focus;
      s.faults = early->second.faults;
      early_.erase(early);
    } else {
      look(d, s, looked_.insert(d).second);
    }
    checkMessage(d, s);
    if (s.kind.empty()) s.faults.push_back("no builder names it");
    // A question that must be answered (the language) comes back after Escape: the third time
    // the user takes its default.
    const bool first = answeredInRoute_ == 0;
    const bool mustAnswer = answeredInRoute_ >= 3;
    if (mustAnswer) notes_.push_back(route_ + ": \"" + s.title + "\" asks again after Escape");
    const bool byReturn = (useReturn_ && first) || mustAnswer;
    ++answeredInRoute_;
    // Seen before the dialogs it opens.
    const std::size_t at = seen_.size();
    seen_.push_back(std::move(s));
    auto fault = [this, at](std::string f) { seen_[at].faults.push_back(std::move(f)); };
    // Later dialogs of the row were asked for by this one while it stays open.
    asker_ = d;
    if (first && inFirst_) {
      const auto act = std::exchange(inFirst_, {});
      act(d);
      // What the user did there may have closed it.
      if (!shownFigure(d)) {
        if (!shownFigure(asker_)) asker_ = shownFigure(routeAsker_) ? routeAsker_ : main_;
        return;
      }
      asker_ = d;
    }
    bool defaultPressed = false;
    bool usable = false;
    const hg::Handle defaultButton = spyOnDefault(d, &defaultPressed, &usable);
    if (byReturn) {
      if (defaultButton == hg::kRoot) fault("no default button for Return");
      hg::keyPress(d, "\r", "return");
      // A default button that cannot be pressed yet (nothing chosen) is not pressed by Return.
      if (defaultButton != hg::kRoot && usable && !defaultPressed)
        fault("Return did not press the default button");
    } else {
      hg::keyPress(d, "\x1b", "escape");
      if (defaultPressed) fault("Escape pressed the default button");
      // A dialog whose wait Escape ends is closed once the program is past that wait.
      escaped_.emplace_back(d, at);
    }
    // Once it is answered, what follows is asked by the window the row belongs to.
    if (!shownFigure(asker_)) asker_ = shownFigure(routeAsker_) ? routeAsker_ : main_;
    // A dialog that stays after its default button (it said what was wrong and waits again) is
    // answered again when the program waits on it.
    if (byReturn && shownFigure(d)) answered_.erase(d);
  }

  hg::Handle main_;
  bool useReturn_;
  hg::Handle asker_ = hg::kRoot, routeAsker_ = hg::kRoot;
  std::string route_;
  int answeredInRoute_ = 0;
  int pauses_ = 0;
  std::set<hg::Handle> before_, answered_, looked_;
  std::vector<std::pair<hg::Handle, std::size_t>> escaped_;  // a dialog and its entry in seen_
  std::function<void(hg::Handle)> inFirst_;
  hg::ScriptedUser* planUser_ = nullptr;
  std::map<hg::Handle, Seen> early_;  // what lookAtTheShown saw, by dialog
  std::vector<Seen> seen_;
  std::vector<std::string> stuck_, notes_;
};

// The kept table of every dialog the routes open: "pass | route | n. title | builder; place;
// focus; faults". Read and written here: a table of this test's own.
std::filesystem::path dialogTable() {
  return std::filesystem::path(CALVIAN_FIXTURES).parent_path() / "app" / "dialog_rules" /
         "dialogs.txt";
}

std::map<std::string, std::string> dialogRows(const std::vector<Seen>& seen, const char* pass) {
  std::map<std::string, std::string> rows;
  std::map<std::string, int> inRoute;
  for (const Seen& s : seen) {
    std::string title = s.title;
    for (char& c : title)
      if (c == '\n' || c == '|') c = ' ';
    // The message, as far as it tells one message from another of the same box; the folders of a
    // path named in it are the run's own.
    std::string says = std::regex_replace(s.says, std::regex("/[^ ]*/"), ".../").substr(0, 96);
    for (char& c : says)
      if (c == '\n' || c == '|' || c == ';') c = ' ';
    std::string value =
        s.kind + (says.empty() ? "" : " \"" + says + "\"") + "; " + s.place + "; focus " + s.focus;
    for (const std::string& f : s.faults) value += "; " + f;
    rows[std::string(pass) + " | " + s.route + " | " + std::to_string(++inRoute[s.route]) + ". " +
         title] = value;
  }
  return rows;
}

// Compares the rows of one pass with the kept table, after writing them into it when the tables
// are being written again.
void compareWithTable(const std::map<std::string, std::string>& seen, const char* pass) {
  std::map<std::string, std::string> table;
  {
    std::ifstream in(dialogTable());
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const auto bar = line.rfind(" || ");
      if (bar != std::string::npos) table[line.substr(0, bar)] = line.substr(bar + 4);
    }
  }
  const std::string prefix = std::string(pass) + " | ";
  if (std::getenv("CALVIAN_REWRITE_TABLES")) {
    std::erase_if(table, [&](const auto& row) { return row.first.rfind(prefix, 0) == 0; });
    table.insert(seen.begin(), seen.end());
    std::filesystem::create_directories(dialogTable().parent_path());
    std::ofstream out(dialogTable());
    out << "# Every dialog the main window's routes and its tool windows' controls open: the pass\n"
           "# (answered by Escape or by Return), the route, the dialog's number in it and title "
           "||\n"
           "# its builder, where it opened, where the keyboard focus was, and its faults.\n"
           "# Written by scripts/rewrite-tables; review the diff.\n";
    for (const auto& [key, value] : table) out << key << " || " << value << "\n";
  }
  std::string wrong;
  for (const auto& [key, value] : seen) {
    const auto want = table.find(key);
    if (want == table.end() || want->second != value)
      wrong += "\n  " + key + ": " + value +
               "\n    table: " + (want == table.end() ? "(no row)" : want->second);
  }
  for (const auto& [key, value] : table)
    if (key.rfind(prefix, 0) == 0 && !seen.count(key))
      wrong += "\n  " + key + ": the table's dialog did not open";
  EXPECT_TRUE(wrong.empty()) << "dialogs differ from the table:" << wrong;
}

class DialogRulesTest : public test::PlanUserTest {
 protected:
  // As the program's window system does, the pictures some dialogs draw of an axes (the marker
  // chooser's buttons) are made by the renderer, which needs a GUI application; as the program's
  // main does, the renderer writes the pictures the 3-D view exports.
  void SetUp() override {
    test::makeGuiApplication();
    hg::installAxesPictureMaker(&pictures_);
    hg::installFigureWriter(render::exportFigure);
    test::PlanUserTest::SetUp();
  }
  void TearDown() override {
    test::PlanUserTest::TearDown();
    hg::installFigureWriter(nullptr);
    hg::installAxesPictureMaker(nullptr);
  }
  render::RenderedAxesPictures pictures_;

  struct Found {
    std::vector<Seen> seen;
    std::vector<std::string> notes;
    // Windows a route opened over another without the dialog step, by route: "name (kind)".
    std::map<std::string, std::vector<std::string>> outside;
    std::size_t routes = 0;
  };

  // The main window's menu rows that run something, and its toolbar buttons, by tag.
  static std::vector<std::pair<std::string, hg::Handle>> routes() {
    std::vector<std::pair<std::string, hg::Handle>> out;
    for (hg::Handle h : hg::findall(fig(), hg::Query().type(hg::Type::Uimenu)))
      if (hg::allChildren(h).empty() && !hg::get(h, "Callback").str().empty())
        out.emplace_back("menu " + hg::tagOf(h), h);
    for (const hg::Handles* bar :
         {&mainWindowState().sax_botonera1, &mainWindowState().sax_botonera2})
      for (hg::Handle b : *bar) out.emplace_back("button " + hg::tagOf(b), b);
    return out;
  }

  // One route: what the user does to reach a dialog, played with the probe as the user. Returns
  // false when the route cannot be played now (its control gone, hidden or disabled).
  bool playOne(const std::string& name, const std::function<hg::Handle()>& find,
               const std::function<void(hg::Handle)>& act, bool useReturn, Found& found,
               std::function<void(hg::Handle)> inFirstDialog = {}, hg::Handle asker = hg::kRoot) {
    if (!hg::ishandle(fig())) start();
    const hg::Handle target = find();
    if (target == hg::kRoot || !hg::whyUnreachable(target).empty()) return false;
    // The file, colour and font dialogs of the desktop are cancelled.
    hg::ScriptedDialogs desktop;
    if (!fileToGive_.empty()) desktop.chooseFile(fileToGive_);
    for (int i = 0; i < 6; ++i) desktop.cancel();
    DialogProbe probe(fig(), useReturn);
    probe.inFirstDialog(std::move(inFirstDialog));
    probe_ = &probe;
    hg::installEventLoop(&probe);
    std::set<hg::Handle> shownBefore;
    for (hg::Handle h : hg::allChildren(hg::kRoot))
      if (shownFigure(h)) shownBefore.insert(h);
    hg::Handle window = target;
    while (window != hg::kRoot && hg::typeOf(window) != hg::Type::Figure)
      window = hg::get(window, "Parent").scalarValue();
    // The window the route's dialogs are asked for by: the opener's, unless the route says.
    probe.beginRoute(name, asker != hg::kRoot ? asker : window);
    try {
      act(target);
      probe.endRoute();
    } catch (const hg::WaitNotScripted&) {
    }
    probe.checkEscaped();
    for (hg::Handle h : hg::allChildren(hg::kRoot))
      if (shownFigure(h) && !shownBefore.count(h) && !hg::isappdata(h, "DialogKeys"))
        found.outside[name].push_back(hg::get(h, "Name").str() + " (" + kindOf(h) + ")");
    hg::installEventLoop(&user);
    probe_ = nullptr;
    asked_ = desktop.asked();
    found.seen.insert(found.seen.end(), probe.seen().begin(), probe.seen().end());
    found.notes.insert(found.notes.end(), probe.stuck().begin(), probe.stuck().end());
    found.notes.insert(found.notes.end(), probe.notes().begin(), probe.notes().end());
    ++found.routes;
    // Whatever the route left waiting goes, as a user closes it, before the next route.
    for (hg::Handle h : hg::allChildren(hg::kRoot))
      if (h != fig() && hg::ishandle(h) && hg::typeOf(h) == hg::Type::Figure &&
          hg::get(h, "WindowStyle").str() == "modal")
        hg::deleteObject(h);
    return true;
  }

  static hg::Handle routeTarget(const std::string& name) {
    for (const auto& [r, h] : routes())
      if (r == name) return h;
    return hg::kRoot;
  }
  static void activate(hg::Handle target) {
    if (hg::typeOf(target) == hg::Type::Uimenu)
      hg::menuActivated(target);
    else
      hg::controlActivated(target);
  }

  // Plays every menu row and toolbar button of the main window, then every button and pop-up
  // entry of the tool windows they opened; returns what the probe saw.
  Found playEveryRoute(bool useReturn) {
    Found found;
    std::set<std::string> names;
    for (const auto& [route, h] : routes()) names.insert(route);
    // The tool windows, by name, and the route that showed each.
    std::map<std::string, std::string> openedBy;
    // The controls of the program's own dialog a row opens first, by row.
    std::map<std::string, std::vector<std::pair<std::string, double>>> inDialog;
    // The rows that ask for a file to read, and those that asked something first (the save
    // question), which may ask for one in a new job.
    std::vector<std::string> askFile, askedFirst;
    for (const std::string& route : names) {
      // Rows that end the program are left out.
      if (route == "menu salir") continue;
      std::set<hg::Handle> shownBefore;
      for (hg::Handle h : hg::allChildren(hg::kRoot))
        if (shownFigure(h)) shownBefore.insert(h);
      const std::size_t seenBefore = found.seen.size();
      playOne(
          route, [&] { return routeTarget(route); }, activate, useReturn, found,
          [&](hg::Handle d) {
            if (programDialog(d)) inDialog[route] = dialogControls(d);
          });
      if (asksForAFile())
        askFile.push_back(route);
      else if (found.seen.size() > seenBefore)
        askedFirst.push_back(route);
      for (hg::Handle h : hg::allChildren(hg::kRoot))
        if (shownFigure(h) && !shownBefore.count(h) && h != fig() &&
            !hg::isappdata(h, "DefaultButton") && hg::get(h, "WindowStyle").str() != "modal")
          openedBy.emplace(hg::get(h, "Name").str(), route);
    }
    // Each control of those dialogs used in a row of its own.
    for (const auto& [route, controls] : inDialog)
      for (const auto& [tag, entry] : controls)
        playOne(
            dialogControlName(route, tag, entry), [&, route = route] { return routeTarget(route); },
            activate, useReturn, found,
            [tag = tag, entry = entry](hg::Handle d) { useDialogControl(d, tag, entry); });
    for (const auto& [window, opener] : openedBy) {
      auto windowNamed = [window = window] {
        for (hg::Handle h : hg::allChildren(hg::kRoot))
          if (hg::typeOf(h) == hg::Type::Figure && hg::get(h, "Name").str() == window) return h;
        return hg::kRoot;
      };
      // The window's buttons and pop-up entries, as they are when it opens.
      std::vector<std::pair<std::string, double>> controls;
      {
        const hg::Handle w = windowNamed();
        if (w == hg::kRoot) continue;
        for (hg::Handle c : hg::findall(w, hg::Query().type(hg::Type::Uicontrol))) {
          const std::string style = hg::get(c, "Style").str();
          if (style == "pushbutton") controls.emplace_back(hg::tagOf(c), 0);
          if (style == "popupmenu")
            for (std::size_t k = 1; k <= hg::get(c, "String").cellTexts().size(); ++k)
              controls.emplace_back(hg::tagOf(c), static_cast<double>(k));
        }
      }
      for (const auto& [tag, entry] : controls) {
        if (tag.empty()) continue;
        // The window shown again by its route when the last control closed it.
        if (!shownFigure(windowNamed())) {
          const hg::Handle opener_ = routeTarget(opener);
          if (opener_ != hg::kRoot && hg::whyUnreachable(opener_).empty()) {
            Found ignored;
            playOne(
                opener, [&] { return opener_; }, activate, false, ignored);
          }
        }
        playOne(
            controlName(window, tag, entry),
            [&, tag = tag] {
              const hg::Handle w = windowNamed();
              if (w == hg::kRoot) return hg::kRoot;
              const hg::Handles c = hg::findall(w, hg::Query().tag(tag));
              return c.empty() ? hg::kRoot : c.front();
            },
            [entry = entry](hg::Handle c) { pressControl(c, entry); }, useReturn, found);
      }
    }
    for (const std::string& route : askedFirst) {
      newJob();
      Found ignored;
      playOne(
          route, [&] { return routeTarget(route); }, activate, false, ignored);
      if (asksForAFile()) askFile.push_back(route);
    }
    // Each row that asks for a file given each kind of file, in a new job.
    for (const std::string& route : askFile)
      for (const auto& [kind, name, bytes] : kFilesToRead) {
        newJob();
        fileToGive_ = home.write(name, bytes).string();
        playOne(
            route + " given " + kind, [&, route = route] { return routeTarget(route); }, activate,
            useReturn, found);
        fileToGive_.clear();
      }
    return found;
  }

  // The files a row that reads one is given: one that reads two ways, one that holds no table,
  // an empty one, a job file that holds no job, and survey points.
  struct FileToRead {
    const char* kind;
    const char* name;
    const char* bytes;
  };
  static constexpr FileToRead kFilesToRead[] = {
      {"a file that reads two ways", "two ways.csv",
       "1,512097,6183420,822,8\n2,512104,6183431,823,7\n3,512090,6183440,821,1\n"
       "4,512111,6183427,824,4\n"},
      {"a file of no table", "no table.csv",
       "\x7f"
       "ELF\x02\x01 not a table\n\x01\x02\x03\n"},
      {"an empty file", "empty.csv", ""},
      {"a job file that holds no job", "no job.tmt", "MATLAB 5.0 MAT-file, written by no one\n"},
      {"survey points", "survey.csv",
       "1001,512096.836,6183420.127,822.81,BORDE\n1002,512101.25,6183433.904,823.06,EJE\n"
       "1003,512088.412,6183441.5,821.7,BORDE\n1004,512110.07,6183428.33,824.115,ARBOL\n"},
  };
  // File › New, No at the save question when it asks.
  void newJob() {
    user.in(hg::kRoot).menu("nuevo").then("No at the save question, when it asks", [] {
      for (hg::Handle h : hg::allChildren(hg::kRoot))
        if (shownFigure(h))
          for (hg::Handle b : hg::findall(h, hg::Query().tag("Btn2"))) {
            hg::controlActivated(b);
            return;
          }
    });
    user.run();
  }
  bool asksForAFile() const {
    return std::any_of(asked_.begin(), asked_.end(),
                       [](const std::string& a) { return a.rfind("open file:", 0) == 0; });
  }
  std::string fileToGive_;          // the file the next row's first file dialog gives
  DialogProbe* probe_ = nullptr;    // the user at the screen while a row plays
  std::vector<std::string> asked_;  // what the last row asked the desktop's dialogs

  // A control of a window by its tag, with the list entry picked (0 for a press).
  static std::string controlName(const std::string& window, const std::string& tag, double entry) {
    return window + " › " + tag + (entry > 0 ? " entry " + std::to_string(int(entry)) : "");
  }
  static void pressControl(hg::Handle c, double entry) {
    if (entry > 0)
      hg::entriesPicked(c, {entry});
    else
      hg::controlActivated(c);
  }

  // Whether the dialog is one of the program's own dialog objects (not a message or a question).
  static bool programDialog(hg::Handle d) {
    const std::string kind = kindOf(d);
    for (const dialogs::GuiDialog* g : dialogs::GuiDialog::everyDialog())
      if (g->name() == kind) return true;
    return false;
  }

  // What the user can do in a dialog: what pressable() lists, and a text that reads as no number
  // typed into each edit box (entry -1).
  static std::vector<std::pair<std::string, double>> dialogControls(hg::Handle d) {
    std::vector<std::pair<std::string, double>> out = pressable(d);
    for (hg::Handle c : hg::findall(d, hg::Query().type(hg::Type::Uicontrol)))
      if (hg::get(c, "Style").str() == "edit" && !hg::tagOf(c).empty() &&
          hg::whyUnreachable(c).empty())
        out.emplace_back(hg::tagOf(c), -1);
    return out;
  }
  static constexpr const char* kNoNumber = "7,5 m";
  static std::string dialogControlName(const std::string& route, const std::string& tag,
                                       double entry) {
    return route + " › " +
           (entry < 0   ? tag + " typed \"" + kNoNumber + "\""
            : entry > 0 ? tag + " entry " + std::to_string(int(entry))
                        : tag);
  }
  static void useDialogControl(hg::Handle d, const std::string& tag, double entry) {
    const hg::Handles c = hg::findall(d, hg::Query().tag(tag));
    if (c.empty() || !hg::whyUnreachable(c.front()).empty()) return;
    if (entry < 0)
      hg::editCommitted(c.front(), kNoNumber);
    else
      pressControl(c.front(), entry);
  }

  // A row played once to learn what its first dialog holds, when that is one of the program's
  // own dialogs, then once for each of its controls, the row played again for each, the control
  // used before the dialog is answered.
  void playDialogControls(const std::string& route, const std::function<hg::Handle()>& find,
                          const std::function<void(hg::Handle)>& act, bool useReturn,
                          Found& found) {
    std::vector<std::pair<std::string, double>> controls;
    Found ignored;
    playOne(route, find, act, false, ignored, [&](hg::Handle d) {
      if (programDialog(d)) controls = dialogControls(d);
    });
    for (const auto& [tag, entry] : controls)
      playOne(dialogControlName(route, tag, entry), find, act, useReturn, found,
              [tag = tag, entry = entry](hg::Handle d) { useDialogControl(d, tag, entry); });
  }

  // The buttons, switches and list entries of a window the user can press now, by tag and entry
  // (0 for a button), in the window's order.
  static std::vector<std::pair<std::string, double>> pressable(hg::Handle w) {
    std::vector<std::pair<std::string, double>> out;
    if (!shownFigure(w)) return out;
    for (hg::Handle c : hg::findall(w, hg::Query().type(hg::Type::Uicontrol))) {
      const std::string tag = hg::tagOf(c), style = hg::get(c, "Style").str();
      if (tag.empty() || !hg::whyUnreachable(c).empty()) continue;
      if (style == "pushbutton" || style == "togglebutton" || style == "radiobutton" ||
          style == "checkbox")
        out.emplace_back(tag, 0);
      // A list of one entry may hold its text as one line rather than a list.
      if (style == "popupmenu")
        for (std::size_t k = 1; k <= hg::textLinesOf(hg::get(c, "String")).size(); ++k)
          out.emplace_back(tag, static_cast<double>(k));
    }
    return out;
  }

  // Every control of a calculation window the user can press, each once: those a press has just
  // made pressable first (the kriging estimate once kriging is chosen, the export once a profile
  // is drawn), the window shown again by its menu row when a control closed it.
  void playWindowControls(hg::Handle ProgramState::*slot, const std::string& opener, bool useReturn,
                          Found& found) {
    auto window = [slot] { return programState().*slot; };
    const std::string name = hg::get(window(), "Name").str();
    std::set<std::pair<std::string, double>> known, played;
    std::deque<std::pair<std::string, double>> next;
    auto look = [&] {
      std::vector<std::pair<std::string, double>> fresh;
      for (const auto& c : pressable(window()))
        if (known.insert(c).second) fresh.push_back(c);
      next.insert(next.begin(), fresh.begin(), fresh.end());
    };
    look();
    for (int round = 0; round < 2; ++round) {
      while (!next.empty()) {
        const auto [tag, entry] = next.front();
        next.pop_front();
        if (played.count({tag, entry})) continue;
        if (!shownFigure(window())) {
          Found ignored;
          playOne(
              "menu " + opener, [&] { return routeTarget("menu " + opener); }, activate, false,
              ignored);
        }
        const bool done = playOne(
            controlName(name, tag, entry),
            [&, tag = tag] {
              if (!shownFigure(window())) return hg::kRoot;
              const hg::Handles c = hg::findall(window(), hg::Query().tag(tag));
              return c.empty() ? hg::kRoot : c.front();
            },
            [entry = entry](hg::Handle c) { pressControl(c, entry); }, useReturn, found);
        if (done) played.insert({tag, entry});
        look();
      }
      // What became pressable and was passed over while it was not is tried again.
      for (const auto& c : pressable(window()))
        if (!played.count(c)) next.push_back(c);
    }
  }

  // A pass: its rows compared with the table, its faults and the windows its routes opened
  // outside the dialog step failed, what it found told.
  static void checkPass(const Found& found, const char* pass) {
    compareWithTable(dialogRows(found.seen, pass), pass);
    report(found.seen, pass);
    for (const auto& [route, windows] : found.outside)
      for (const std::string& w : windows)
        ADD_FAILURE() << pass << ": " << route << " opened " << w << " outside the dialog step";
    for (const std::string& n : found.notes) std::cout << "[ " << pass << " ] found: " << n << "\n";
  }

  static void report(const std::vector<Seen>& seen, const char* pass) {
    std::set<std::string> titles;
    std::size_t faulty = 0;
    for (const Seen& s : seen) {
      titles.insert(s.title);
      if (!s.faults.empty()) ++faulty;
      for (const std::string& f : s.faults)
        ADD_FAILURE() << pass << ": " << s.route << " opened \"" << s.title << "\": " << f;
    }
    std::cout << "[ " << pass << " ] " << seen.size() << " dialogs opened, " << titles.size()
              << " different titles, " << faulty << " with faults\n";
    for (const Seen& s : seen)
      std::cout << "[ " << pass << " ]   " << s.route << ": " << s.title << "\n";
  }
};

TEST_F(DialogRulesTest, EveryDialogOfTheMenusToolbarsAndToolWindowsOpensCentredAndTakesEscape) {
  importPoints(survey());
  const Found found = playEveryRoute(false);
  std::cout << "[ escape ] " << found.routes << " routes played\n";
  compareWithTable(dialogRows(found.seen, "escape"), "escape");
  report(found.seen, "escape");
  for (const std::string& s : found.notes) std::cout << "[ escape ] found: " << s << "\n";
}

TEST_F(DialogRulesTest, ReturnInEveryDialogOfTheMenusToolbarsAndToolWindowsPressesItsDefault) {
  importPoints(survey());
  const Found found = playEveryRoute(true);
  std::cout << "[ return ] " << found.routes << " routes played\n";
  compareWithTable(dialogRows(found.seen, "return"), "return");
  report(found.seen, "return");
}

// The windows a right press opens on the objects of the plan with the pick tool, and those the
// 3-D view's menu rows open, go through the dialog step as the others do. The drawing holds one
// object of each kind the pick tool has a dialog for, drawn with its own tool.
class ObjectDialogRulesTest : public DialogRulesTest {
 protected:
  static constexpr const char* kPlan = "QUELVARAXES";

  void twoClicks(double x0, double y0, double x1, double y1) {
    click(x0, y0);
    user.moveTo(kPlan, x1, y1).run();
    click(x1, y1);
  }
  // One object of every kind, each with its tool, around the survey's middle.
  void drawOneOfEachKind() {
    menu("dibujarPoligonoAbierto");
    click(X + 3.7, Y - 21.4);
    click(X + 11.2, Y - 17.9);
    click(X + 17.6, Y - 23.3);
    rightClick(X + 17.6, Y - 23.3);
    menu("dibujarRectanguloc");
    type(toolWindows().redond_fig, "edit1", "0.2");
    type(toolWindows().redond_fig, "edit2", "0.3");
    twoClicks(X - 19.4, Y + 14.1, X - 9.8, Y + 20.6);
    rightClick(X - 3.1, Y + 25.2);
    menu("dibujarNorte");
    twoClicks(X + 21.3, Y + 17.2, X + 22.9, Y + 22.8);
    rightClick(X + 26.4, Y + 26.1);
    press(fig(), "BTNmenuDibujarTextos");
    click(X - 18.7, Y - 16.2);
    type(fig(), "textoingresado", "Gate 4");
    click(X - 18.7, Y - 16.2);
    rightClick(X - 25.3, Y - 27.4);
  }
  // Where the pick tool finds each object: a vertex of its line, a point, the middle of a text.
  std::array<double, 2> placeOf(const std::string& kind) const {
    if (kind == "point") return {points_[4].x, points_[4].y};
    if (kind == "polyline") return {X + 11.2, Y - 17.9};
    if (kind == "north arrow") {
      for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line)))
        if (hg::tagOf(h).rfind("NorteNorteNorte", 0) == 0) {
          const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
          return {x[0], y[0]};
        }
    }
    if (kind == "rounded rectangle") {
      for (hg::Handle r : hg::findobj(ax(), hg::Query().type(hg::Type::Rectangle))) {
        const Value& u = hg::userDataOf(r);
        if (u.numel() == 1 && hg::ishandle(u.number(0))) {
          const hg::Handle line = u.number(0);
          const auto x = hg::xdataOf(line), y = hg::ydataOf(line);
          return {x[x.size() / 3], y[y.size() / 3]};
        }
      }
    }
    if (kind == "text") {
      for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
        if (hg::get(h, "String").str() == "Gate 4") {
          const auto e = hg::get(h, "Extent").toVector();
          return {e[0] + e[2] / 2, e[1] + e[3] / 2};
        }
    }
    return {X + 200, Y + 200};
  }
  // The pick tool from its toolbar button, the object picked (and a second point added with
  // Shift for two points), then a right press on the plan away from everything.
  void pickAndRightPress(const std::string& kind) {
    const hg::Handle tool = hg::findall(fig(), hg::Query().tag("BTNseleccionPorPicado")).front();
    hg::controlActivated(tool);
    const auto at = placeOf(kind == "two points" ? "point" : kind);
    user.click(kPlan, at[0], at[1]).run();
    if (kind == "two points")
      user.click(kPlan, points_[9].x, points_[9].y, hg::MouseButton::Left, {.shift = true}).run();
    user.click(kPlan, X + 31.7, Y - 29.6, hg::MouseButton::Right).run();
  }

  static constexpr double X = 356120.47, Y = 6172408.93;
  std::vector<test::SurveyPoint> points_ = survey();
};

TEST_F(ObjectDialogRulesTest, ARightPressOnEveryKindOfObjectOpensItsDialogThroughTheDialogStep) {
  importPoints(points_);
  menu("zoomextent");
  drawOneOfEachKind();
  // The dialog each kind of picked object opens, by the builder that makes it, and its title:
  // a property dialog names what it edits (the editor of several objects has none).
  struct Expected {
    std::string kind, dialog, titleKey;
  };
  const std::vector<Expected> expected = {
      {"point", "proppuntos_export", "LEYENDAPROPIEDADESPUNTOS"},
      {"polyline", "proplineas_export", "PROPTituloLinea"},
      {"north arrow", "propnorte_export", "PROPTituloNorte"},
      {"rounded rectangle", "proprectangle_export", "PROPTituloForma"},
      {"text", "proptextos_export", "PROPTituloTexto"},
      {"two points", "editarpuntos_export", ""},
  };
  for (const bool useReturn : {false, true}) {
    const char* pass = useReturn ? "objects return" : "objects escape";
    Found found;
    for (const auto& [kind, dialog, titleKey] : expected) {
      SCOPED_TRACE(std::string(pass) + ": " + kind);
      const std::size_t before = found.seen.size();
      const bool played = playOne(
          "right press on a " + kind, [] { return ax(); },
          [this, kind = kind](hg::Handle) { pickAndRightPress(kind); }, useReturn, found);
      ASSERT_TRUE(played);
      std::vector<std::string> kinds;
      for (std::size_t i = before; i < found.seen.size(); ++i) kinds.push_back(found.seen[i].kind);
      EXPECT_EQ(kinds, std::vector<std::string>{dialog})
          << "the right press did not open its dialog through the dialog step";
      if (found.seen.size() > before) {
        EXPECT_EQ(found.seen[before].title, titleKey.empty() ? "" : texto(titleKey));
      }
      // A non-modal dialog Escape or Return left open is closed as the user would.
      for (hg::Handle h : hg::allChildren(hg::kRoot))
        if (h != fig() && shownFigure(h) && kindOf(h) == dialog) hg::closeRequest(h);
    }
    checkPass(found, pass);
  }
}

// Every control of every property dialog a right press opens: each button and switch pressed,
// each list entry picked, a text that reads as no number typed into each edit box, each in a row
// of its own (the object picked again), then the dialog answered by Escape or by Return. The
// dialogs behind them (the marker chooser, the refusals of what is no number) are rows of the
// table.
class PropertyDialogControlsTest : public ObjectDialogRulesTest {
 protected:
  void playEveryControl(bool useReturn);
  // The plan as drawn, opened again from its job file before every row that follows a change:
  // what the last row changed is thrown away at the save question.
  void drawingAgain() {
    if (!programState().DebeGuardar) return;
    dialogs.chooseFile(job_);
    user.in(hg::kRoot)
        .menu("abrir")
        .then("No at the save question, when it asks",
              [] {
                for (hg::Handle h : hg::allChildren(hg::kRoot))
                  if (shownFigure(h))
                    for (hg::Handle b : hg::findall(h, hg::Query().tag("Btn2"))) {
                      hg::controlActivated(b);
                      return;
                    }
              })
        .run();
  }
  std::string job_;
};

TEST_F(PropertyDialogControlsTest, EveryControlOfEveryPropertyDialogThenEscape) {
  playEveryControl(false);
}

TEST_F(PropertyDialogControlsTest, EveryControlOfEveryPropertyDialogThenReturn) {
  playEveryControl(true);
}

void PropertyDialogControlsTest::playEveryControl(bool useReturn) {
  importPoints(points_);
  menu("zoomextent");
  drawOneOfEachKind();
  job_ = (home / "one of each.tmt").string();
  saveJobAs(job_);
  {
    const char* pass = useReturn ? "object controls return" : "object controls escape";
    Found found;
    for (const char* kind :
         {"point", "polyline", "north arrow", "rounded rectangle", "text", "two points"}) {
      playDialogControls(
          std::string("right press on a ") + kind,
          [this] {
            drawingAgain();
            return ax();
          },
          [this, kind](hg::Handle) { pickAndRightPress(kind); }, useReturn, found);
      for (hg::Handle h : hg::allChildren(hg::kRoot))
        if (h != fig() && shownFigure(h) && hg::isappdata(h, "DialogKeys")) hg::closeRequest(h);
    }
    std::cout << "[ " << pass << " ] " << found.routes << " routes played\n";
    checkPass(found, pass);
  }
}

// The 3-D view drawn by the terrain window, then every row of its menus that runs something,
// every tool of its camera toolbar and every row of its context menu (posted by a right press in
// the view), the view drawn again when a route closed it. The first camera mode chosen in the
// run brings the aspect-ratio hint; the export row's Save with the proposed name gives its own
// error, which opens over the export dialog.
TEST_F(ObjectDialogRulesTest, EveryRouteOfTheThreeDViewOpensItsDialogsThroughTheDialogStep) {
  importPoints(points_);
  menu("zoomextent");
  menu("menumdt");
  const hg::Handle terrain = toolWindows().mdt_fig;
  user.in(terrain).press("pushbutton1").in(hg::kRoot);
  user.click(kPlan, X - 31.2, Y - 33.9);
  user.click(kPlan, X + 35.7, Y - 32.4);
  user.click(kPlan, X + 34.1, Y + 31.8);
  user.click(kPlan, X - 33.6, Y + 30.3, hg::MouseButton::Right);
  user.press("OKButton").run();
  auto view = [] { return viewerState().DEMfig; };
  auto draw = [&] {
    if (!shownFigure(terrain)) menu("menumdt");
    press(terrain, "pushbutton14");
  };
  draw();
  ASSERT_TRUE(shownFigure(view())) << "Draw did not show the 3-D view";
  // The routes, from the view's own menus and toolbar: kind and label (menu rows) or tag (tools).
  std::vector<std::pair<std::string, std::string>> routes;
  auto rowsOf = [](hg::Handle parent) {
    std::vector<std::string> labels;
    for (hg::Handle h : hg::findall(parent, hg::Query().type(hg::Type::Uimenu)))
      if (hg::allChildren(h).empty() && !hg::get(h, "Callback").str().empty())
        labels.push_back(hg::get(h, "Label").str());
    return labels;
  };
  auto contextMenu = [&] {
    for (hg::Handle h : hg::findall(view(), hg::Query().type(hg::Type::Uicontextmenu))) return h;
    return hg::kRoot;
  };
  for (hg::Handle h : hg::findall(view(), hg::Query().type(hg::Type::Uimenu)))
    if (hg::typeOf(hg::get(h, "Parent").scalarValue()) != hg::Type::Uicontextmenu &&
        hg::allChildren(h).empty() && !hg::get(h, "Callback").str().empty())
      routes.emplace_back("menu", hg::get(h, "Label").str());
  // The camera toolbar's tools, by their place on it and their tooltip.
  auto toolsOf = [&] {
    hg::Handles out;
    for (hg::Handle bar : hg::findall(view(), hg::Query().type(hg::Type::Uitoolbar)))
      for (hg::Handle h : hg::allChildren(bar))
        if (hg::typeOf(h) == hg::Type::Uipushtool || hg::typeOf(h) == hg::Type::Uitoggletool)
          out.push_back(h);
    return out;
  };
  {
    const hg::Handles all = toolsOf();
    for (std::size_t k = 0; k < all.size(); ++k)
      routes.emplace_back("tool", std::to_string(k) + " " + hg::get(all[k], "TooltipString").str());
  }
  // A right press in the view while a camera mode is on posts the context menu.
  const hg::PixelRect box = hg::pixelPosition(view());
  auto postContext = [&] {
    if (!shownFigure(view())) draw();
    if (contextMenu() != hg::kRoot) return;
    for (hg::Handle t : toolsOf())
      if (hg::typeOf(t) == hg::Type::Uitoggletool && hg::tagOf(t) == "orbit" &&
          hg::get(t, "State").str() != "on")
        hg::menuActivated(t);
    hg::mousePress(view(), box.w * 0.47, box.h * 0.44, hg::MouseButton::Right);
    hg::mouseRelease(view(), box.w * 0.47, box.h * 0.44);
  };
  std::size_t menuRows = 0, tools = 0, contextRows = 0;
  for (const auto& [kind, name] : routes) (kind == "menu" ? menuRows : tools)++;
  ASSERT_GT(menuRows, 10u);
  ASSERT_GT(tools, 5u) << "no camera toolbar";
  auto find = [&](const std::string& kind, const std::string& name) {
    if (kind == "context") postContext();
    if (!shownFigure(view())) draw();
    const hg::Handle within = kind == "context" ? contextMenu() : view();
    if (within == hg::kRoot) return hg::kRoot;
    if (kind == "tool") {
      const hg::Handles t = toolsOf();
      const std::size_t k = std::stoul(name);
      return k < t.size() ? t[k] : hg::kRoot;
    }
    for (hg::Handle h : hg::findall(within, hg::Query().type(hg::Type::Uimenu)))
      if (hg::get(h, "Label").str() == name &&
          (kind == "context") ==
              (hg::typeOf(hg::get(h, "Parent").scalarValue()) == hg::Type::Uicontextmenu ||
               hg::typeOf(hg::get(hg::get(h, "Parent").scalarValue(), "Parent").scalarValue()) ==
                   hg::Type::Uicontextmenu))
        return h;
    return hg::kRoot;
  };
  postContext();
  if (const hg::Handle menu = contextMenu(); menu != hg::kRoot)
    for (const std::string& label : rowsOf(menu)) {
      routes.emplace_back("context", label);
      ++contextRows;
    }
  EXPECT_GT(contextRows, 3u) << "a right press in the view posted no context menu";
  std::size_t dialogsSeen = 0;
  for (const bool useReturn : {false, true}) {
    const char* pass = useReturn ? "3-D return" : "3-D escape";
    Found found;
    for (const auto& [kind, name] : routes)
      playOne(
          "3-D " + kind + " " + name, [&, kind = kind, name = name] { return find(kind, name); },
          [](hg::Handle h) { hg::menuActivated(h); }, useReturn, found);
    std::cout << "[ " << pass << " ] " << found.routes << " routes played: " << menuRows
              << " menu rows, " << tools << " tools, " << contextRows << " context rows\n";
    compareWithTable(dialogRows(found.seen, pass), pass);
    report(found.seen, pass);
    dialogsSeen += found.seen.size();
    const auto titled = [&](const std::string& t) {
      return std::count_if(found.seen.begin(), found.seen.end(),
                           [&](const Seen& x) { return x.title == t; });
    };
    EXPECT_GT(titled(texto("INFOExportarFigura")), 0) << "the export row opened no dialog";
    if (useReturn) {
      EXPECT_GT(titled(texto("ERRORFileNameMissing")), 0) << "Save with the proposed name";
    } else {
      EXPECT_GT(titled(texto("LEYENDAAspectRatioAdjustment")), 0)
          << "the first camera mode brought no aspect-ratio hint";
    }
    for (const auto& [route, windows] : found.outside)
      for (const std::string& w : windows)
        ADD_FAILURE() << pass << ": " << route << " opened " << w << " outside the dialog step";
    for (const std::string& n : found.notes) std::cout << "[ " << pass << " ] found: " << n << "\n";
  }
  std::cout << "[ 3-D ] " << dialogsSeen << " dialogs opened in all\n";
}

// Every place the preferences remember (the tool windows', the property and option dialogs')
// off the screen, as a start on a smaller screen finds them: right of it, left of and above it,
// far to the right, below it. Every dialog the menus, toolbars, tool windows and right presses on
// the objects open keeps on the screen (the tool windows themselves are kept there by the window
// system's side, tested with it).
class OffScreenPlacesTest : public ObjectDialogRulesTest {
 protected:
  void SetUp() override {
    Value prefs = test::smallerScreenPreferences(home.path());
    const double away[][2] = {{1.3, -0.4}, {-0.6, 1.2}, {2.5, 0.3}, {0.2, -0.9}};
    std::size_t k = 0;
    for (const PreferenceDefault& d : preferenceDefaults(currentPreferenceContext())) {
      if (d.name.rfind("POS", 0) != 0 || d.name == "POSfig" || d.value.numel() != 4) continue;
      const auto& a = away[k++ % std::size(away)];
      prefs.setField(d.name, Value::row({a[0], a[1], d.value.number(2), d.value.number(3)}));
      moved_.push_back(d.name);
    }
    test::saveStartPreferences(home.path(), prefs);
    k72("start");
    ASSERT_TRUE(hg::ishandle(fig())) << "the program did not start";
  }
  // The dialogs seen off the screen.
  static void expectOnTheScreen(const std::vector<Seen>& seen, const char* pass) {
    for (const Seen& s : seen)
      for (const std::string& f : s.faults)
        if (f == "off the screen")
          ADD_FAILURE() << pass << ": " << s.route << " opened \"" << s.title << "\" " << f;
  }
  std::vector<std::string> moved_;
};

TEST_F(OffScreenPlacesTest, EveryDialogKeepsOnTheScreenWhenItsRememberedPlaceIsOffIt) {
  ASSERT_GT(moved_.size(), 10u) << "the preferences remember hardly any place";
  importPoints(points_);
  menu("zoomextent");
  const Found routes = playEveryRoute(false);
  expectOnTheScreen(routes.seen, "menus");
  drawOneOfEachKind();
  Found objects;
  for (const char* kind :
       {"point", "polyline", "north arrow", "rounded rectangle", "text", "two points"}) {
    playOne(
        std::string("right press on a ") + kind, [] { return ax(); },
        [this, kind](hg::Handle) { pickAndRightPress(kind); }, false, objects);
    for (hg::Handle h : hg::allChildren(hg::kRoot))
      if (h != fig() && shownFigure(h) && hg::isappdata(h, "DialogKeys")) hg::closeRequest(h);
  }
  expectOnTheScreen(objects.seen, "objects");
  std::cout << "[ off screen ] " << routes.seen.size() + objects.seen.size()
            << " dialogs looked at\n";
}

// The calculation windows once their data are defined, on a survey of a few thousand shots: each
// window of the Calculate menu opened by its row, its data chosen by its define button and a
// polygon clicked in the plan, a profile framed and traced in the profile window, then every
// control it shows enabled pressed, those a press enables too. Then the current layer hidden by
// Layers › Show layers and the Layers rows played again. The questions, messages and inputs they
// open are checked as the rest.
class CalculationDialogRulesTest : public DialogRulesTest {
 protected:
  static constexpr double X0 = 356842.27, Y0 = 6178215.64;

  // 2 400 shots at irregular places over a 300 × 220 m hillside with a gully, one measured twice.
  static std::vector<test::SurveyPoint> survey() {
    std::vector<test::SurveyPoint> pts;
    for (int i = 0; i < 2400; ++i) {
      const double a = i * 2.39996, r = std::sqrt(i + 0.5) / std::sqrt(2400.0);
      const double x = 150 + 148 * r * std::cos(a) + 1.7 * std::sin(i * 0.37);
      const double y = 110 + 108 * r * std::sin(a) + 1.3 * std::cos(i * 0.53);
      const double z = 412.6 + 0.061 * x + 0.023 * y -
                       6.5 * std::exp(-std::pow((x - 140) / 24, 2)) +
                       2.2 * std::sin(y / 31) * std::cos(x / 47);
      pts.push_back({X0 + x, Y0 + y, z});
    }
    pts.push_back(pts[311]);
    return pts;
  }

  void clickAt(double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    user.click("QUELVARAXES", X0 + x, Y0 + y, b);
  }

  // The window's data: its define button, a polygon around some 150 shots in the middle of the
  // survey, and the summary of the chosen shots closed.
  void defineData(hg::Handle window, const std::string& dataButton) {
    user.in(window).press(dataButton).in(hg::kRoot);
    clickAt(118.4, 82.7);
    clickAt(183.1, 86.9);
    clickAt(179.6, 137.2);
    clickAt(121.9, 133.8, hg::MouseButton::Right);
    user.press("OKButton").run();
  }

  // A profile: an open polyline drawn across the data, the frame's two corners pressed, the trace
  // picked, and the profile drawn.
  void frameAndTrace(hg::Handle window) {
    user.in(hg::kRoot).menu("dibujarPoligonoAbierto");
    clickAt(127.3, 95.2);
    clickAt(151.8, 112.6);
    clickAt(171.2, 121.9, hg::MouseButton::Right);
    user.run();
    user.in(window).press("pushbutton2").in(hg::kRoot);
    clickAt(14.6, 168.3);
    clickAt(92.8, 211.4);
    user.in(window).press("pushbutton5").in(hg::kRoot);
    clickAt(139.5, 103.9);
    user.in(window).press("pushbutton3").in(hg::kRoot).run();
    EXPECT_FALSE(editorState().p_handle.empty()) << "no profile was drawn";
  }

  Found playCalculationWindows(bool useReturn) {
    Found found;
    importPoints(survey());
    menu("zoomextent");
    for (const contours::LauncherRow& row : calculationLaunchers()) {
      SCOPED_TRACE(row.action);
      const std::size_t before = found.seen.size();
      menu(row.action);
      const hg::Handle window = programState().*row.window;
      if (!shownFigure(window)) {
        ADD_FAILURE() << row.action << " showed no window";
        continue;
      }
      defineData(window, row.dataButton);
      if (row.action == "menuPerfiles") frameAndTrace(window);
      playWindowControls(row.window, row.action, useReturn, found);
      std::cout << "[ calculation ] " << row.action << ": " << found.seen.size() - before
                << " dialogs\n";
      if (shownFigure(programState().*row.window))
        user.close(hg::get(programState().*row.window, "Name").str()).run();
    }
    // A layer added and made current, then hidden; the Layers rows played again.
    user.in(hg::kRoot).menu("agregarLayer").type("Edit1", "Unseen work").press("OK").run();
    const std::string lamp = "lampara" + std::to_string(layerNames().size());
    user.in(hg::kRoot).menu("mostrarLayers").press(lamp).press("ok_btn").press("OKButton");
    user.run();
    EXPECT_EQ(programState().layersVisibles.back(), 0) << "the new current layer is not hidden";
    const hg::Handles shows = hg::findall(fig(), hg::Query().tag("mostrarLayers"));
    if (shows.empty()) {
      ADD_FAILURE() << "no Layers menu";
      return found;
    }
    const hg::Handle layersMenu = hg::get(shows.front(), "Parent").scalarValue();
    for (hg::Handle row : hg::allChildren(layersMenu))
      if (hg::typeOf(row) == hg::Type::Uimenu && hg::allChildren(row).empty() &&
          !hg::get(row, "Callback").str().empty())
        playOne(
            "menu " + hg::tagOf(row), [row] { return row; }, activate, useReturn, found);
    return found;
  }

  // How many of the dialogs seen show this text.
  static std::size_t seenShowing(const std::vector<Seen>& seen, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(seen.begin(), seen.end(), [&](const Seen& s) {
      return s.text.find(text) != std::string::npos;
    }));
  }
  // The questions and messages only data in the calculation windows and a hidden current layer
  // bring: the kriging estimate's question, the hidden layer's warning, the written table.
  static void expectTheCalculationQuestions(const std::vector<Seen>& seen) {
    EXPECT_GT(seenShowing(seen, texto("EsteCalculoPuedeDemorar")), 0u);
    EXPECT_GT(seenShowing(seen, texto("WARNLayerPorDefectoNoVisible")), 0u);
    const std::string written = texto("INFOSeGeneroCalvian");
    const std::size_t name = written.find("Calvian.txt");
    ASSERT_NE(name, std::string::npos);
    EXPECT_GT(seenShowing(seen, written.substr(name + 11)), 0u) << "no table was written";
  }
};

TEST_F(CalculationDialogRulesTest,
       EveryDialogOfTheCalculationWindowsWithDataOpensCentredAndTakesEscape) {
  const Found found = playCalculationWindows(false);
  std::cout << "[ calc escape ] " << found.routes << " routes played\n";
  compareWithTable(dialogRows(found.seen, "calc escape"), "calc escape");
  report(found.seen, "calc escape");
  EXPECT_GT(seenShowing(found.seen, texto("EsteCalculoPuedeDemorar")), 0u);
  EXPECT_GT(seenShowing(found.seen, texto("WARNLayerPorDefectoNoVisible")), 0u);
  for (const std::string& s : found.notes) std::cout << "[ calc escape ] found: " << s << "\n";
}

TEST_F(CalculationDialogRulesTest, ReturnInEveryDialogOfTheCalculationWindowsPressesItsDefault) {
  const Found found = playCalculationWindows(true);
  std::cout << "[ calc return ] " << found.routes << " routes played\n";
  compareWithTable(dialogRows(found.seen, "calc return"), "calc return");
  report(found.seen, "calc return");
  expectTheCalculationQuestions(found.seen);
  for (const std::string& s : found.notes) std::cout << "[ calc return ] found: " << s << "\n";
}

// The messages that only a tool's refusal, an answer the user types or the data the user gives
// bring, each reached by a route of its own: the ground the user prepares first (in a new job,
// outside the dialog step), then, watched by the probe, the menu row, tool or control that opens
// the route and what the user does after it: presses in the plan, an answer typed into the first
// dialog (given by Return), a control of the first dialog pressed, a file given to the file
// dialog. Each route names what it must open; the kept table holds every dialog seen on the way.
class MessageRoutesTest : public DialogRulesTest {
 protected:
  enum class Ground {
    Plain,  // the new job
    // Two parallel 3-D lines imported from a DXF file, a line of three segments above them.
    ParallelLines,
    ThreeDView,  // a second layer current, survey points on it, the 3-D view drawn shaded
    Volumes,     // survey shots, the volume window with all of them chosen as its data
    Contours,    // survey shots, the contour window with none of them chosen yet
    Profile,     // survey shots, the profile window with all of them chosen, a profile drawn
    // Over 6000 shots, chosen as the data of the terrain and the contour window, the dimension
    // window's explorer armed.
    ManyShots,
  };
  struct Route {
    const char* name;  // as the kept table names it
    // The dialog it must open: "message <row>" or a named dialog; "nothing" for a route that
    // must open none.
    const char* reaches;
    Ground ground;
    // The tag of the menu row, tool or control pressed first; a control of the ground's tool
    // window when `inToolWindow`, a tool of the 3-D view when `inThreeDView`, else of the main
    // window. Here and in what is typed and given, "{home}" stands for the user's folder.
    const char* opener;
    bool inToolWindow = false, inThreeDView = false;
    bool inTerrainWindow = false;  // a control of the terrain window, whatever the ground
    double entry = 0;              // the pop-up entry picked (0: a press)
    // What the user does before the route (typed into the tool window, outside the dialog step)
    // and after the opener.
    std::function<void(MessageRoutesTest&)> before = {}, then = {};
    // What the user does while the opener waits on the plan for points (queued on the user
    // before the opener is pressed, played as the program waits).
    std::function<void(MessageRoutesTest&)> whileWaiting = {};
    // Typed into the first dialog's edit box of the tag `typedInto`.
    const char* typed = nullptr;
    const char* typedInto = "Edit1";
    const char* pressInFirst = nullptr;  // a control of the first dialog, pressed
    // The file the file dialog gives, and its bytes; a name ending in "/" is a folder.
    const char* fileName = nullptr;
    const char* fileBytes = nullptr;
    // The window that asks for the route's dialogs, when it is not the opener's: the main window
    // for a press in the plan after the opener.
    hg::Handle (*askedBy)() = nullptr;
  };

  // The two lines of the parallel ground, each picked on its middle.
  static constexpr double kA[2] = {5037.4, 7215.65}, kB[2] = {5038.6, 7213.45};
  void plan(double x, double y, hg::MouseButton b = hg::MouseButton::Left) { pressAt(x, y, b); }
  // A press on each line with the tool armed by the opener, then a right press ends the tool.
  static void pickBothLines(MessageRoutesTest& t) {
    t.plan(kA[0], kA[1]);
    t.plan(kB[0], kB[1]);
    t.plan(5046.2, 7223.1, hg::MouseButton::Right);
  }

  // The middle of the plan as it is shown.
  void pressInTheMiddle(hg::MouseButton b = hg::MouseButton::Left) {
    const std::array<double, 4> v = view();
    plan(0.53 * v[0] + 0.47 * v[1], 0.44 * v[2] + 0.56 * v[3], b);
  }
  // The shots of the volume, contour and profile grounds: at irregular places, x in [3, 37] and
  // y in [2, 28] from (kX, kY), on a curved slope, one measured twice.
  static constexpr double kX = 512874.63, kY = 4389217.28;
  using Ring = std::vector<std::array<double, 2>>;
  // The corners clicked, the last one with a right press.
  void corners(const Ring& ring) {
    for (std::size_t i = 0; i < ring.size(); ++i)
      plan(kX + ring[i][0], kY + ring[i][1],
           i + 1 < ring.size() ? hg::MouseButton::Left : hg::MouseButton::Right);
  }
  static inline const Ring kRound{{-3.1, -2.9}, {43.2, -2.4}, {42.7, 33.1}, {-2.6, 32.4}};
  // The window's data: its define button, a polygon round every shot (or round those of
  // `ring`), the summary closed.
  void chooseEveryShot(hg::Handle window, const char* define = "pushbutton1",
                       const Ring& ring = kRound) {
    user.in(window).press(define).in(hg::kRoot);
    for (std::size_t i = 0; i < ring.size(); ++i)
      user.click(kPlan, kX + ring[i][0], kY + ring[i][1],
                 i + 1 < ring.size() ? hg::MouseButton::Left : hg::MouseButton::Right);
    user.press("OKButton").run();
  }
  // A layer "Kerbs" added (it becomes the current layer) and shots imported on it at these
  // places, relative to (kX, kY); then the first layer is the current one again.
  void kerbs(const Ring& at) {
    user.in(hg::kRoot).menu("agregarLayer").type("Edit1", "Kerbs").press("OK").run();
    std::vector<test::SurveyPoint> pts;
    for (const auto& [x, y] : at) pts.push_back({kX + x, kY + y, 118.3 + 0.21 * x - 0.09 * y});
    importPoints(pts, "kerbs.csv");
    setView(kX - 6, kX + 46, kY - 6, kY + 40);
    user.in(fig()).pick("PopUpDeCapas", 1).in(hg::kRoot).run();
  }
  // The dam tool's axis across the terrain model of the 3-D ground, the values typed in its
  // panel (width, crest height, inner and outer slope), then the press on the reservoir side.
  void dam(const std::array<const char*, 4>& values) {
    plan(5041.2, 7216.4);
    user.moveTo(kPlan, 5058.7, 7229.1).click(kPlan, 5058.7, 7229.1).run();
    user.in(fig())
        .type("especificarAncho", values[0])
        .type("especificarCota", values[1])
        .type("especificarTaludInterior", values[2])
        .type("especificarTaludExterior", values[3])
        .in(hg::kRoot)
        .run();
    plan(5053.8, 7217.9);
  }
  // The cursor explorer of the dimension window: the window from its toolbar button, its
  // elevation labels chosen (the text mode left).
  void explorer() {
    press(fig(), "BTNmenuDibujarAcotaciones");
    const hg::Handle w = toolWindows().acot_fig;
    const hg::Handle text = hg::findall(w, hg::Query().tag("checkbox3")).front();
    if (hg::get(text, "Value").number(0) != 1) press(w, "checkbox3");
    press(w, "checkbox3");
  }
  // Levels a kriging can draw, and a variogram typed right.
  static void krigingReady(MessageRoutesTest& t) {
    t.levels("110", "2", "124");
    t.user.in(toolWindows().cniv_fig).type("edit4", "14").type("edit5", "3");
    t.user.in(hg::kRoot).run();
  }
  // A press in the plan while the program waits for points there, then Return, which ends the
  // picking.
  void pickThenReturn(double x, double y) {
    user.in(hg::kRoot).click(kPlan, kX + x, kY + y);
    user.in(fig()).key("\r", "return").in(hg::kRoot);
  }
  void volumeShots() {
    std::mt19937 rng(3307);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> pts;
    for (int i = 0; i < 64; ++i) {
      const double x = 3 + 34 * u(rng), y = 2 + 26 * u(rng);
      pts.push_back({kX + x, kY + y, 112.4 + 0.31 * x - 0.17 * y + 0.004 * (x - 20) * (x - 20)});
    }
    pts.push_back(pts[17]);
    importPoints(pts, "shots.csv");
    setView(kX - 6, kX + 46, kY - 6, kY + 40);
    shots_ = pts;
  }
  std::vector<test::SurveyPoint> shots_;
  // A small square round the shot farthest from its nearest neighbour, relative to (kX, kY).
  Ring roundOneShot() const {
    std::size_t best = 0;
    double far = 0;
    for (std::size_t i = 0; i < shots_.size(); ++i) {
      double nearest = 1e9;
      for (std::size_t j = 0; j < shots_.size(); ++j)
        if (j != i)
          nearest =
              std::min(nearest, std::hypot(shots_[i].x - shots_[j].x, shots_[i].y - shots_[j].y));
      if (nearest > far) far = nearest, best = i;
    }
    const double x = shots_[best].x - kX, y = shots_[best].y - kY, h = std::min(0.35 * far, 1.2);
    return {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
  }

  static const std::vector<Route>& routeTable();

  void prepare(Ground g) {
    newJob();
    if (g == Ground::ParallelLines) {
      importLine3d({5033.1, 5041.7}, {7213.4, 7217.9}, {101.2, 102.6});
      importLine3d({5034.3, 5042.9}, {7211.2, 7215.7}, {99.8, 100.9});
      importLine3d({5031.5, 5034.5, 5038.5, 5042.5}, {7222.0, 7225.0, 7222.0, 7226.0},
                   {104.0, 104.6, 105.1, 104.8});
      setView(5030.2, 5050.7, 7210.1, 7226.5);
      snapTolerance(5040.0, 7218.0, 0.2, 0.1);
    }
    if (g == Ground::ThreeDView) {
      user.in(hg::kRoot).menu("agregarLayer").type("Edit1", "Kerbs").press("OK").run();
      terrainModel(5031.7, 7208.3, 41.2, 29.6);
      menu("menumdt");
      // Drawn, then the next style chosen and drawn again until the axes take grid values (the
      // contour style takes none), and the reference surface switched on.
      const hg::Handle w = toolWindows().mdt_fig;
      press(w, "pushbutton14");
      const hg::Handle ticks = hg::findall(w, hg::Query().tag("pushbutton9")).front();
      for (int k = 0; k < 6 && !hg::whyUnreachable(ticks).empty(); ++k) {
        press(w, "pushbutton13");
        press(w, "pushbutton14");
      }
      press(w, "radiobutton1");
      ASSERT_TRUE(shownFigure(viewerState().DEMfig)) << "Draw did not show the 3-D view";
    }
    if (g == Ground::Profile) {
      volumeShots();
      menu("menuPerfiles");
      const hg::Handle w = toolWindows().perf_fig;
      chooseEveryShot(w);
      // The trace: an open polyline across the shots; the frame above them; the trace picked;
      // the profile drawn.
      menu("dibujarPoligonoAbierto");
      plan(kX + 8.3, kY + 9.2);
      plan(kX + 19.8, kY + 15.6);
      plan(kX + 31.2, kY + 21.9, hg::MouseButton::Right);
      press(w, "pushbutton2");
      plan(kX - 4.5, kY + 29.6);
      plan(kX + 24.1, kY + 38.7);
      press(w, "pushbutton5");
      plan(kX + 14.05, kY + 12.4);
      press(w, "pushbutton3");
      ASSERT_FALSE(editorState().p_handle.empty()) << "no profile was drawn";
    }
    if (g == Ground::Contours) {
      volumeShots();
      menu("menucnivel");
    }
    if (g == Ground::ManyShots) {
      // A jittered grid of 78 by 78 shots over the slope of the other grounds.
      std::mt19937 rng(8821);
      std::uniform_real_distribution<double> u(-0.18, 0.18);
      std::vector<test::SurveyPoint> pts;
      for (int i = 0; i < 78; ++i)
        for (int j = 0; j < 78; ++j) {
          const double x = 3 + 34 * i / 77.0 + u(rng), y = 2 + 26 * j / 77.0 + u(rng);
          pts.push_back(
              {kX + x, kY + y, 112.4 + 0.31 * x - 0.17 * y + 0.004 * (x - 20) * (x - 20)});
        }
      importPoints(pts, "many shots.csv");
      setView(kX - 6, kX + 46, kY - 6, kY + 40);
      // Each window's data chosen by a polygon, which ends any tool armed before: the explorer
      // last.
      menu("menumdt");
      chooseEveryShot(toolWindows().mdt_fig);
      menu("menucnivel");
      chooseEveryShot(toolWindows().cniv_fig, "pushbutton10");
      explorer();
    }
    if (g == Ground::Volumes) {
      volumeShots();
      menu("menuVolumenes");
      chooseEveryShot(toolWindows().vol_fig);
      user.in(toolWindows().vol_fig).pick("popupmenu1", 3).in(hg::kRoot).run();
    }
  }

  // The window whose control opens the route: the 3-D view, the ground's tool window, else the
  // main window.
  static hg::Handle windowOf(const Route& r) {
    if (r.inThreeDView) return viewerState().DEMfig;
    if (!r.inToolWindow) return fig();
    if (r.ground == Ground::Volumes) return toolWindows().vol_fig;
    if (r.inTerrainWindow) return toolWindows().mdt_fig;
    if (r.ground == Ground::Contours || r.ground == Ground::ManyShots)
      return toolWindows().cniv_fig;
    if (r.ground == Ground::Profile) return toolWindows().perf_fig;
    return toolWindows().mdt_fig;
  }
  // The text with "{home}" standing for the user's folder.
  std::string inHome(const char* text) const {
    std::string t = text;
    if (const auto at = t.find("{home}"); at != std::string::npos)
      t.replace(at, 6, home.path().string());
    return t;
  }
  // The contour window's levels: from, step, to.
  void levels(const char* from, const char* step, const char* to) {
    user.in(toolWindows().cniv_fig).type("edit1", from).type("edit2", step).type("edit3", to);
    user.in(hg::kRoot).run();
  }

  Found playRoutes(bool useReturn) {
    Found found;
    for (const Ground g : {Ground::Plain, Ground::ParallelLines, Ground::Volumes, Ground::Contours,
                           Ground::Profile, Ground::ThreeDView, Ground::ManyShots}) {
      prepare(g);
      for (const Route& r : routeTable()) {
        if (r.ground != g) continue;
        SCOPED_TRACE(r.name);
        if (r.fileName) {
          const std::string name = r.fileName;
          const std::filesystem::path file = home / name;
          std::filesystem::create_directories(file.parent_path());
          fileToGive_ = name.ends_with('/') ? file.parent_path().string()
                                            : home.write(name, r.fileBytes).string();
        }
        if (r.before) r.before(*this);
        const std::string openerTag = inHome(r.opener);
        const std::size_t before = found.seen.size();
        std::function<void(hg::Handle)> inFirst;
        if (r.typed)
          inFirst = [this, text = inHome(r.typed), box = r.typedInto](hg::Handle d) {
            user.in(d).type(box, text).in(hg::kRoot).run();
          };
        if (r.pressInFirst)
          inFirst = [this, tag = r.pressInFirst](hg::Handle d) {
            user.in(d).press(tag).in(hg::kRoot).run();
          };
        auto opener = [&r, &openerTag] {
          const hg::Handle w = windowOf(r);
          if (!shownFigure(w)) return hg::kRoot;
          const hg::Handles c = hg::findall(w, hg::Query().tag(openerTag));
          return c.empty() ? hg::kRoot : c.front();
        };
        const std::string why = opener() == hg::kRoot ? "not there" : hg::whyUnreachable(opener());
        const bool played = playOne(
            r.name, opener,
            [this, &r, &openerTag](hg::Handle opener) {
              user.in(windowOf(r) == fig() ? hg::kRoot : windowOf(r));
              if (r.entry > 0)
                user.pick(openerTag, r.entry);
              else if (hg::typeOf(opener) == hg::Type::Uicontrol)
                user.press(openerTag);
              else
                user.menu(openerTag);
              if (r.whileWaiting) {
                probe_->planWaitsBy(&user);
                r.whileWaiting(*this);
              }
              user.in(hg::kRoot).run();
              if (r.then) r.then(*this);
            },
            useReturn, found, inFirst, r.askedBy ? r.askedBy() : hg::kRoot);
        fileToGive_.clear();
        EXPECT_TRUE(played) << "the user cannot press the route's opener: " << why;
        // An answer typed is given by Return: with Escape the route ends at its first dialog.
        if (r.typed && !useReturn) continue;
        // A route that opens nothing (a valid input taken) shows no dialog at all.
        if (std::string(r.reaches) == "nothing") {
          EXPECT_EQ(found.seen.size(), before) << "the route opened " << found.seen[before].kind;
          continue;
        }
        bool reached = false;
        for (std::size_t i = before; i < found.seen.size(); ++i)
          reached = reached || found.seen[i].kind == r.reaches;
        EXPECT_TRUE(reached) << "the route did not open " << r.reaches;
      }
    }
    return found;
  }
};

const std::vector<MessageRoutesTest::Route>& MessageRoutesTest::routeTable() {
  using G = Ground;
  // Survey points with one easting mistyped by a digit, and a drawing whose hatch the DXF import
  // does not draw.
  static const char* const kMistyped =
      "2001,512096.836,6183420.127,822.81\n2002,512101.25,6183433.904,823.06\n"
      "2003,512088.412,6183441.5,821.7\n2004,512110.07,6183428.33,824.115\n"
      "2005,512104.71,6183419.2,822.94\n2006,5120993.18,6183437.61,823.4\n"
      "2007,512092.3,6183429.85,822.05\n2008,512107.66,6183440.02,823.77\n";
  static const char* const kHatched =
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n5033.7\n20\n7214.2\n11\n5041.9\n21\n7219.6\n"
      "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n0\nENDSEC\n0\nEOF\n";
  static const std::vector<Route> table = {
      // The data the user gives.
      {.name = "menu importarDatos given survey points with an easting mistyped",
       .reaches = "message PointsFarApart",
       .ground = G::Plain,
       .opener = "importarDatos",
       .fileName = "mistyped.csv",
       .fileBytes = kMistyped},
      {.name = "menu importarDXF given a drawing with a hatch",
       .reaches = "message WARNDXFNoDibujadas",
       .ground = G::Plain,
       .opener = "importarDXF",
       .fileName = "hatched.dxf",
       .fileBytes = kHatched},
      // Answers typed, and choices made in the dialogs of the menus.
      {.name = "menu setearDirectorioDefectoT typed a folder that is not there",
       .reaches = "message ERRORElDirectorioNoExiste",
       .ground = G::Plain,
       .opener = "setearDirectorioDefectoT",
       .typed = "/nowhere/jobs"},
      {.name = "menu setearDirectorioAyuda › radiobutton1 given a folder of no help",
       .reaches = "message ERRORHelpDirIsNotThere",
       .ground = G::Plain,
       .opener = "setearDirectorioAyuda",
       .pressInFirst = "radiobutton1",
       .fileName = "no help/index.htm",
       .fileBytes = "<html><title>Index</title></html>\n"},
      {.name = "menu salvarComo given a folder of the job's name",
       .reaches = "message ERRORNoSePudoGrabar",
       .ground = G::Plain,
       .opener = "salvarComo",
       .fileName = "site.tmt/"},
      {.name = "a recent job's row once its file is gone",
       .reaches = "message ERRORalLocalizarArchivo",
       .ground = G::Plain,
       .opener = "{home}/gone.tmt",
       .before =
           [](MessageRoutesTest& t) {
             // Saved, opened again (a job that opened enters the list), then its file deleted.
             const std::string job = t.inHome("{home}/gone.tmt");
             t.saveJobAs(job);
             t.newJob();
             t.openJob(job);
             t.newJob();
             std::filesystem::remove(job);
           }},
      {.name = "menu guardarDXF2D given a folder of the drawing's name",
       .reaches = "message ConverterFailed",
       .ground = G::Plain,
       .opener = "guardarDXF2D",
       .fileName = "plan.dxf/"},
      {.name = "menu dibujarRectanguloc, a curvature of 1.7 typed in its window",
       .reaches = "message ERRORCurvatura",
       .ground = G::Plain,
       .opener = "dibujarRectanguloc",
       .then =
           [](MessageRoutesTest& t) {
             t.probe_->askedBy(toolWindows().redond_fig);
             t.user.in(toolWindows().redond_fig).type("edit1", "1.7").in(hg::kRoot).run();
             t.pressInTheMiddle(hg::MouseButton::Right);
           }},
      {.name = "menu dibujarSpline, one point and the right press",
       .reaches = "message ERRORSPLINE",
       .ground = G::Plain,
       .opener = "dibujarSpline",
       .then =
           [](MessageRoutesTest& t) {
             t.pressInTheMiddle();
             t.pressInTheMiddle(hg::MouseButton::Right);
           }},
      {.name = "menu setearRegresionTipo3 with no point chosen",
       .reaches = "message ERRORREGRESIONNOPUNTOS",
       .ground = G::Plain,
       .opener = "setearRegresionTipo3"},
      {.name = "tool BTNmenuDibujarAcotaciones in sequence, a text of no []",
       .reaches = "message WARNComoUsarSecuencias",
       .ground = G::Plain,
       .opener = "BTNmenuDibujarAcotaciones",
       .then =
           [](MessageRoutesTest& t) {
             // In the dimension window the tool opens: Sequence ticked, unless it is already.
             const hg::Handle w = toolWindows().acot_fig;
             const hg::Handle sequence = hg::findall(w, hg::Query().tag("checkbox1")).front();
             if (hg::get(sequence, "Value").number(0) != 1) t.user.in(w).press("checkbox1");
             t.user.in(w).type("textoingresado", "Kerb").in(hg::kRoot).run();
             t.pressInTheMiddle();
             t.pressInTheMiddle(hg::MouseButton::Right);
           }},
      // The line tools' refusals: two parallel lines.
      {.name = "tool acordamientoConCirculo on two parallel lines, radius 2.5",
       .reaches = "message ERRORLineasParalelas",
       .ground = G::ParallelLines,
       .opener = "acordamientoConCirculo",
       .then =
           [](MessageRoutesTest& t) {
             t.plan(kA[0], kA[1]);
             t.plan(kB[0], kB[1]);
             t.plan(5045.0, 7222.0);
             t.user.in(fig()).type("especificarDistancia", "2.5").in(hg::kRoot).run();
             t.plan(5047.0, 7212.0);
             t.plan(5046.2, 7223.1, hg::MouseButton::Right);
           }},
      {.name = "tool extenderLineas from one parallel line to the other",
       .reaches = "message ERRORLasLineasNoSeCortan",
       .ground = G::ParallelLines,
       .opener = "extenderLineas",
       .then = pickBothLines},
      {.name = "tool intersectarLineas on two parallel lines",
       .reaches = "message ERRORNoEsPosibleCortar",
       .ground = G::ParallelLines,
       .opener = "intersectarLineas",
       .then = pickBothLines},
      {.name = "tool unirPoligonales on two lines of no common end",
       .reaches = "message WARNNoHayPuntosComunes",
       .ground = G::ParallelLines,
       .opener = "unirPoligonales",
       .then = pickBothLines},
      {.name = "tool ajustarLargo beside the middle segment of three",
       .reaches = "message ERRORSoloModificamosUn",
       .ground = G::ParallelLines,
       .opener = "ajustarLargo",
       .then =
           [](MessageRoutesTest& t) {
             t.plan(5036.5, 7223.6);
             t.plan(5046.2, 7212.3, hg::MouseButton::Right);
           }},
      {.name = "tool dibujarRepresa, an axis drawn with no terrain model",
       .reaches = "message ERRORDebeDefinirMDT",
       .ground = G::ParallelLines,
       .opener = "dibujarRepresa",
       .then =
           [](MessageRoutesTest& t) {
             t.plan(5036.37, 7213.92);
             t.user.moveTo(kPlan, 5044.81, 7219.46).click(kPlan, 5044.81, 7219.46).run();
             t.plan(5046.2, 7223.1, hg::MouseButton::Right);
           }},
      {.name = "tool menuRellenar pressed inside a closed polygon forty-five zoom presses deep",
       .reaches = "message ERRORRayadoDemasiadoDenso",
       .ground = G::ParallelLines,
       .opener = "dibujarPoligonoCerrado",
       .then =
           [](MessageRoutesTest& t) {
             t.plan(5032.0, 7219.0);
             t.user.moveTo(kPlan, 5046.0, 7219.0).run();
             t.plan(5046.0, 7219.0);
             t.user.moveTo(kPlan, 5046.0, 7221.0).run();
             t.plan(5046.0, 7221.0);
             t.user.moveTo(kPlan, 5032.0, 7221.0).run();
             t.plan(5032.0, 7221.0, hg::MouseButton::Right);
             t.menu("zoomplus");
             for (int i = 0; i < 45; ++i) t.plan(5040.0, 7220.0);
             t.menu("menuRellenar");
             t.plan(5040.0, 7220.0);
           }},
      {.name = "tool BTNseleccionPorPicado, a right press on a line, its pushbutton16 typed a "
               "step of 0",
       .reaches = "message ERRORparametroObligatorio",
       .ground = G::ParallelLines,
       .opener = "BTNseleccionPorPicado",
       .then =
           [](MessageRoutesTest& t) {
             t.user.click(kPlan, kA[0], kA[1]).run();
             t.user.click(kPlan, 5046.2, 7223.1, hg::MouseButton::Right).run();
             t.probe_->lookAtTheShown();
             // In the line's dialog, the segment split at a step.
             t.user.in(hg::kRoot).press("pushbutton16").run();
           },
       .typed = "0"},
      // The volume window's data and border, chosen in the plan.
      {.name = "Volumes › pushbutton1 a polygon round the shots",
       .reaches = "message INFOElValorMinimoEs",
       .ground = G::Volumes,
       .opener = "pushbutton1",
       .inToolWindow = true,
       .then = [](MessageRoutesTest& t) { t.corners(kRound); },
       .askedBy = fig},
      {.name = "Volumes › pushbutton1 a polygon round no shot",
       .reaches = "message ERRORCNIVELNOPUNTOS",
       .ground = G::Volumes,
       .opener = "pushbutton1",
       .inToolWindow = true,
       .then =
           [](MessageRoutesTest& t) {
             t.corners({{5.2, 30.1}, {35.3, 30.6}, {34.6, 38.2}, {5.4, 37.6}});
           },
       .askedBy = fig},
      {.name = "Volumes › pushbutton2 a bow tie",
       .reaches = "message ERRORLaRegionDeIntegracionEstaMalDefinida",
       .ground = G::Volumes,
       .opener = "pushbutton2",
       .inToolWindow = true,
       .then =
           [](MessageRoutesTest& t) {
             t.corners({{12.0, 6.0}, {27.0, 7.0}, {13.0, 20.0}, {26.0, 21.0}});
             t.menu("deshacer");
           },
       .askedBy = fig},
      {.name = "Volumes › pushbutton2 a corner beyond the shots",
       .reaches = "message ERRORRegionDeIntegracionFueraPoligonoConvexo",
       .ground = G::Volumes,
       .opener = "pushbutton2",
       .inToolWindow = true,
       .then =
           [](MessageRoutesTest& t) {
             t.corners({{12.3, 6.1}, {27.4, 7.2}, {41.5, 36.2}, {13.1, 20.4}});
             t.menu("deshacer");
           },
       .askedBy = fig},
      {.name = "Volumes › pushbutton1 a polygon round one shot",
       .reaches = "message INFOElValorMinimoEs",
       .ground = G::Volumes,
       .opener = "pushbutton1",
       .inToolWindow = true,
       .then = [](MessageRoutesTest& t) { t.corners(t.roundOneShot()); },
       .askedBy = fig},
      {.name = "Volumes › pushbutton2 a border on that one shot",
       .reaches = "message ERRORDatosSinEnvolvente",
       .ground = G::Volumes,
       .opener = "pushbutton2",
       .inToolWindow = true,
       .then =
           [](MessageRoutesTest& t) {
             t.corners({{12.3, 6.1}, {27.4, 7.2}, {26.6, 21.3}, {13.1, 20.4}});
             t.menu("deshacer");
           },
       .askedBy = fig},
      {.name = "Volumes › pushbutton5 once the border taken is undone",
       .reaches = "message ERRORLaRegionDeIntegracionEstaMalDefinida@WARNING",
       .ground = G::Volumes,
       .opener = "pushbutton5",
       .inToolWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             t.chooseEveryShot(toolWindows().vol_fig);
             t.press(toolWindows().vol_fig, "pushbutton2");
             t.corners({{12.3, 6.1}, {27.4, 7.2}, {26.6, 21.3}, {13.1, 20.4}});
             t.menu("deshacer");
           }},
      {.name = "Volumes › popupmenu4 entry 2 typed a level that is no number",
       .reaches = "message ERRORNivelNoNumerico",
       .ground = G::Volumes,
       .opener = "popupmenu4",
       .inToolWindow = true,
       .entry = 2,
       .before =
           [](MessageRoutesTest& t) {
             // Its switch on, unless it is already.
             const hg::Handle w = toolWindows().vol_fig;
             if (!hg::whyUnreachable(hg::findall(w, hg::Query().tag("popupmenu4")).front()).empty())
               t.press(w, "radiobutton3");
           },
       .typed = "ninety"},
      // The reference surface taken from a second layer, then that layer's shots chosen as the
      // data: the surface is the data's own layer once the next choice is cancelled.
      {.name = "Volumes › popupmenu4 entry 3 cancelled, the data chosen on the reference layer",
       .reaches = "message ERRORmismaCapa",
       .ground = G::Volumes,
       .opener = "popupmenu4",
       .inToolWindow = true,
       .entry = 3,
       .before =
           [](MessageRoutesTest& t) {
             t.kerbs({{3.4, 35.2}, {14.9, 36.8}, {27.3, 35.6}, {38.1, 38.4}, {21.6, 38.9}});
             const hg::Handle w = toolWindows().vol_fig;
             t.user.in(w).pick("popupmenu4", 3).in(hg::kRoot).press("ok_btn").run();
             t.chooseEveryShot(w, "pushbutton1",
                               {{1.2, 34.1}, {40.3, 34.2}, {40.1, 39.6}, {1.1, 39.5}});
           },
       .pressInFirst = "cancel_btn"},
      // The five shots of the second layer as the data, a border inside them: Advanced, then
      // cut areas asked for above the ground and then below it, and their export.
      {.name = "Volumes › pushbutton6 on five shots",
       .reaches = "message WARNNoHuboSuficientesPuntos",
       .ground = G::Volumes,
       .opener = "pushbutton6",
       .inToolWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             t.press(toolWindows().vol_fig, "pushbutton2");
             t.corners({{10.0, 36.35}, {26.0, 35.9}, {22.0, 38.5}, {14.0, 37.2}});
           }},
      {.name = "Volumes › pushbutton5 with cut areas over level 0",
       .reaches = "outputmenuvol_export",
       .ground = G::Volumes,
       .opener = "pushbutton5",
       .inToolWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             const hg::Handle w = toolWindows().vol_fig;
             const hg::Handle cuts = hg::findall(w, hg::Query().tag("radiobutton1")).front();
             if (hg::get(cuts, "Value").number(0) != 1) t.press(w, "radiobutton1");
           }},
      {.name = "Volumes › pushbutton5 with cut areas under level 900",
       .reaches = "outputmenuvol_export",
       .ground = G::Volumes,
       .opener = "pushbutton5",
       .inToolWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             t.user.in(toolWindows().vol_fig).pick("popupmenu4", 2).in(hg::kRoot);
             t.user.type("Edit1", "900").press("OK").run();
           }},
      {.name = "Volumes › pushbutton9 once the last calculation drew no cut area",
       .reaches = "message WARNNoHayDesmontesQueExportar",
       .ground = G::Volumes,
       .opener = "pushbutton9",
       .inToolWindow = true},
      // The contour window's levels, once the data are chosen (the levels and Draw wait for them).
      {.name = "Contour lines › pushbutton10 a polygon round the shots",
       .reaches = "message INFOElValorMinimoEs",
       .ground = G::Contours,
       .opener = "pushbutton10",
       .inToolWindow = true,
       .then = [](MessageRoutesTest& t) { t.corners(kRound); },
       .askedBy = fig},
      {.name = "Contour lines › pushbutton4 with a step of 0",
       .reaches = "message CNdatosIncorrectos",
       .ground = G::Contours,
       .opener = "pushbutton4",
       .inToolWindow = true,
       .before = [](MessageRoutesTest& t) { t.levels("110", "0", "124"); }},
      {.name = "Contour lines › pushbutton4 with a step of a tenth of a millimetre",
       .reaches = "message CNdemasiadosNiveles",
       .ground = G::Contours,
       .opener = "pushbutton4",
       .inToolWindow = true,
       .before = [](MessageRoutesTest& t) { t.levels("110", "0.0001", "124"); }},
      {.name = "Contour lines › pushbutton4 with levels above every shot",
       .reaches = "message WARNNivelesYDatosFueraDeRango",
       .ground = G::Contours,
       .opener = "pushbutton4",
       .inToolWindow = true,
       .before = [](MessageRoutesTest& t) { t.levels("900", "10", "950"); }},
      // Kriging. Draw waits for a variogram typed right, but the cursor explorer of the
      // dimension window, armed while the method was cubic, krigs as the pointer moves: a
      // typed sill and range that make no variogram are refused there, and the program's own
      // variogram is used instead.
      {.name = "Contour lines › popupmenu1 entry 2 under the explorer, typed a sill below 0 and "
               "a range of 0",
       .reaches = "message ERRORSillDebeSerPositiva",
       .ground = G::Contours,
       .opener = "popupmenu1",
       .inToolWindow = true,
       .entry = 2,
       .before =
           [](MessageRoutesTest& t) {
             const hg::Handle w = toolWindows().cniv_fig;
             t.user.in(w).pick("popupmenu1", 2).press("radiobutton8");
             t.user.type("edit4", "0").type("edit5", "-3").pick("popupmenu1", 1).in(hg::kRoot);
             t.user.run();
             t.explorer();
           },
       .then = [](MessageRoutesTest& t) { t.user.moveTo(kPlan, kX + 17.3, kY + 11.6).run(); },
       .askedBy = fig},
      {.name = "Contour lines › pushbutton4 by kriging, a variogram typed",
       .reaches = "nothing",
       .ground = G::Contours,
       .opener = "pushbutton4",
       .inToolWindow = true,
       .before = krigingReady},
      // The drops of the kriging surface, started where no drop can start.
      {
          .name = "Contour lines › pushbutton19 a start outside the data",
          .reaches = "message ERRORDebeSerPtoInterior",
          .ground = G::Contours,
          .opener = "pushbutton19",
          .inToolWindow = true,
          .whileWaiting = [](MessageRoutesTest& t) { t.pickThenReturn(-4.6, 13.8); },
      },
      {
          .name = "Contour lines › pushbutton26 a start outside the data",
          .reaches = "message ERRORDebeSerPtoInterior",
          .ground = G::Contours,
          .opener = "pushbutton26",
          .inToolWindow = true,
          .whileWaiting = [](MessageRoutesTest& t) { t.pickThenReturn(41.3, 30.9); },
      },
      {.name = "Contour lines › pushbutton19 a start inside the data",
       .reaches = "nothing",
       .ground = G::Contours,
       .opener = "pushbutton19",
       .inToolWindow = true,
       .whileWaiting = [](MessageRoutesTest& t) { t.pickThenReturn(17.3, 11.6); }},
      {.name = "Contour lines › pushbutton20 given a folder of the grid's name",
       .reaches = "message ERRORNoPuedeEscribirseEnElArchivo",
       .ground = G::Contours,
       .opener = "pushbutton20",
       .inToolWindow = true,
       .fileName = "grid.wk1/"},
      {.name = "Contour lines › pushbutton19 with one shot chosen",
       .reaches = "message ERRORGotasPocosPuntos",
       .ground = G::Contours,
       .opener = "pushbutton19",
       .inToolWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             t.chooseEveryShot(toolWindows().cniv_fig, "pushbutton10", t.roundOneShot());
           },
       // The method back to cubic, which the next grounds calculate with.
       .then =
           [](MessageRoutesTest& t) {
             t.user.in(toolWindows().cniv_fig).pick("popupmenu1", 1).in(hg::kRoot).run();
           }},
      // A drawn profile's letters and axes.
      {.name = "Profiles › pushbutton12 typed five letters for three vertices",
       .reaches = "message ERRORDeberianSerExactamenteXYZValores",
       .ground = G::Profile,
       .opener = "pushbutton12",
       .inToolWindow = true,
       .typed = "P Q R S T"},
      {.name = "Profiles › pushbutton12 typed a letter and a sign",
       .reaches = "message ERRORSolSeAdmitenLetrasNumerosOBlancos",
       .ground = G::Profile,
       .opener = "pushbutton12",
       .inToolWindow = true,
       .typed = "A-1 B?"},
      {.name = "Profiles › pushbutton7 typed values going back",
       .reaches = "message WARNValoresDeberianSerMonotonos",
       .ground = G::Profile,
       .opener = "pushbutton7",
       .inToolWindow = true,
       .typed = "0 20 10"},
      {.name = "Profiles › pushbutton10 typed the highest first",
       .reaches = "message ERRORSegundoMayorPrimero",
       .ground = G::Profile,
       .opener = "pushbutton10",
       .inToolWindow = true,
       .typed = "30 4"},
      {.name = "Profiles › pushbutton14",
       .reaches = "message ProfileAxisLabel",
       .ground = G::Profile,
       .opener = "pushbutton14",
       .inToolWindow = true},
      {.name = "Profiles › pushbutton16 typed a folder that is not there",
       .reaches = "message INFONoSeGeneroCalvian",
       .ground = G::Profile,
       .opener = "pushbutton16",
       .inToolWindow = true,
       .typed = "/nowhere/tables",
       .typedInto = "Edit2"},
      {.name = "Profiles › pushbutton17 on a second profile framed, not drawn",
       .reaches = "message ERRORPerfilNoDibujado",
       .ground = G::Profile,
       .opener = "pushbutton17",
       .inToolWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             t.press(toolWindows().perf_fig, "pushbutton2");
             t.plan(kX + 25.3, kY + 29.8);
             t.plan(kX + 45.1, kY + 38.9);
           }},
      {.name = "Profiles › pushbutton3 on that profile, traced outside the shots",
       .reaches = "message ERRORElPerfilNoPasaEntreLosDatos",
       .ground = G::Profile,
       .opener = "pushbutton3",
       .inToolWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             t.menu("dibujarPoligonoAbierto");
             t.plan(kX + 39.6, kY - 4.7);
             t.plan(kX + 42.2, kY - 3.1);
             t.plan(kX + 45.1, kY - 1.4, hg::MouseButton::Right);
             t.press(toolWindows().perf_fig, "pushbutton5");
             t.plan(kX + 40.9, kY - 3.9);
           }},
      {.name = "Profiles › pushbutton3 with the reference on a layer of two shots",
       .reaches = "message ERRORVOLsuperficieDeReferencia",
       .ground = G::Profile,
       .opener = "pushbutton3",
       .inToolWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             t.kerbs({{6.2, 36.1}, {12.8, 38.3}});
             const hg::Handle w = toolWindows().perf_fig;
             const hg::Handle on = hg::findall(w, hg::Query().tag("radiobutton4")).front();
             if (hg::get(on, "Value").number(0) != 1) t.press(w, "radiobutton4");
             t.user.in(w).pick("popupmenu2", 3).in(hg::kRoot).press("ok_btn").run();
             // The first trace picked again.
             t.press(w, "pushbutton5");
             t.plan(kX + 14.05, kY + 12.4);
           }},
      {.name = "Profiles › pushbutton3 once the chosen shots are deleted",
       .reaches = "message ERRORPERFILNOPUNTOSSELECCIONADOS",
       .ground = G::Profile,
       .opener = "pushbutton3",
       .inToolWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             t.menu("seleccionarTodo");
             t.menu("menuEliminar");
             // The picking tool back in the tool column, where the routes after it find it.
             t.menu("seleccionPorPicado");
           }},
      // The 3-D view's axes, numbers typed that do not make an axis.
      {.name = "Terrain model › pushbutton9 typed one value",
       .reaches = "message ERRORDeberianHaberDosValoresAlMenos",
       .ground = G::ThreeDView,
       .opener = "pushbutton9",
       .inToolWindow = true,
       .typed = "5037"},
      {.name = "Terrain model › pushbutton9 typed values going back",
       .reaches = "message WARNValoresDeberianSerMonotonos",
       .ground = G::ThreeDView,
       .opener = "pushbutton9",
       .inToolWindow = true,
       .typed = "5035 5045 5040"},
      {.name = "Terrain model › pushbutton6 typed three values",
       .reaches = "message ERRORDeberianSerExactamenteDosValores",
       .ground = G::ThreeDView,
       .opener = "pushbutton6",
       .inToolWindow = true,
       .typed = "5032 5040 5048"},
      {.name = "Terrain model › pushbutton6 typed the highest first",
       .reaches = "message ERRORSegundoMayorPrimero",
       .ground = G::ThreeDView,
       .opener = "pushbutton6",
       .inToolWindow = true,
       .typed = "5070 5031"},
      {.name = "3-D tool fileexport typed the name of a folder",
       .reaches = "message ERRORGuardandoFigura",
       .ground = G::ThreeDView,
       .opener = "fileexport",
       .inThreeDView = true,
       .before =
           [](MessageRoutesTest& t) {
             std::filesystem::create_directories(t.inHome("{home}/view.png"));
           },
       .typed = "{home}/view.png",
       .typedInto = "filenameeditbox"},
      // The reference surface: a level that is no number, a layer other than the data's.
      {.name = "Terrain model › popupmenu3 entry 2 typed a level that is no number",
       .reaches = "message ERRORMDTNivelNoNumerico",
       .ground = G::ThreeDView,
       .opener = "popupmenu3",
       .inToolWindow = true,
       .entry = 2,
       .typed = "ninety"},
      {.name = "Terrain model › popupmenu3 entry 3 with a layer besides the data's",
       .reaches = "reference_layer",
       .ground = G::ThreeDView,
       .opener = "popupmenu3",
       .inToolWindow = true,
       .entry = 3},
      // A dam on the terrain model: its axis, its four values, a press on the reservoir side.
      {.name = "tool dibujarRepresa on the terrain model, its crest above the ground",
       .reaches = "message VolumenMuroRepresa",
       .ground = G::ThreeDView,
       .opener = "dibujarRepresa",
       .then =
           [](MessageRoutesTest& t) {
             t.dam({"1.5", "234.6", "-40", "-35"});
           }},
      {.name = "tool dibujarRepresa on the terrain model, its crest below the ground",
       .reaches = "message DamFailure",
       .ground = G::ThreeDView,
       .opener = "dibujarRepresa",
       .then =
           [](MessageRoutesTest& t) {
             t.dam({"1.5", "200", "-90", "-90"});
           }},
      // The reference surface on the first layer, which holds three shots in a line.
      {.name = "Terrain model › pushbutton31 with the reference on three shots in a line",
       .reaches = "message ERRORMDTCapaReferencia",
       .ground = G::ThreeDView,
       .opener = "pushbutton31",
       .inToolWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             t.user.in(fig()).pick("PopUpDeCapas", 1).in(hg::kRoot).run();
             t.importPoints(
                 {{5036.0, 7212.0, 231.2}, {5044.0, 7216.0, 232.05}, {5056.0, 7222.0, 233.3}},
                 "line.csv");
             t.setView(5031.7, 5072.9, 7208.3, 7237.9);
             t.user.in(toolWindows().mdt_fig).pick("popupmenu3", 3).in(hg::kRoot);
             t.user.press("ok_btn").run();
           }},
      {.name = "Terrain model › pushbutton14 with the reference on three shots in a line",
       .reaches = "message MdtProblem",
       .ground = G::ThreeDView,
       .opener = "pushbutton14",
       .inToolWindow = true},
      // The reference switched off, another method, and the plan shown away from the data: the
      // model has nothing inside the view.
      {.name = "Terrain model › pushbutton14 by the linear method, the plan away from the data",
       .reaches = "message WARNMDTVistaSinDatos",
       .ground = G::ThreeDView,
       .opener = "pushbutton14",
       .inToolWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             const hg::Handle w = toolWindows().mdt_fig;
             t.user.in(w).press("radiobutton1").pick("popupmenu1", 3).in(hg::kRoot).run();
             t.setView(5212.4, 5253.6, 7391.8, 7421.4);
           },
       // The method and the view back for whatever comes next.
       .then =
           [](MessageRoutesTest& t) {
             t.user.in(toolWindows().mdt_fig).pick("popupmenu1", 1).in(hg::kRoot).run();
             t.setView(5031.7, 5072.9, 7208.3, 7237.9);
           }},
      // Kriging on more shots than a kriging system takes: the explorer as the pointer moves,
      // the terrain model drawn, and its reference added to a model drawn by the cubic method.
      {.name = "Contour lines › popupmenu1 entry 2 under the explorer, over 6000 shots",
       .reaches = "message ERRORDemasiadosPuntosKrigeado",
       .ground = G::ManyShots,
       .opener = "popupmenu1",
       .inToolWindow = true,
       .entry = 2,
       .then = [](MessageRoutesTest& t) { t.user.moveTo(kPlan, kX + 17.3, kY + 11.6).run(); },
       .askedBy = fig},
      {.name = "Terrain model › pushbutton14 by kriging, over 6000 shots",
       .reaches = "message MdtProblem",
       .ground = G::ManyShots,
       .opener = "pushbutton14",
       .inToolWindow = true,
       .inTerrainWindow = true},
      {.name = "Terrain model › pushbutton31 by kriging on a cubic model, over 6000 shots",
       .reaches = "message ERRORMDTDemasiadosPuntosKrigeado",
       .ground = G::ManyShots,
       .opener = "pushbutton31",
       .inToolWindow = true,
       .inTerrainWindow = true,
       .before =
           [](MessageRoutesTest& t) {
             const hg::Handle w = toolWindows().mdt_fig;
             t.user.in(w).pick("popupmenu1", 1).press("pushbutton14").in(hg::kRoot).run();
             const hg::Handle on = hg::findall(w, hg::Query().tag("radiobutton1")).front();
             if (hg::get(on, "Value").number(0) != 1) t.press(w, "radiobutton1");
             t.user.in(w).pick("popupmenu1", 2).in(hg::kRoot).run();
           },
       // The method back to cubic for whatever comes next.
       .then =
           [](MessageRoutesTest& t) {
             t.user.in(toolWindows().mdt_fig).pick("popupmenu1", 1).in(hg::kRoot).run();
           }},
  };
  return table;
}

TEST_F(MessageRoutesTest, EveryRouteToARefusalATypedAnswerOrGivenDataOpensItsMessage) {
  for (const bool useReturn : {false, true}) {
    const char* pass = useReturn ? "routes return" : "routes escape";
    const Found found = playRoutes(useReturn);
    std::cout << "[ " << pass << " ] " << found.routes << " routes played\n";
    checkPass(found, pass);
  }
}

// The pointer over the toolbars and the plan, and F1 as the user asks for help.
class PointerHelpTest : public test::UserProgramTest {
 protected:
  void pointerAt(double px, double py) {
    user.then("pointer moved", [=] { hg::mouseMotion(fig(), px, py); }).run();
  }
  void pointerOver(hg::Handle button) {
    const hg::PixelRect at = hg::pixelPosition(button);
    pointerAt(at.x + at.w / 2, at.y + at.h / 2);
  }
  void pointerOverThePlan() {
    const hg::PixelRect a = hg::pixelPosition(ax());
    pointerAt(a.x + a.w * 0.61, a.y + a.h * 0.37);
  }
  void pressButton(hg::Handle b) {
    user.then("press " + hg::tagOf(b),
              [b] {
                ASSERT_EQ(hg::whyUnreachable(b), "");
                hg::controlActivated(b);
              })
        .run();
  }
  // The title of the page F1 opens now in the main window.
  std::string helpTitle() {
    user.in(fig()).key("", "f1").in(hg::kRoot).run();
    const std::string frameset = home.read("main.htm");
    std::smatch m;
    if (!std::regex_search(frameset, m, std::regex("NAME=\"main\" SRC=\"([^\"]+)\"")))
      return "(no page)";
    std::ifstream in(settings::helpPage(m[1].str()));
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    if (!std::regex_search(page, m, std::regex("<title>([^<]*)</title>", std::regex::icase)))
      return "(no title in " + m[1].str() + ")";
    return m[1].str();
  }
  static bool tooltipShown() {
    const hg::Handles& pair = mainWindowState().letrerito;
    return pair.size() == 2 && hg::ishandle(pair[0]) && visible(pair[0]) && visible(pair[1]);
  }
};

TEST_F(PointerHelpTest, TheToolbarTooltipLeavesWithThePointerAndF1OverThePlanOpensNoToolsPage) {
  importPoints(survey());
  const hg::Handle zoomIn = hg::findall(fig(), hg::Query().tag("BTNzoomplus")).front();
  pointerOver(zoomIn);
  ASSERT_TRUE(tooltipShown());
  EXPECT_EQ(hg::get(mainWindowState().letrerito[0], "String").str(), texto("BTNzoomplus"));
  // Off the toolbar, onto the plan, then onto the status line: the tooltip goes at once.
  pointerOverThePlan();
  EXPECT_FALSE(tooltipShown()) << "the tooltip stays over the plan";
  EXPECT_EQ(helpTitle(), "Calvian help") << "F1 over the plan opened the last tool's page";
  pointerOver(zoomIn);
  EXPECT_TRUE(tooltipShown());
  pointerAt(hg::pixelPosition(fig()).w - 3, 4);
  EXPECT_FALSE(tooltipShown());
}

TEST_F(PointerHelpTest, AfterItsPressTheTooltipStillNamesTheButtonUnderThePointer) {
  const std::vector<test::SurveyPoint> pts = survey();
  importPoints(pts);
  menu("zoomextent");
  press(fig(), "BTNseleccionPorPicado");
  click(pts[12].x, pts[12].y);
  auto button = [](const std::string& tag) {
    const hg::Handles b = hg::findall(fig(), hg::Query().tag(tag));
    return b.empty() ? hg::kRoot : b.front();
  };
  auto shownText = [] { return hg::get(mainWindowState().letrerito[0], "String").str(); };
  // Cut, then Paste, each pressed with the pointer resting on it.
  for (const char* tag : {"BTNcortar", "BTNpegar"}) {
    SCOPED_TRACE(tag);
    const hg::Handle b = button(tag);
    ASSERT_NE(b, hg::kRoot);
    pointerOver(b);
    ASSERT_TRUE(tooltipShown());
    EXPECT_EQ(shownText(), texto(tag));
    pressButton(b);
    EXPECT_TRUE(tooltipShown());
    EXPECT_EQ(shownText(), texto(tag)) << "the tooltip names another button than the one under "
                                          "the pointer";
  }
  // The Undo button itself names the step it would undo.
  pointerOver(programState().BTNUndo);
  EXPECT_EQ(shownText(), texto(hg::tagOf(programState().BTNUndo)));
  EXPECT_NE(hg::tagOf(programState().BTNUndo), "INFOnadaParaDeshacer");
}

TEST_F(PointerHelpTest, F1OverEveryToolbarAndPaletteToolOpensThatToolsPage) {
  // The page each tool's help must open, by the tool's tag (its tooltip's language key).
  const std::map<std::string, std::string> title = {
      {"BTNnuevo", "Creating a new job"},
      {"BTNabrir", "Opening a job"},
      {"BTNsalvar", "Saving a job"},
      {"INFOnadaParaDeshacer", "Undo and redo"},
      {"INFOnadaParaRehacer", "Undo and redo"},
      {"BTNzoomextent", "Zoom to extent"},
      {"BTNzoomon", "Zooming to a window"},
      {"BTNzoomplus", "Zooming in"},
      {"BTNzoomminus", "Zooming out"},
      {"BTNpanning", "Panning"},
      {"BTNmenuAreas", "Measuring"},
      {"BTNmedirAngulos", "Measuring"},
      {"BTNmedirDinamicamente", "Measuring"},
      {"BTNdibujarNorte", "Simple objects"},
      {"BTNmenuDibujarFlechas", "Simple objects"},
      {"BTNmenuRellenar", "Complex objects"},
      {"BTNdibujarRadiales", "Simple objects"},
      {"BTNmenuDibujarAcotaciones", "Dimensions"},
      {"BTNcortar", "Cut and delete"},
      {"BTNcopiar", "Copy and paste"},
      {"BTNpegar", "Copy and paste"},
      {"BTNeliminar", "Cut and delete"},
      {"BTNverDatosPuntos", "Point information"},
      {"BTNdibujarSegmento", "Segments"},
      {"BTNmenuDibujarTextos", "Texts"},
      {"BTNdibujarRectangulo", "Complex objects"},
      {"BTNdibujarCuadrado", "Complex objects"},
      {"BTNdibujarCirculo", "Complex objects"},
      {"BTNdibujarElipse", "Complex objects"},
      {"BTNdibujarRectanguloc", "Rounded rectangles"},
      {"BTNdibujarCuadradoc", "Rounded rectangles"},
      {"BTNBotoneraManejoDePuntos", "Drawing points"},
      {"BTNseleccionPorPicado", "Selecting by picking"},
      {"BTNmoverSeleccion", "Moving"},
      {"BTNmenuCNivel", "Contour lines"},
      {"BTNmenuPerfiles", "Profiles"},
      {"BTNmenuVol", "Volumes"},
      {"BTNmenuMDT", "Terrain model and 3-D view"},
      {"BTNdibujarRepresa", "Terrain model and 3-D view"},
      {"BTNdibujarPoligonoAbierto", "Open polylines"},
      {"BTNdibujarPoligonoCerrado", "Closed polygons"},
      {"BTNdibujarPoligonoPicando", "Closed polygons"},
      {"BTNmenuDibujarAMano", "Open polylines"},
      {"BTNdibujarSpline", "Splines"},
      {"BTNsegmentoAPartirDe", "Continuing a segment"},
      {"BTNsegmentoAPartirDeFormandoAngulo", "Continuing at an angle"},
      {"BTNsegmentoAPartirDeFormandoAnguloAzimuth", "Continuing with an azimuth"},
      {"BTNajustarLargo", "Adjusting a length"},
      {"BTNacordamientoConCirculo", "Fillets"},
      {"BTNdividirPoligonales", "Joining and dividing"},
      {"BTNdibujarParalelas", "Parallels"},
      {"BTNextenderLineas", "Extending a line"},
      {"BTNintersectarLineas", "Intersecting lines"},
      {"BTNunirPoligonales", "Joining and dividing"},
      {"BTNmenuDibujarPuntos", "Drawing points"},
      {"BTNimportarPuntos", "Drawing points"},
      {"BTNseleccionPorRectangulo", "Selecting by rectangle"},
      {"BTNseleccionarPorRegion", "Editing objects"},
      {"BTNseleccionarTodo", "Select all or none"},
      {"BTNseleccionarTramo", "Selecting a segment"},
  };
  const MainWindowState& s = mainWindowState();
  std::size_t tools = 0;
  auto cover = [&](const hg::Handles& bar, const char* where) {
    for (hg::Handle b : bar) {
      const std::string tag = hg::tagOf(b);
      SCOPED_TRACE(std::string(where) + " " + tag);
      ++tools;
      const auto want = title.find(tag);
      ASSERT_NE(want, title.end()) << "a tool this test does not know";
      ASSERT_TRUE(visible(b));
      pointerOver(b);
      EXPECT_EQ(helpTitle(), want->second);
    }
  };
  cover(s.sax_botonera1, "toolbar");
  cover(s.sax_botonera2, "tool column");
  // Each palette opened by its corner button, its tools asked about, then closed again.
  for (const auto& [palette, where] : {std::pair{&s.sax_botonera4, "line palette"},
                                       {&s.sax_botonera5, "point palette"},
                                       {&s.sax_botonera6, "selection palette"}}) {
    hg::Handle corner = hg::kRoot;
    for (hg::Handle c : s.sax_botonera3) {
      const std::string callback = hg::get(c, "Callback").str();
      const std::string opens = palette == &s.sax_botonera4   ? "DibujarLineas"
                                : palette == &s.sax_botonera5 ? "DibujarPuntos"
                                                              : "Seleccionar";
      if (callback.find("BotoneraFlotante" + opens) != std::string::npos) corner = c;
    }
    ASSERT_NE(corner, hg::kRoot) << where;
    pressButton(corner);
    cover(*palette, where);
    pressButton(corner);
  }
  std::cout << "[ help ] " << tools << " toolbar and palette tools asked about\n";
}

TEST_F(PointerHelpTest, TheAboutBoxShowsTheLogoAsDrawnBesideItsLines) {
  const ImagenesFile images = cargo_imagenes();
  const Value* logo = images.IMAGENES.findField("LogoMorvela");
  ASSERT_NE(logo, nullptr);
  const double rows = static_cast<double>(logo->dims()[0]),
               cols = static_cast<double>(logo->dims()[1]);
  hg::Handle box = hg::kRoot, image = hg::kRoot, text = hg::kRoot;
  user.menu("menuAyudaAcercaDe")
      .then("look at the box",
            [&] {
              for (hg::Handle h : hg::allChildren(hg::kRoot))
                if (hg::get(h, "Name").str() == texto("LEYENDATITULOACERDADE")) box = h;
              ASSERT_NE(box, hg::kRoot);
              for (hg::Handle h : hg::findall(box)) {
                if (hg::typeOf(h) == hg::Type::Image) image = h;
                if (hg::typeOf(h) == hg::Type::Text && hg::tagOf(h) == "MessageBox") text = h;
              }
              ASSERT_NE(image, hg::kRoot);
              const hg::Handle axes = hg::get(image, "Parent").scalarValue();
              const hg::PixelRect a = hg::pixelPosition(axes);
              // The picture fills its axes' limits; shown pixels per picture pixel, across and
              // down.
              const Value xl = hg::get(axes, "XLim"), yl = hg::get(axes, "YLim");
              const double across = a.w / (xl.number(1) - xl.number(0));
              const double down = a.h / (yl.number(1) - yl.number(0));
              EXPECT_NEAR(across / down, 1.0, 0.02)
                  << "the logo is drawn " << a.w << " x " << a.h << " pixels for a picture of "
                  << cols << " x " << rows;
              EXPECT_NEAR(a.w / a.h, cols / rows, 0.03);
              EXPECT_NEAR(a.w, cols, 1.5) << "the logo is not shown at its own size";
              // The lines begin just right of the logo.
              ASSERT_NE(text, hg::kRoot);
              const double textLeft = hg::textAnchorPixels(text)[0];
              EXPECT_GE(textLeft, a.x + a.w);
              EXPECT_LE(textLeft, a.x + a.w + 20) << "the text stands far from the logo";
            })
      .press("OKButton")
      .run();
}

// The table is what holds the coverage: every dialog object the program defines that waits as a
// dialog is the builder of one of its rows, or a row "unreached | <name> || <why>" says why no
// route opens it; an unreached row whose dialog another row holds, or that names no dialog of the
// program, is stale.
// Its own suite, after every pass that writes the table.
class DialogTableCoverageTest : public DialogRulesTest {
 protected:
  // The builder a row names: its value up to the message it says or its place.
  static std::string builderOf(const std::string& value) {
    std::string builder = value.substr(0, value.find(';'));
    if (const auto says = builder.find(" \""); says != std::string::npos) builder.resize(says);
    return builder;
  }
};

TEST_F(DialogTableCoverageTest, EveryDialogTheProgramDefinesIsHeldByARowOfTheTable) {
  std::set<std::string> held, unreached;
  std::ifstream in(dialogTable());
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto bar = line.rfind(" || ");
    if (bar == std::string::npos) continue;
    const std::string key = line.substr(0, bar), value = line.substr(bar + 4);
    if (key.rfind("unreached | ", 0) == 0)
      unreached.insert(key.substr(12));
    else
      held.insert(builderOf(value));
  }
  std::set<std::string> defined;
  for (const dialogs::GuiDialog* g : dialogs::GuiDialog::everyDialog())
    if (g->opensAsDialog()) defined.insert(g->name());
  // Every message box, question and input the program shows is a row of the table of messages;
  // every list and export dialog built by hand a row of the table of dialogs.
  for (const dialogs::MessageDef& m : dialogs::everyMessage())
    defined.insert("message " + std::string(m.id));
  for (const dialogs::NamedDialogDef& d : dialogs::everyNamedDialog())
    defined.insert(std::string(d.id));
  ASSERT_FALSE(defined.empty()) << "the program defines no dialog object";
  for (const std::string& name : defined)
    EXPECT_TRUE(held.count(name) || unreached.count(name))
        << name << " is a dialog of the program that no row of the table holds";
  for (const std::string& name : unreached) {
    EXPECT_TRUE(defined.count(name)) << "the unreached row " << name << " names no dialog";
    EXPECT_FALSE(held.count(name)) << name << " is reached now: its unreached row is stale";
  }
  std::cout << "[ coverage ] " << defined.size() << " dialog objects, " << unreached.size()
            << " unreached\n";
}

// The table of messages names each message once, and only keys that every language's text file
// holds, so no message shows a key instead of its text.
TEST(MessageTableTest, EveryRowIsNamedOnceAndNamesKeysOfEveryLanguage) {
  const std::filesystem::path lang =
      std::filesystem::path(CALVIAN_FIXTURES).parent_path().parent_path() / "data" / "lang";
  std::map<std::string, std::set<std::string>> keys;
  for (const auto& file : std::filesystem::directory_iterator(lang)) {
    std::ifstream in(file.path());
    std::string line;
    while (std::getline(in, line)) {
      const auto eq = line.find('=');
      if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
      std::string key = line.substr(0, eq);
      while (!key.empty() && key.back() == ' ') key.pop_back();
      keys[file.path().stem().string()].insert(key);
    }
  }
  ASSERT_GE(keys.size(), 2u) << "no language files in " << lang;
  std::set<std::string_view> ids;
  for (const dialogs::MessageDef& m : dialogs::everyMessage()) {
    EXPECT_TRUE(ids.insert(m.id).second) << m.id << " is named twice";
    for (const auto& [language, known] : keys)
      for (const std::string_view key : {m.titleKey, m.textKey})
        if (!key.empty() && !key.starts_with('=')) {
          EXPECT_TRUE(known.count(std::string(key)))
              << m.id << ": " << language << " has no " << key;
        }
  }
}

}  // namespace
}  // namespace calvian
