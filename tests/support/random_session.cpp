#include "random_session.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/calculation_launchers.h"
#include "app/drawing_actions.h"
#include "app/job_file.h"
#include "app/job_hooks.h"
#include "app/shell_actions.h"
#include "app/tool_windows.h"
#include "calc/polygon_overlay.h"
#include "contours/label_random.h"
#include "default_settings.h"
#include "editor/editor_modes.h"
#include "editor/mode_picks.h"
#include "installed_program.h"
#include "platform/graphics/axes_picture.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/event_loop.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/world.h"
#include "platform/render/axes_picture_maker.h"
#include "platform/render/figure_renderer.h"
#include "platform/value/mat_file.h"
#include "properties/property_dialog.h"
#include "random_user.h"
#include "remote/exchange_folders.h"
#include "scoped_env.h"
#include "scratch_folder.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/program_state.h"
#include "state/shape_as_cancelled.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"

namespace calvian::test {

namespace fs = std::filesystem;
using hg::Handle;
using hg::Type;

const char* planName(StartPlan plan) {
  switch (plan) {
    case StartPlan::Empty:
      return "empty";
    case StartPlan::Volcano:
      return "volcano";
    case StartPlan::EveryKind:
      return "every-kind";
    case StartPlan::VolcanoChosen:
      return "volcano-chosen";
  }
  return "empty";
}

std::optional<StartPlan> planNamed(const std::string& name) {
  for (StartPlan p :
       {StartPlan::Empty, StartPlan::Volcano, StartPlan::EveryKind, StartPlan::VolcanoChosen})
    if (name == planName(p)) return p;
  return std::nullopt;
}

void ensureGuiApplication() {
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "random_user";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

namespace {

constexpr double X0 = 438215.37, Y0 = 4281937.62;

// The property dialogs that show something of their own in the plan while they are open, as the
// random user names them, and their Cancel. A shape's dialog shows the shape's frame in place of
// its line: the job holds the shape as Cancel leaves it. A line's dialog edits the line itself
// (its vertices, the points it makes) and marks the vertex it edits: the job holds the line as
// edited so far, without the mark, and Cancel afterwards changes the plan, not the file.
struct DialogInPlan {
  const char* name;
  const char* cancel;
  bool savedAsCancelled;
};
constexpr DialogInPlan kDialogsShowingInPlan[] = {
    {"box:Shape_properties", "press box:Shape_properties pushbutton2 ~0", true},
    {"box:Line_properties", "press box:Line_properties pushbutton13 ~0", false}};

// A volcano as a survey crew brings it: shots along rings of the cone, irregular in angle and
// radius, the crater's rim and its floor, a few shots measured twice.
std::string volcanoSurvey() {
  std::mt19937 rng(1783);
  std::uniform_real_distribution<double> u(0, 1);
  std::string text;
  char line[160];
  int id = 501;
  const auto shot = [&](double x, double y, double z) {
    std::snprintf(line, sizeof line, "%d,%.3f,%.3f,%.3f\n", id++, x, y, z);
    text += line;
  };
  for (int ring = 0; ring < 7; ++ring) {
    const double r = 18 + 26 * ring + 9 * u(rng);
    const int count = 8 + 3 * ring;
    for (int k = 0; k < count; ++k) {
      const double a = 2 * M_PI * (k + 0.6 * u(rng)) / count;
      const double rr = r * (1 + 0.12 * std::sin(3 * a)) + 4 * u(rng);
      const double z = rr < 22 ? 1180 + 0.9 * rr : 1205 - 0.52 * (rr - 22) + 3 * std::sin(5 * a);
      shot(X0 + 150 + rr * std::cos(a), Y0 + 140 + rr * 0.86 * std::sin(a), z);
    }
  }
  for (int k = 0; k < 6; ++k) {  // the crater floor
    const double a = u(rng) * 2 * M_PI, r = 9 * u(rng);
    shot(X0 + 150 + r * std::cos(a), Y0 + 140 + r * std::sin(a), 1172 + 2 * u(rng));
  }
  shot(X0 + 150 + 18.2, Y0 + 140.4, 1196.2);  // measured twice
  shot(X0 + 150 + 18.2, Y0 + 140.4, 1196.9);
  return text;
}

// A job holding an object of every kind the drawing tools make: survey points, an open
// polyline, a closed polygon, a filled patch, a text, a rectangle, a hidden line.
void drawEveryKind(Handle ax) {
  using val::Value;
  const double x = X0 + 40, y = Y0 + 30;
  const double pts[][3] = {{x + 3.17, y + 2.4, 611.2},    {x + 41.3, y + 5.9, 613.8},
                           {x + 27.45, y + 33.1, 612.05}, {x + 8.9, y + 28.6, 610.4},
                           {x + 19.72, y + 14.33, 614.9}, {x + 19.72, y + 14.33, 614.9}};
  for (const auto& p : pts)
    hg::create(Type::Line, ax,
               {{"XData", Value(p[0])},
                {"YData", Value(p[1])},
                {"ZData", Value(p[2])},
                {"Marker", "+"},
                {"LineStyle", "none"},
                {"Tag", "P:"},
                {"UserData", Value(1.0)}});
  hg::create(Type::Line, ax,
             {{"XData", Value::row({x + 1.2, x + 14.8, x + 22.1, x + 36.7})},
              {"YData", Value::row({y + 40.3, y + 44.9, y + 39.2, y + 47.5})},
              {"UserData", Value(1.0)}});
  hg::create(Type::Line, ax,
             {{"XData", Value::row({x + 5.1, x + 16.3, x + 13.9, x + 4.2, x + 5.1})},
              {"YData", Value::row({y + 8.7, y + 10.2, y + 21.8, y + 18.5, y + 8.7})},
              {"UserData", Value(1.0)}});
  hg::create(Type::Patch, ax,
             {{"XData", Value::column({x + 30.2, x + 38.9, x + 35.1})},
              {"YData", Value::column({y + 18.4, y + 20.1, y + 27.7})},
              {"FaceColor", Value::row({0.6, 0.8, 0.6})},
              {"UserData", Value(1.0)}});
  hg::create(Type::Text, ax,
             {{"Position", Value::row({x + 24.6, y + 22.8, 0})},
              {"String", "Fence corner"},
              {"UserData", Value(1.0)}});
  hg::create(Type::Rectangle, ax,
             {{"Position", Value::row({x + 44.1, y + 30.2, 9.7, 6.1})}, {"UserData", Value(1.0)}});
  hg::create(Type::Line, ax,
             {{"XData", Value::row({x + 2.2, x + 9.8})},
              {"YData", Value::row({y + 50.1, y + 52.6})},
              {"Visible", "off"},
              {"UserData", Value(1.0)}});
}

// The program's own trace lines, which are not faults: the dispatcher's and the press
// handlers' traces, the keys the help hears, the averaging of points measured twice.
bool traceLine(const std::string& l) {
  for (const char* p :
       {"En k72", "llegue a up", "nothing to undo!", "ajustar ", "hay que intercambiar",
        "En el switch de k72down", "detecte un teclazo:", "Duplicate x-y data points detected"})
    if (l.rfind(p, 0) == 0) return true;
  // The heights of a place measured twice, as the import lists them.
  return !l.empty() && l.find_first_not_of("0123456789.-+e ") == std::string::npos;
}

// The main window as its window system shows it: the renderer's repaint requests gathered and
// painted, nothing else.
struct Window {
  render::FigureRenderer renderer;
  QImage screen;
  QRegion pending;
  bool whole = true;
  bool skipRepaint = false;
  int requests = 0;
  explicit Window(Handle fig) : renderer(fig) {
    renderer.setRepaintRequest([this](const QRect& r) {
      if (skipRepaint && ++requests % 3 == 0) return;
      pending += r;
    });
  }
  void paint(QSize size) {
    if (screen.size() != size) {
      screen = QImage(size, QImage::Format_ARGB32_Premultiplied);
      whole = true;
    }
    QPainter p(&screen);
    if (whole) {
      renderer.paint(p, size);
    } else {
      if (pending.rectCount() > 8) pending = QRegion(pending.boundingRect());
      for (const QRect& r : pending) renderer.paint(p, size, r);
    }
    pending = QRegion();
    whole = false;
  }
};

QImage afresh(Handle fig) {
  render::FigureRenderer fresh(fig);
  return fresh.render();
}

// The window drawn afresh as a job saved now gives it back: what the job does not keep (a
// property dialog's marker on the plan) is left out of the picture.
QImage afreshAsSaved(Handle fig) {
  hg::Handles shown;
  if (hg::ishandle(programState().ax))
    for (Handle h : hg::allChildren(programState().ax))
      if (hg::isVisible(h) && hg::get(h, "Serializable").isText("off")) shown.push_back(h);
  for (Handle h : shown) hg::set(h, "Visible", val::Value("off"));
  QImage out = afresh(fig);
  for (Handle h : shown) hg::set(h, "Visible", val::Value("on"));
  return out;
}

// The pixels that differ, and the box around them.
struct PixelDiff {
  long count = 0;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  std::string text() const {
    if (count == 0) return "same";
    char out[120];
    std::snprintf(out, sizeof out, "%ld pixels differ in x %d..%d, y %d..%d", count, x0, x1, y0,
                  y1);
    return out;
  }
};
// A picture as 32-bit pixels 0xAARRGGBB to compare: an opaque figure's own picture is RGB32,
// whose pixels read as premultiplied ones do (alpha 0xff), so only other formats are converted.
QImage comparable(const QImage& i) {
  if (i.format() == QImage::Format_RGB32 || i.format() == QImage::Format_ARGB32_Premultiplied)
    return i;
  return i.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

PixelDiff differ(const QImage& pictureA, const QImage& pictureB) {
  const QImage a = comparable(pictureA), b = comparable(pictureB);
  PixelDiff d;
  if (a.size() != b.size()) {
    d.count = -1;
    return d;
  }
  const int w = a.width(), h = a.height();
  for (int y = 0; y < h; ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    if (std::memcmp(pa, pb, sizeof(QRgb) * static_cast<std::size_t>(w)) == 0) continue;
    for (int x = 0; x < w; ++x)
      if (pa[x] != pb[x]) {
        ++d.count;
        d.x0 = std::min(d.x0, x), d.x1 = std::max(d.x1, x);
        d.y0 = std::min(d.y0, y), d.y1 = std::max(d.y1, y);
      }
  }
  return d;
}

// A picture's pixels as a short text, the same for the same pixels.
std::string digest(const QImage& picture) {
  if (picture.isNull()) return "none";
  const QImage p = comparable(picture);
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < p.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(p.constScanLine(y));
    for (int x = 0; x < p.width(); ++x) h = (h ^ row[x]) * 1099511628211ull;
  }
  char out[40];
  std::snprintf(out, sizeof out, "%dx%d:%016llx", p.width(), p.height(),
                static_cast<unsigned long long>(h));
  return out;
}

std::string rounded(double v) {
  char t[40];
  std::snprintf(t, sizeof t, "%.3f", v);
  return t;
}

// A label's tag names its point by handle, which differs once the job is opened again.
bool namesHandle(const std::string& tag) {
  const std::size_t dot = tag.find('.');
  if (dot == 0 || dot == std::string::npos || tag.size() != dot + 5) return false;
  for (std::size_t i = 0; i < tag.size(); ++i)
    if (i != dot && !std::isdigit(static_cast<unsigned char>(tag[i]))) return false;
  return true;
}

// One object of the plan as the user meets it: its kind, where it is drawn, what it says.
std::string summary(Handle h) {
  std::string s = std::string(hg::typeName(hg::typeOf(h))) + " ";
  const std::string tag = hg::tagOf(h);
  s += (namesHandle(tag) ? std::string("#") : tag) + " ";
  if (hg::typeOf(h) == Type::Text) {
    const val::Value p = hg::get(h, "Position");
    s +=
        "'" + hg::get(h, "String").str() + "' " + rounded(p.number(0)) + " " + rounded(p.number(1));
  } else if (hg::typeOf(h) == Type::Rectangle) {
    const val::Value p = hg::get(h, "Position");
    for (std::size_t i = 0; i < p.numel(); ++i) s += rounded(p.number(i)) + " ";
  } else {
    const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
    s += std::to_string(x.size()) + ":";
    for (std::size_t i = 0; i < x.size() && i < y.size() && i < 8; ++i)
      s += " " + rounded(x[i]) + "," + rounded(y[i]);
  }
  return s;
}

bool drawnKind(Handle h) {
  const Type t = hg::typeOf(h);
  // What a job would not keep (a property dialog's marker on the plan) is none of the drawing.
  return (t == Type::Line || t == Type::Patch || t == Type::Text || t == Type::Rectangle ||
          t == Type::Image || t == Type::Surface) &&
         hg::tagOf(h) != "letrerito" && hg::tagOf(h) != "ejesPorDefault" &&
         hg::tagOf(h) != kDialogMarkTag && !hg::get(h, "Serializable").isText("off");
}

// A line or patch of one vertex and no marker draws nothing (the start of the next edge of a
// line under way, say).
bool drawsNothing(Handle h) {
  const Type t = hg::typeOf(h);
  return (t == Type::Line || t == Type::Patch) && hg::xdataOf(h).size() < 2 &&
         hg::get(h, "Marker").str() == "none";
}

// The objects whose summary an undo or redo entry sets back: an entry that only selects or
// deselects them (Select all) leaves their data, comment and place as the user made them.
std::set<Handle> namedByUndo() {
  std::set<Handle> named;
  const auto restoresData = [](const val::Value& e) {
    for (const std::string& f : e.fieldNames())
      if (f != "handles" && f != "tip" && f != "step" && f != "undoTask" && f != "selected")
        return true;
    return false;
  };
  for (const auto* list : {&programState().undoList, &programState().redoList})
    for (const val::Value& e : *list)
      if (e.isStruct() && e.hasField("handles") && restoresData(e))
        for (std::size_t j = 0; j < e.numel(); ++j)
          for (Handle x : hg::handlesOf(e.field("handles", j))) named.insert(x);
  return named;
}

// The line a shape's frame shown in its place names (its dialog open): a rectangle whose
// UserData names a hidden line that is not taken away; kRoot for any other object.
Handle lineInPlaceOf(Handle h) {
  if (hg::typeOf(h) != Type::Rectangle) return hg::kRoot;
  const val::Value u = hg::get(h, "UserData");
  if (!u.isNumeric() || u.numel() != 1) return hg::kRoot;
  const Handle line = u.number(0);
  if (line == h || !hg::ishandle(line) || hg::typeOf(line) != Type::Line || hg::isVisible(line))
    return hg::kRoot;
  const val::Value lu = hg::get(line, "UserData");
  return lu.isNumeric() && lu.numel() == 1 && lu.number(0) == -2 ? hg::kRoot : line;
}

// Which of the shown objects a walk of the plan gives, and as what.
struct ShownWalk {
  std::set<Handle> leaveOut;
  bool withoutWorkUnderWay = false;
  // What an undo or redo entry names is left out, and so is a shape's frame whose line is.
  bool withoutNamedByUndo = false;
  // A shape's frame shown in place of its line is given as its line: what the job holds of it.
  bool framesAsTheirLines = false;
};

// The visible drawn objects of the plan that draw something, each as its summary, by handle.
std::map<Handle, std::string> shownByHandle(const ShownWalk& w = {}) {
  std::map<Handle, std::string> out;
  const Handle ax = programState().ax;
  if (!hg::ishandle(ax)) return out;
  std::set<Handle> leaveOut = w.leaveOut;
  if (w.withoutWorkUnderWay)
    for (Handle h : editor::shownUnderWay()) leaveOut.insert(h);
  const std::set<Handle> named = w.withoutNamedByUndo ? namedByUndo() : std::set<Handle>();
  for (Handle h : hg::allChildren(ax)) {
    if (!drawnKind(h) || !hg::isVisible(h) || leaveOut.count(h) || drawsNothing(h)) continue;
    if (w.withoutNamedByUndo) {
      if (named.count(h)) continue;
      if (hg::typeOf(h) == Type::Rectangle) {
        const hg::Handles line = hg::handlesOf(hg::get(h, "UserData"));
        if (std::any_of(line.begin(), line.end(), [&](Handle l) { return named.count(l) > 0; }))
          continue;
      }
    }
    const Handle line = w.framesAsTheirLines ? lineInPlaceOf(h) : hg::kRoot;
    out.emplace(h, summary(line != hg::kRoot ? line : h));
  }
  return out;
}

std::multiset<std::string> summaries(const std::map<Handle, std::string>& objects) {
  std::multiset<std::string> out;
  for (const auto& [h, what] : objects) out.insert(what);
  return out;
}

// The visible drawn objects of the plan, each as its summary, sorted.
std::multiset<std::string> shownObjects(const std::set<Handle>& leaveOut = {}) {
  return summaries(shownByHandle({leaveOut}));
}

std::string missing(const std::multiset<std::string>& want, const std::multiset<std::string>& got,
                    std::size_t* count = nullptr) {
  std::vector<std::string> gone;
  std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(gone));
  if (count) *count = gone.size();
  std::string out;
  for (std::size_t i = 0; i < gone.size() && i < 3; ++i) out += (i ? "; " : "") + gone[i];
  if (gone.size() > 3) out += "; …";
  return out;
}

// A text with its numbers left out: what tells one fault from another is not where it was met.
std::string masked(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && out.size() < 120;) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) ||
                                 (text[i] == '.' && i + 1 < text.size() &&
                                  std::isdigit(static_cast<unsigned char>(text[i + 1])))))
        ++i;
      out += '#';
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The kind of an object of the plan (its summary's type and tag) or of a DXF entity (its name).
std::string kindOf(const std::string& item) {
  const std::size_t bar = item.find('|');
  if (bar != std::string::npos) return item.substr(0, bar);
  const std::size_t space = item.find(' ');
  const std::string type = item.substr(0, space);
  if (space == std::string::npos) return type;
  const std::string rest = item.substr(space + 1);
  const std::string tag = rest.substr(0, rest.find(' '));
  return masked(tag.empty() ? type : type + " " + tag);
}

// The kind of the first item of `want` that `got` lacks; empty when none.
std::string firstKind(const std::multiset<std::string>& want,
                      const std::multiset<std::string>& got) {
  for (auto it = want.begin(); it != want.end(); ++it)
    if (got.count(*it) < want.count(*it)) return kindOf(*it);
  return {};
}

// What the undo or the save oracle saw differ, as a kind: the first kind lacking, or besides.
std::string differenceKind(const std::string& where, const std::multiset<std::string>& want,
                           const std::multiset<std::string>& got) {
  const std::string lacks = firstKind(want, got);
  return where + (lacks.empty() ? ": has besides " + firstKind(got, want) : ": lacks " + lacks);
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The entities of a DXF drawing, each as its group lines without the handle, sorted.
std::multiset<std::string> dxfEntities(const std::string& text) {
  std::multiset<std::string> out;
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  bool inEntities = false;
  std::string entity;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    std::string code = lines[i];
    code.erase(0, code.find_first_not_of(' '));
    const std::string& value = lines[i + 1];
    if (code == "2" && value == "ENTITIES") inEntities = true;
    if (!inEntities) continue;
    if (code == "0") {
      if (!entity.empty()) out.insert(entity);
      entity = value == "ENDSEC" ? std::string() : value;
      if (value == "ENDSEC") break;
    } else if (code != "5" && code != "330" && !entity.empty()) {
      entity += "|" + code + "=" + value;
    }
  }
  return out;
}

// The program's share folder as a copy whose data files are stored uncompressed: the program
// reads its pictures and texts anew at every start, new job and opened job, and inflating them
// was most of a sequence's time. A file is taken only when it reads back as the very same
// variables as the original; any other file, and every folder, stays the original one.
fs::path uncompressedShare(const fs::path& share) {
  static std::map<fs::path, std::unique_ptr<ScratchFolder>> copies;
  std::unique_ptr<ScratchFolder>& copy = copies[share];
  if (copy) return copy->path();
  copy = std::make_unique<ScratchFolder>();
  for (const fs::directory_entry& e : fs::directory_iterator(share)) {
    const fs::path to = copy->path() / e.path().filename();
    if (e.is_regular_file() && e.path().extension() == ".mat") {
      try {
        const val::MatVariables vars = val::loadMat(e.path());
        val::saveMat(to, vars, val::MatCompression::None);
        if (val::loadMat(to) == vars) continue;
      } catch (const std::exception&) {
      }
      fs::remove(to);
    }
    fs::create_symlink(e.path(), to);
  }
  return copy->path();
}

// The mode of the drawing editor a program action arms: its row of the arming tables, or the
// mode of its own name; empty for an action that arms none.
std::string modeArmedBy(const std::string& action) {
  for (const auto rows : {drawingArmingRows(), textArmingRows()})
    for (const ArmingRow& row : rows)
      if (action == row.action) return row.mode ? row.mode : "";
  return editor::findMode(action) ? action : std::string();
}

class Session {
 public:
  Session(const ProgramPlace& where, const SequenceOptions& o)
      : share_("CALVIAN_SHARE", uncompressedShare(where.share).string()),
        homeEnv_("CALVIAN_HOME", home_.path().string()),
        options_(o) {
    programState() = ProgramState{};
    // The contour labels' places are drawn at random: from the sequence's seed, so that a
    // sequence replays alike.
    contours::seedLabelRandom(o.seed);
    hg::setScreen(1024, 768, 96);
    // As the program's window system does: the pictures of an axes some dialogs show.
    hg::installAxesPictureMaker(&pictures_);
    previousSink_ = hg::setConsoleSink([this](std::string_view l) { console_.emplace_back(l); });
    program_.emplace(where.bin, exchange_.path());
    dialogs_.folder = home_.path();
    user_.eventsRun = [this] {
      if (window_ && !window_->screen.isNull()) window_->paint(window_->screen.size());
    };
    dialogs_.pointsFile = home_.write("volcano.csv", volcanoSurvey()).string();
  }
  ~Session() {
    window_.reset();
    program_.reset();
    hg::setConsoleSink(std::move(previousSink_));
    hg::installAxesPictureMaker(nullptr);
    programState() = ProgramState{};
  }

  SequenceResult run(const std::vector<std::string>& given) {
    start();
    std::mt19937 rng(options_.seed);
    const std::size_t count = given.empty() ? options_.actions : given.size();
    for (std::size_t k = 0; k < count; ++k) {
      if (!running()) {
        result_.ended = true;
        break;
      }
      const std::string action = given.empty() ? user_.draw(rng) : given[k];
      if (action.empty()) break;
      result_.actions.push_back(action);
      step(action, k + 1);
    }
    if (options_.closingChecks && running()) closingChecks();
    return result_;
  }

 private:
  ScopedEnv share_;
  hg::ScopedWorld world_;
  ScratchFolder home_, exchange_;
  ScopedEnv homeEnv_;
  SequenceOptions options_;
  render::RenderedAxesPictures pictures_;
  hg::ConsoleSink previousSink_;
  std::vector<std::string> console_;
  std::optional<InstalledProgram> program_;
  RandomDialogs dialogs_;
  RandomUser user_{dialogs_};
  std::unique_ptr<Window> window_;
  SequenceResult result_;
  // The objects when the undo list was last empty (the plan as it was started or opened).
  std::optional<std::multiset<std::string>> undoBase_;
  // The plan as it was last saved or opened: where the undo list stood (its length and last
  // entry, so that an undo below it followed by other work is told from a redo back to it), the
  // objects, the picture and what the picture depends on besides the objects.
  struct SavedJob {
    std::size_t depth = 0;
    val::Value entry;
    std::multiset<std::string> objects;
    QImage picture;
    std::string view, selection, by;
  };
  std::optional<SavedJob> saved_;
  QImage lastFresh_;  // the plan drawn afresh after the last action
  // The modes a control of a tool window or a box left armed (the region of a calculation window,
  // say): what they draw is that window's, not a tool's of the undo entry table. A mode stays the
  // window's while a view tool borrows the plan and gives it back, until a row of the main window
  // arms it anew.
  std::set<std::string> toolWindowModes_;
  std::string lastRegion_;

  static bool running() {
    return hg::ishandle(programState().fig) && programState().fig != hg::kRoot;
  }

  // The first fault of each signature is kept.
  void fault(const std::string& oracle, const std::string& detail, std::size_t action,
             const std::string& kind) {
    if (options_.skip.count(oracle)) return;
    for (const Fault& f : result_.faults)
      if (f.oracle == oracle && f.kind == kind) return;
    result_.faults.push_back({oracle, detail, action, kind});
  }

  void start() {
    writeDefaultsFile(home_.path(), "EN");
    k72("start");
    if (!running()) {
      fault("crash", "the program did not start", 0, "start");
      return;
    }
    user_.in(hg::kRoot);
    switch (options_.plan) {
      case StartPlan::Empty:
        break;
      case StartPlan::Volcano:
      case StartPlan::VolcanoChosen:
        dialogs_.chooseFile(dialogs_.pointsFile);
        menu("importarDatos");
        menu("zoomextent");
        if (options_.plan == StartPlan::VolcanoChosen) chooseData();
        break;
      case StartPlan::EveryKind: {
        const Handle ax = programState().ax;
        const hg::Handles before = hg::allChildren(ax);
        drawEveryKind(ax);
        const fs::path job = home_.path() / "every_kind.tmt";
        writeJobFile(job);
        for (Handle h : hg::allChildren(ax))
          if (std::find(before.begin(), before.end(), h) == before.end()) hg::deleteObject(h);
        programState().DebeGuardar = false;
        dialogs_.chooseFile(job.string());
        menu("abrir");
        menu("zoomextent");
        dialogs_.jobToOpen = job.string();
        break;
      }
    }
    console_.clear();
    newWindow();
    if (running() && programState().undoList.size() <= 1) undoBase_ = keptShown();
    if (options_.plan == StartPlan::EveryKind && running() && !programState().DebeGuardar)
      keepSaved("the job opened at the start");
  }

  // Calculate › Contour lines, its define button and a polygon around the cone's inner rings:
  // the points inside become the job's data; the summary is closed, the window left open, and
  // Calculate › Volumes shown beside it.
  void chooseData() {
    const double cx = X0 + 150, cy = Y0 + 140;
    const double corners[][2] = {{cx - 131.7, cy - 97.2},
                                 {cx + 118.4, cy - 121.9},
                                 {cx + 139.1, cy + 88.3},
                                 {cx - 4.6, cy + 127.5}};
    try {
      user_.in(programState().fig).menu("menucnivel").in(hg::kRoot).run();
      user_.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
      for (const auto& c : corners) user_.click("QUELVARAXES", c[0], c[1]);
      user_.click("QUELVARAXES", corners[0][0] + 3.1, corners[0][1] + 2.2, hg::MouseButton::Right);
      user_.press("OKButton").run();
      // Calculate › Volumes beside it: two tool windows open on the one choice of data.
      user_.in(programState().fig).menu("menuVolumenes").in(hg::kRoot).run();
    } catch (const std::exception& e) {
      fault("crash", std::string("choosing the data at the start: ") + e.what(), 0,
            "choosing the data: " + masked(e.what()));
    }
  }

  // A menu row of the main window by its tag, chosen by the user.
  void menu(const std::string& tag) {
    try {
      user_.in(programState().fig).menu(tag).in(hg::kRoot).run();
    } catch (const std::exception&) {
    }
  }

  void newWindow() {
    window_.reset();
    if (!running()) return;
    window_ = std::make_unique<Window>(programState().fig);
    window_->skipRepaint = options_.breakage.skipRepaint;
    checkPicture(0);
  }

  void step(const std::string& action, std::size_t k) {
    const Handle figBefore = programState().fig;
    const std::string modeBefore = programState().OpEnDibujo;
    // What a tool's end step must leave: every object shown as drawn, the work under way aside.
    const std::map<Handle, std::string> keptBefore =
        modeBefore.empty() ? std::map<Handle, std::string>() : keptObjects();
    const auto jobBefore = jobWritten();
    const int opensBefore = dialogs_.jobsOpened;
    const std::set<Handle> windowsBefore = shownToolWindows();
    const std::size_t undoBefore = programState().undoList.size();
    const std::size_t redoBefore = programState().redoList.size();
    const std::set<Handle> namedBefore = namedByUndo();
    const auto shownBefore = keptByHandle();
    const std::string drawer =
        toolWindowModes_.count(modeBefore) ? std::string() : drawerOf(action, modeBefore);
    const std::set<Handle> objectsBefore = planObjects();
    console_.clear();
    const auto t0 = std::chrono::steady_clock::now();
    try {
      if (user_.play(action) == RandomUser::Played::Done) ++result_.played;
    } catch (const hg::WaitNotScripted&) {
      // A wait the user gave up answering: not the program's fault.
    } catch (const std::exception& e) {
      fault("crash", action + ": " + e.what(), k, masked(e.what()));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (user_.inside().unfinishedWait) ++result_.unfinishedWaits;
    if (seconds > 10)
      fault("hang", action + ": " + std::to_string(seconds) + " s", k, masked(action));
    for (const std::string& l : console_)
      if (!traceLine(l)) {
        fault("console", action + ": " + l, k, masked(l));
        break;
      }
    for (const dialogs::GuiDialog* d : dialogs::GuiDialog::everyDialog())
      if (const auto* p = dynamic_cast<const properties::PropertyDialog*>(d);
          p && p->editsTakenObject()) {
        fault("dialog", action + ": " + d->name() + " is open on an object no longer in the plan",
              k, d->name());
        break;
      }
    if (!user_.inside().errorBoxes.empty())
      fault("cancel",
            action + ": an error box \"" + user_.inside().errorBoxes[0] +
                "\" after the user cancelled",
            k, user_.inside().errorBoxes[0]);
    if (!running()) {
      // The program left: what the user met on the way out.
      std::string a = action + "\n";
      for (const std::string& l : console_) a += "console " + l + "\n";
      for (const std::string& l : user_.inside().answers) a += "answer " + l + "\n";
      result_.account.push_back(std::move(a));
      return;
    }
    if (programState().fig != figBefore || !window_) {
      newWindow();
    } else {
      checkPicture(k);
    }
    if (options_.breakage.switchEmptiesData && shownToolWindows() != windowsBefore)
      drawingState().puntosDatoMDT = DataRows();
    // The start of the undo list, as the user left it: an Undo that reaches it shows what Undo
    // gave back, which is what the closing check compares with, not what it is compared with.
    if (options_.breakage.undoEntryVoid && !undoes(action))
      for (std::size_t e = undoBefore; e < programState().undoList.size(); ++e)
        if (programState().undoList[e].isStruct())
          programState().undoList[e].removeField("handles");
    if (!drawer.empty() && drawer == options_.breakage.forgetsEntry && !undoes(action)) {
      if (programState().undoList.size() > undoBefore) programState().undoList.resize(undoBefore);
      if (programState().redoList.size() > redoBefore) programState().redoList.resize(redoBefore);
    }
    checkUndoEntry(action, drawer, objectsBefore, k);
    checkCost(action, objectsBefore, k);
    checkSelection(action, k);
    // A tool window's control may arm the very mode a row armed before (the contour window's
    // region after Draw › Closed polygons): the mode the window leaves armed is the window's.
    if (const std::string& mode = programState().OpEnDibujo; inToolWindow(action)) {
      if (!mode.empty()) toolWindowModes_.insert(mode);
    } else if (const std::string row = actionRunBy(action);
               !row.empty() && (mode != modeBefore || modeArmedBy(row) == mode)) {
      toolWindowModes_.erase(mode);
    }
    if (!undoes(action)) {
      if (programState().undoList.size() <= 1)
        undoBase_ = keptShown();
      else if (undoBase_)
        // A change no undo entry names (an import, a north arrow, a hatch), made alone or beside
        // an entry for something else, is one Undo cannot take back: the start holds it too. An
        // object named before the action and no longer after it (its entry was on the redo list,
        // which the action's own record cut) is one the action did not change.
        carry(*undoBase_, notNamedByUndo(shownBefore), leftOut(keptByHandle(), namedBefore));
    }
    checkRegion(k);
    checkEndStep(action, modeBefore, keptBefore, k);
    checkData(k);
    noteAccount(action);
    if ((jobWritten() != jobBefore || dialogs_.jobsOpened != opensBefore) &&
        !programState().DebeGuardar)
      keepSaved(action);
    else if (atSaved())
      // The undo list stands where it stood at the save: what changed meanwhile has no undo
      // entry (an import, New), so that is what undo gives back there now.
      keepSaved(saved_->by);
  }

  // What the user met after the action (SequenceResult::account).
  void noteAccount(const std::string& action) {
    std::string a = action + "\n";
    for (const std::string& l : console_) a += "console " + l + "\n";
    for (const std::string& l : user_.inside().answers) a += "answer " + l + "\n";
    const ProgramState& s = programState();
    a += "tool " + s.OpEnDibujo + "\n";
    if (hg::ishandle(s.infoHandle)) a += "status " + hg::get(s.infoHandle, "String").str() + "\n";
    a += "view " + viewOf() + "\n";
    for (const std::string& o : shownObjects()) a += "shown " + o + "\n";
    a += "selected " + selectionOf();
    a += controlsShown();
    a += "picture " + digest(window_ ? window_->screen : QImage()) + " afresh " +
         digest(lastFresh_) + "\n";
    // The drawings the action exported, entity by entity.
    for (const std::string& file : dialogs_.written)
      if (fs::path(file).extension() == ".dxf" && fs::exists(file))
        for (const std::string& e : dxfEntities(readFile(file))) a += "dxf " + e + "\n";
    // The scratch folders are named afresh by every program.
    for (const auto& [folder, name] :
         {std::pair{home_.path().string(), "<home>"}, {exchange_.path().string(), "<exchange>"}})
      for (std::size_t at; (at = a.find(folder)) != std::string::npos;)
        a.replace(at, folder.size(), name);
    result_.account.push_back(std::move(a));
  }

  // The controls of every shown window as the user sees them: enabled or not, their text and
  // value.
  static std::string controlsShown() {
    std::string out;
    for (Handle f : hg::allChildren(hg::kRoot)) {
      if (hg::typeOf(f) != Type::Figure || !hg::isVisible(f)) continue;
      out += "window " + RandomUser::windowName(f) + "\n";
      for (Handle c : hg::findobj(f, hg::Query().type(Type::Uicontrol))) {
        if (!hg::isVisible(c)) continue;
        const val::Value v = hg::get(c, "Value");
        const val::Value s = hg::get(c, "String");
        std::string text;
        if (s.isCell())
          for (const std::string& t : s.cellTexts()) text += t + "|";
        else if (s.isChar())
          for (const std::string& t : s.textLines()) text += t + "|";
        out += "  " + hg::tagOf(c) + " " + hg::get(c, "Enable").str() + " '" + text + "'";
        for (std::size_t i = 0; i < v.numel() && i < 4; ++i) out += " " + rounded(v.number(i));
        out += "\n";
      }
    }
    return out;
  }

  // The shown objects with each shape whose dialog shows its frame taken as its line: the job
  // holds the shape so.
  static std::multiset<std::string> shownAsSaved(const std::set<Handle>& leaveOut) {
    ShownWalk w;
    w.leaveOut = leaveOut;
    w.framesAsTheirLines = true;
    return summaries(shownByHandle(w));
  }

  // What is shown as drawn, the work under way aside: a tool's rubber shapes have no undo entry.
  static std::multiset<std::string> keptShown() {
    ShownWalk w;
    w.withoutWorkUnderWay = true;
    return summaries(shownByHandle(w));
  }

  // The kept shown objects by handle, those an undo entry names aside: Undo follows them (a
  // shape's frame, shown while its dialog is open, goes with the line its UserData names).
  static std::map<Handle, std::string> keptByHandle() {
    ShownWalk w;
    w.withoutWorkUnderWay = true;
    w.withoutNamedByUndo = true;
    return shownByHandle(w);
  }

  // `kept` without what an undo or redo entry names now: an object the action's own entry took
  // away is Undo's to bring back.
  static std::map<Handle, std::string> notNamedByUndo(std::map<Handle, std::string> kept) {
    return leftOut(std::move(kept), namedByUndo());
  }

  static std::map<Handle, std::string> leftOut(std::map<Handle, std::string> kept,
                                               const std::set<Handle>& out) {
    std::erase_if(kept, [&](const auto& o) { return out.count(o.first) > 0; });
    return kept;
  }

  // `base` takes the change from `before` to `after`: what went is taken out, what came is added.
  static void carry(std::multiset<std::string>& base, const std::map<Handle, std::string>& before,
                    const std::map<Handle, std::string>& after) {
    for (const auto& [h, o] : before) {
      const auto now = after.find(h);
      if (now != after.end() && now->second == o) continue;
      if (const auto at = base.find(o); at != base.end()) base.erase(at);
    }
    for (const auto& [h, o] : after) {
      const auto was = before.find(h);
      if (was == before.end() || was->second != o) base.insert(o);
    }
  }

  // What draws in an action: the row, tool or button it presses, or the armed tool for a press
  // in the plan, for the keys that end its work under way and for a row that arms another tool;
  // nothing for any other action.
  static std::string drawerOf(const std::string& action, const std::string& modeBefore) {
    // A row that arms a tool ends the armed one first: what its end step keeps, that tool drew.
    if (std::string row = actionRunBy(action); !row.empty())
      return modeArmedBy(row).empty() ? row : modeBefore;
    const std::string verb = action.substr(0, action.find(' '));
    const bool inPlan =
        verb == "click" || verb == "drag" || verb == "down" || verb == "up" || verb == "move";
    const bool ends = action.rfind("key escape", 0) == 0 || action.rfind("key return", 0) == 0;
    return inPlan || ends ? modeBefore : std::string();
  }

  static bool inToolWindow(const std::string& action) {
    std::istringstream in(action);
    std::string verb, window;
    in >> verb >> window;
    return (verb == "press" || verb == "type" || verb == "pick" || verb == "close") &&
           window != "main";
  }

  static std::set<Handle> planObjects() {
    const Handle ax = programState().ax;
    if (!hg::ishandle(ax)) return {};
    const hg::Handles all = hg::allChildren(ax);
    return {all.begin(), all.end()};
  }

  // One action makes no more than a million vertices: a plan's drawing, however the view stands,
  // is a survey's size, and more makes every later repaint, Save and export take minutes.
  void checkCost(const std::string& action, const std::set<Handle>& before, std::size_t k) {
    constexpr std::size_t kMostVerticesMade = 1'000'000;
    std::size_t made = 0;
    for (Handle h : planObjects())
      if (!before.count(h) && (hg::typeOf(h) == Type::Line || hg::typeOf(h) == Type::Patch))
        made += hg::get(h, "XData").numel();
    if (made > kMostVerticesMade)
      fault("cost", action + ": " + std::to_string(made) + " vertices made by one action", k,
            "more than a million vertices made by one action");
  }

  // A tool whose row of the undo entry table says it records an entry: what its action drew and
  // keeps shown is named by an undo entry, so that Undo takes it back.
  void checkUndoEntry(const std::string& action, const std::string& drawer,
                      const std::set<Handle>& before, std::size_t k) {
    if (drawer.empty() || undoes(action)) return;
    const auto row = undoEntryTable().find(drawer);
    if (row == undoEntryTable().end() || !row->second) return;
    std::vector<std::string> unnamed;
    for (const auto& [h, what] : keptByHandle())
      if (!before.count(h)) unnamed.push_back(what);
    if (unnamed.empty()) return;
    fault("undo",
          action + " (" + drawer + ") drew " + std::to_string(unnamed.size()) +
              " object(s) no undo entry names: " + unnamed[0].substr(0, 160),
          k, drawer + ": drew " + kindOf(unnamed[0]) + " with no undo entry");
  }

  static bool undoes(const std::string& action) {
    for (const char* row : {"deshacer", "BTNUndo", "key ctrl+z"})
      if (action.find(row) != std::string::npos) return true;
    return false;
  }

  // The shown objects a tool's end step must keep: drawn, visible, not the work under way.
  static std::map<Handle, std::string> keptObjects() {
    ShownWalk w;
    w.withoutWorkUnderWay = true;
    return shownByHandle(w);
  }

  // A right press, or a row, tool, control or close box that ends the armed tool: what was shown
  // as drawn before is still shown after, so that nothing drawn is kept only as a preview that
  // the end step takes away.
  void checkEndStep(const std::string& action, const std::string& modeBefore,
                    const std::map<Handle, std::string>& keptBefore, std::size_t k) {
    if (modeBefore.empty()) return;
    const std::string verb = action.substr(0, action.find(' '));
    const bool rightPress = action.rfind("click R ", 0) == 0;
    const bool toolChange = (verb == "menu" || verb == "press" || verb == "close") &&
                            programState().OpEnDibujo != modeBefore;
    // Undo, New and Open take objects away on purpose; so does a job opened from the list of
    // recent files (a row named by the job's path).
    for (const char* row : {"deshacer", "rehacer", "nuevo", "abrir", "BTNUndo", "BTNRedo", ".tmt"})
      if (action.find(row) != std::string::npos) return;
    if (!rightPress && !toolChange) return;
    if (options_.breakage.endStepDropsKept)
      for (auto it = keptBefore.rbegin(); it != keptBefore.rend(); ++it)
        if (hg::ishandle(it->first) && hg::isVisible(it->first)) {
          hg::set(it->first, {{"Visible", "off"}});
          break;
        }
    std::string gone, kind;
    std::size_t count = 0;
    for (const auto& [h, what] : keptBefore)
      if ((!hg::ishandle(h) || !hg::isVisible(h)) && !shownByPartner(h)) {
        if (count++ < 2) gone += (gone.empty() ? "" : "; ") + what;
        if (kind.empty()) kind = modeBefore + ": " + kindOf(what);
      }
    if (count > 0)
      fault("end step",
            action + " (ending " + modeBefore + ") took away " + std::to_string(count) +
                " object(s) shown as drawn: " + gone.substr(0, 200),
            k, kind);
  }

  // A shape is a line and its frame, a rectangle whose UserData names the line: the shape's
  // dialog shows the frame in the line's place while it is open, and the line again after. Either
  // shown, the shape is.
  static bool shownByPartner(Handle h) {
    if (!hg::ishandle(h)) return false;
    if (hg::typeOf(h) == Type::Rectangle) {
      const val::Value u = hg::get(h, "UserData");
      if (!u.isNumeric() || u.numel() != 1) return false;
      const Handle line = u.number(0);
      return line != h && hg::ishandle(line) && hg::typeOf(line) == Type::Line &&
             hg::isVisible(line);
    }
    if (hg::typeOf(h) != Type::Line) return false;
    for (Handle r : hg::findobj(programState().ax, hg::Query().type(Type::Rectangle))) {
      const val::Value u = hg::get(r, "UserData");
      if (u.isNumeric() && u.numel() == 1 && u.number(0) == h && hg::isVisible(r)) return true;
    }
    return false;
  }

  // The shown tool windows.
  static std::set<Handle> shownToolWindows() {
    std::set<Handle> out;
    for (const contours::LauncherRow& row : calculationLaunchers()) {
      const Handle f = programState().*row.window;
      if (hg::ishandle(f) && hg::isVisible(f)) out.insert(f);
    }
    return out;
  }

  // A calculation window that shows its data chosen ("Redefine" on its define button) reads
  // Nothing taken away from the plan (hidden as deleted) stays selected: Delete, Move or Cut
  // would reach it, and the Undo of that would bring it back.
  void checkSelection(const std::string& action, std::size_t k) {
    const Handle ax = programState().ax;
    if (!hg::ishandle(ax)) return;
    for (Handle h : hg::findobj(ax, hg::Query().where("Selected", val::Value("on")))) {
      const val::Value& layer = hg::userDataOf(h);
      if (!layer.isDouble() || layer.numel() != 1 || layer.number(0) != -2) continue;
      fault("selection",
            action + ": a " + hg::get(h, "Type").str() +
                " taken away from the plan is still selected",
            k, "taken away, still selected");
      return;
    }
  }

  // them from the record its Drops and Calculate use: that record holds them, the same as the
  // chosen ones.
  void checkData(std::size_t k) {
    const std::string chosen = texto("Redefinir");
    for (const contours::LauncherRow& row : calculationLaunchers()) {
      const Handle f = programState().*row.window;
      if (!hg::ishandle(f) || !hg::isVisible(f)) continue;
      const hg::Handles button = hg::findobj(f, hg::Query().tag(row.dataButton));
      if (button.empty() || hg::get(button[0], "String").str() != chosen) continue;
      const DrawingState& d = drawingState();
      if (!d.puntosDatoMDT.empty() && d.puntosDatoMDT == d.seleccionados) continue;
      fault("data",
            result_.actions[k - 1] + ": the " + RandomUser::windowName(f) +
                " window shows its data chosen, but its calculations read " +
                std::to_string(d.puntosDatoMDT.size()) + " points of the " +
                std::to_string(d.seleccionados.size()) + " chosen",
            k,
            RandomUser::windowName(f) +
                (d.puntosDatoMDT.empty() ? " window reads no points" : " window reads others"));
      return;
    }
  }

  // When the job file was last written.
  fs::file_time_type jobWritten() const {
    std::error_code ec;
    const auto t = fs::last_write_time(home_.path() / "random.tmt", ec);
    return ec ? fs::file_time_type::min() : t;
  }

  static std::string viewOf() {
    const Handle ax = programState().ax;
    if (!hg::ishandle(ax)) return {};
    const val::Value x = hg::get(ax, "XLim"), y = hg::get(ax, "YLim");
    return rounded(x.number(0)) + " " + rounded(x.number(1)) + " " + rounded(y.number(0)) + " " +
           rounded(y.number(1));
  }
  static std::string selectionOf() {
    std::multiset<std::string> out;
    const Handle ax = programState().ax;
    if (!hg::ishandle(ax)) return {};
    for (Handle h : hg::allChildren(ax))
      if (drawnKind(h) && hg::get(h, "Selected").str() == "on") out.insert(summary(h));
    std::string text;
    for (const std::string& x : out) text += x + "\n";
    return text;
  }

  void keepSaved(const std::string& by) {
    const auto& undo = programState().undoList;
    if (undo.empty()) return;
    const QImage picture = lastFresh_.isNull() ? afresh(programState().fig) : lastFresh_;
    saved_ =
        SavedJob{undo.size(), undo.back(), shownObjects(), picture, viewOf(), selectionOf(), by};
  }

  // Whether the undo list stands where it stood when the job was saved or opened.
  bool atSaved() const {
    const auto& undo = programState().undoList;
    return saved_ && undo.size() == saved_->depth && undo.back() == saved_->entry;
  }

  // Undo back to the last Save or Open gives the objects saved, drawn as they were when the
  // view and the selection are those of then.
  void checkSaved() {
    const auto now = shownObjects();
    const std::size_t at = result_.actions.size();
    if (now != saved_->objects) {
      fault("undo",
            "Undo back to the job of " + saved_->by + ": lacks " + missing(saved_->objects, now) +
                "; has besides " + missing(now, saved_->objects),
            at, differenceKind("back to the save", saved_->objects, now));
    } else if (viewOf() == saved_->view && selectionOf() == saved_->selection) {
      const PixelDiff d = differ(afresh(programState().fig), saved_->picture);
      if (d.count != 0)
        fault("undo", "Undo back to the job of " + saved_->by + " is drawn otherwise: " + d.text(),
              at, "back to the save: drawn otherwise");
    }
  }

  // The integration region the volume window accepted must be one the volume calculation takes:
  // a ring of finite area that does not cross itself.
  void checkRegion(std::size_t k) {
    const val::Value& border = volumesState().regionIntegrationBorder;
    if (!border.isNumeric() || border.numel() != 1) return;
    const Handle h = border.number(0);
    if (!hg::ishandle(h)) return;
    const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
    const std::string now = summary(h);
    if (now == lastRegion_) return;
    lastRegion_ = now;
    if (!calc::simplePolygon(calc::Ring{{x.begin(), x.end()}, {y.begin(), y.end()}}))
      fault("region",
            result_.actions[k - 1] + ": the volume window took a region the calculation refuses (" +
                now.substr(0, 200) + ")",
            k, "a region refused");
  }

  void checkPicture(std::size_t k) {
    lastFresh_ = QImage();
    if (!window_) return;
    const QImage fresh = afresh(programState().fig);
    lastFresh_ = fresh;
    window_->paint(fresh.size());
    const PixelDiff shown = differ(window_->screen, fresh);
    if (shown.count == 0) return;
    // The renderer's own picture, all of it brought up to date: when it differs too, the fault
    // is in what the renderer keeps; when not, in what it asked the window to repaint.
    const PixelDiff kept = differ(window_->renderer.render(), fresh);
    const std::string what = k ? result_.actions[k - 1] : std::string("the starting plan");
    if (kept.count != 0)
      fault("picture", what + ": " + kept.text(), k, masked(what));
    else
      fault("repaint", what + ": " + shown.text() + " never asked to be repainted", k,
            masked(what));
    // The window starts again from a whole picture, so that one fault is told once.
    window_->whole = true;
    window_->renderer.invalidateAll();
  }

  // A user's action the closing checks take (a row, a key), played with the oracles.
  void closingStep(const std::string& action) {
    result_.actions.push_back(action);
    step(action, result_.actions.size());
  }

  void closingChecks() {
    // Undo back to the last Save or Open, then to the start, and Redo to the end. A dialog that
    // the Undo closed, its object taken away, is not there at the end: the plan is compared as
    // the job holds it, a shape's frame shown by its dialog as the shape's line.
    const auto end = shownAsSaved({});
    std::size_t undone = 0;
    bool savedChecked = false;
    const auto checkWhenAtSaved = [&] {
      const bool stopShort = options_.breakage.undoStopsShort && saved_ &&
                             programState().undoList.size() == saved_->depth + 1;
      if (savedChecked || !(atSaved() || stopShort)) return;
      savedChecked = true;
      checkSaved();
    };
    while (running() && undone < 60) {
      checkWhenAtSaved();
      if (!running() || programState().undoList.size() <= 1) break;
      const std::size_t before = programState().undoList.size();
      closingStep("menu main deshacer ~0");
      ++undone;
      if (programState().undoList.size() >= before) break;
    }
    if (!running()) return;
    if (undone > 0 && programState().undoList.size() <= 1 && undoBase_) {
      std::size_t n = 0;
      const auto start = keptShown();
      const std::string gone = missing(*undoBase_, start, &n);
      const std::string more = missing(start, *undoBase_);
      if (n > 0 || !more.empty())
        fault("undo",
              "Undo to the start: lacks " + (gone.empty() ? "nothing" : gone) + "; has besides " +
                  (more.empty() ? "nothing" : more),
              result_.actions.size(), differenceKind("to the start", *undoBase_, start));
    }
    for (std::size_t k = 0; k < undone && running(); ++k) closingStep("menu main rehacer ~0");
    if (!running()) return;
    if (undone > 0) {
      const auto now = shownAsSaved({});
      if (now != end)
        fault("undo",
              "Redo to the end: lacks " + missing(end, now) + "; has besides " + missing(now, end),
              result_.actions.size(), differenceKind("redo to the end", end, now));
    }

    // Save as, New, Open.
    const hg::Handles work = editor::shownUnderWay();
    const std::set<Handle> underWay(work.begin(), work.end());
    const auto beforeSave = shownAsSaved(underWay);
    const std::string modeAtSave = programState().OpEnDibujo;
    closingStep("menu main salvarComo ~0");
    if (!running()) return;
    const fs::path job = home_.path() / "random.tmt";
    if (!fs::exists(job)) return;
    // A dialog left open that shows something of its own in the plan: the job holds the plan as
    // the table above says, so that is what Open must give back; every such dialog is cancelled
    // before New.
    for (const DialogInPlan& d : kDialogsShowingInPlan)
      if (d.savedAsCancelled && running() && RandomUser::windowNamed(d.name) != 0)
        closingStep(d.cancel);
    if (!running()) return;
    const QImage saved = afreshAsSaved(programState().fig);
    const auto savedObjects = shownObjects();
    for (const DialogInPlan& d : kDialogsShowingInPlan)
      if (running() && RandomUser::windowNamed(d.name) != 0) closingStep(d.cancel);
    if (!running()) return;
    dialogs_.jobToOpen = job.string();
    closingStep("menu main nuevo ~0");
    closingStep("menu main abrir ~0");
    if (!running()) return;
    const QImage reopened = afresh(programState().fig);
    const auto reopenedObjects = shownObjects();
    if (reopenedObjects != savedObjects)
      fault("save",
            "Open gives back a job that lacks " + missing(savedObjects, reopenedObjects) +
                "; has besides " + missing(reopenedObjects, savedObjects),
            0, differenceKind("opened", savedObjects, reopenedObjects));
    else if (const PixelDiff d = differ(saved, reopened); d.count != 0)
      fault("save", "the job opened again is drawn otherwise: " + d.text(), 0,
            "opened: drawn otherwise");
    std::size_t lost = 0;
    const auto afterSave = shownObjects();
    const std::string gone = missing(beforeSave, afterSave, &lost);
    if (lost > 0)
      fault("end step", "shown before Save as (in \"" + modeAtSave + "\"), not in the job: " + gone,
            0, "Save as in " + modeAtSave + ": " + firstKind(beforeSave, afterSave));

    // The DXF drawing, then the same after the hidden objects are taken out.
    const fs::path dxf = home_.path() / "random.dxf";
    fs::remove(dxf);
    closingStep("menu main guardarDXF2D ~0");
    if (!running() || !fs::exists(dxf)) return;
    const auto exported = dxfEntities(readFile(dxf));
    std::size_t hidden = 0;
    for (Handle h : hg::allChildren(programState().ax))
      if (drawnKind(h) && !hg::isVisible(h)) {
        hg::deleteObject(h);
        ++hidden;
      }
    if (hidden == 0) return;
    fs::remove(dxf);
    closingStep("menu main guardarDXF2D ~0");
    if (!fs::exists(dxf)) return;
    const auto visibleOnly = dxfEntities(readFile(dxf));
    if (exported != visibleOnly) {
      std::size_t extra = 0;
      const std::string which = missing(exported, visibleOnly, &extra);
      fault("dxf",
            std::to_string(extra) + " entities of hidden objects exported: " + which.substr(0, 160),
            0, firstKind(exported, visibleOnly));
    }
  }
};

}  // namespace

const std::map<std::string, bool>& undoEntryTable() {
  static const std::map<std::string, bool> table = [] {
    std::map<std::string, bool> out;
    std::ifstream in(CALVIAN_UNDO_ENTRIES);
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> cells;
      std::istringstream row(line);
      for (std::string cell; std::getline(row, cell, '|');) {
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        cells.push_back(cell);
      }
      if (cells.size() >= 2) out[cells[0]] = cells[1] == "entry";
    }
    return out;
  }();
  return table;
}

// What `f` gives in the program as it starts on the empty plan.
template <class F>
auto inStartedProgram(const ProgramPlace& where, F f) {
  ensureGuiApplication();
  SequenceOptions o;
  o.actions = 0;
  o.closingChecks = false;
  Session session(where, o);
  session.run({});
  return f();
}

std::vector<std::string> programRowActions(const ProgramPlace& where) {
  return inStartedProgram(where, actionsOfRows);
}

std::vector<std::string> programTools(const ProgramPlace& where) {
  return inStartedProgram(where, [] {
    std::set<std::string> out;
    for (const std::string& a : actionsOfRows())
      if (std::string mode = modeArmedBy(a); !mode.empty()) out.insert(std::move(mode));
    return std::vector<std::string>(out.begin(), out.end());
  });
}

std::vector<std::string> programRoutesTo(const ProgramPlace& where,
                                         const std::vector<std::string>& actions) {
  return inStartedProgram(where, [&] { return routesTo(actions); });
}

SequenceResult playSequence(const ProgramPlace& where, const SequenceOptions& options,
                            const std::vector<std::string>& given) {
  ensureGuiApplication();
  Session session(where, options);
  return session.run(given);
}

std::vector<std::string> shrinkSequence(const ProgramPlace& where, const SequenceOptions& options,
                                        const std::vector<std::string>& actions,
                                        const std::string& oracle) {
  const auto fails = [&](const std::vector<std::string>& a) {
    if (a.empty()) return false;
    const SequenceResult r = playSequence(where, options, a);
    return std::any_of(r.faults.begin(), r.faults.end(), [&](const Fault& f) {
      return f.oracle == oracle || f.signature() == oracle;
    });
  };
  // The closing checks' own actions are played again by the replay.
  std::vector<std::string> current;
  for (const std::string& a : actions)
    if (a.find(" ~0") == std::string::npos) current.push_back(a);
  if (!fails(current)) return actions;
  // Only what comes before the first fault matters when the fault is met during the actions.
  std::size_t n = 2;
  int budget = 400;
  while (current.size() >= 2 && budget > 0) {
    const std::size_t chunk = (current.size() + n - 1) / n;
    bool reduced = false;
    for (std::size_t i = 0; i < n && budget > 0; ++i) {
      const std::size_t from = i * chunk;
      if (from >= current.size()) break;
      std::vector<std::string> rest(current.begin(), current.begin() + from);
      rest.insert(rest.end(), current.begin() + std::min(current.size(), from + chunk),
                  current.end());
      --budget;
      if (fails(rest)) {
        current = rest;
        n = std::max<std::size_t>(n - 1, 2);
        reduced = true;
        break;
      }
    }
    if (!reduced) {
      if (n >= current.size()) break;
      n = std::min(current.size(), n * 2);
    }
  }
  if (current.size() == 1) return current;
  // A last pass: each action alone taken out.
  for (std::size_t i = 0; i < current.size() && current.size() > 1 && budget > 0;) {
    std::vector<std::string> rest = current;
    rest.erase(rest.begin() + i);
    --budget;
    if (fails(rest))
      current = rest;
    else
      ++i;
  }
  return current;
}

}  // namespace calvian::test
