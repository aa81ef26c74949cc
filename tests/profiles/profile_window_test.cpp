// The profile window in the started program, driven as a user drives it, with the real profile
// helper: data points chosen by a polygon, a frame, a picked trace, Dibujar, the letters, the
// reference, the export, Cerrar into the plan, and the job saved and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>

#include "mainwin/tool_window_controls.h"
#include "mainwin/traducir_textos.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/text_extent.h"
#include "profiles/letter_codes.h"
#include "profiles/menuperfiles_export.h"
#include "profiles/profile_export.h"
#include "profiles/profile_list.h"
#include "profiles/profile_transfer.h"
#include "remote/exchange_folders.h"
#include "scratch_folder.h"
#include "shown_texts.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "tool_windows_fixture.h"

namespace calvian::profiles {
namespace {

using val::Value;

// A tilted plane over survey coordinates (x, y relative to X0, Y0).
double plane(double x, double y) {
  return 112.4 + 0.31 * x - 0.17 * y;
}

class ProfileWindowTest : public test::ToolWindowsTest {
 protected:
  ProfileWindowTest() {
    terrainState().Agujeros.clear();
    terrainState().PoligonalPuntosDatoMDT = 0;
    terrainState().variograma = Value();
    prefs().setField("CNtipo", Value(3.0));
  }

  static hg::Handle window() { return toolWindows().perf_fig; }
  static dialogs::GuiHandles handles() { return toolWindowHandles(window()); }
  static void callback(const char* tag) {
    menuperfiles().call(std::string(tag) + "_Callback", handles()[tag]);
  }
  static std::string enable(const char* tag) { return hg::get(handles()[tag], "Enable").str(); }

  void survey(int n) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < n; ++i) {
      const double x = 5 + 30 * u(rng) + 0.007 * i, y = 4 + 22 * u(rng);
      point(x, y, plane(x, y));
    }
    point(17.3, 14.2, plane(17.3, 14.2));  // a duplicate place
    point(17.3, 14.2, plane(17.3, 14.2));
  }
  void choosePolygon() {
    user.press("OKButton");  // the summary of the chosen points
    callback("pushbutton1");
    for (auto [x, y] : {std::pair{3.1, 2.2}, {37.2, 2.9}, {36.4, 27.8}}) left(x, y);
    right(3.9, 28.3);
  }
  // A frame by two presses, then the trace picked by a press on its first segment.
  hg::Handle frameAndTrace(std::array<double, 4> frame, std::vector<double> tx,
                           std::vector<double> ty) {
    callback("pushbutton2");
    left(frame[0], frame[1]);
    left(frame[2], frame[3]);
    const hg::Handle trace = line(tx, ty, 1);
    callback("pushbutton5");
    left((tx[0] + tx[1]) / 2, (ty[0] + ty[1]) / 2);
    return trace;
  }
  void method(double m) {
    hg::set(handles()["popupmenu1"], "Value", Value(m));
    callback("popupmenu1");
  }
  static const ProfileRow& row(std::size_t i) { return editorState().p_handle.at(i); }
  static hg::Handles linesIn(hg::Handle axes) {
    return hg::findall(axes, hg::Query().type(hg::Type::Line).depth(1));
  }
  static hg::Handles textsIn(hg::Handle axes) { return letterTexts(axes); }

  // The first road: data, frame, a three-vertex trace, Dibujar with the linear method.
  hg::Handle firstProfile() {
    survey(80);
    k72("menuPerfiles");
    choosePolygon();
    const hg::Handle trace = frameAndTrace({2, 29, 14, 37}, {10.2, 20.7, 28.9}, {8.1, 15.6, 9.7});
    method(3);
    callback("pushbutton3");
    return trace;
  }
};

TEST_F(ProfileWindowTest, TheWholeRoadGivesAnExactProfileWithItsLetters) {
  k72("menuPerfiles");
  ASSERT_EQ(hg::get(window(), "Visible").str(), "on");
  for (const char* tag : {"pushbutton2", "pushbutton3", "pushbutton5", "pushbutton9",
                          "pushbutton16", "popupmenu2", "edit1"})
    EXPECT_EQ(enable(tag), "off") << tag;
  EXPECT_EQ(enable("pushbutton1"), "on");
  EXPECT_EQ(enable("pushbutton4"), "on");
  survey(80);
  choosePolygon();
  EXPECT_EQ(enable("pushbutton2"), "on");
  EXPECT_EQ(enable("pushbutton3"), "off");
  callback("pushbutton2");
  left(2, 29);
  left(14, 37);
  ASSERT_EQ(editorState().p_handle.size(), 1u);
  EXPECT_EQ(hg::get(row(0).axes, "Tag").str(), "AxesPerfil:1");
  EXPECT_EQ(hg::get(row(0).frame, "Tag").str(), "RectanguloPerfil:1");
  const std::vector<double> tx{10.2, 20.7, 28.9}, ty{8.1, 15.6, 9.7};
  const hg::Handle trace = line(tx, ty, 1);
  callback("pushbutton5");
  left(15.45, 11.85);
  ASSERT_EQ(row(0).trace, static_cast<double>(trace));
  EXPECT_EQ(hg::get(trace, "Tag").str(), "PlantaPerfil:1");
  EXPECT_EQ(enable("pushbutton3"), "on");
  EXPECT_EQ(enable("edit1"), "on");
  EXPECT_EQ(enable("pushbutton9"), "off");
  method(3);
  callback("pushbutton3");

  const hg::Handles lines = linesIn(row(0).axes);
  ASSERT_EQ(lines.size(), 1u);
  const auto s = hg::xdataOf(lines[0]), z = hg::ydataOf(lines[0]);
  const double l1 = std::hypot(tx[1] - tx[0], ty[1] - ty[0]);
  const double l2 = std::hypot(tx[2] - tx[1], ty[2] - ty[1]);
  ASSERT_GT(s.size(), 10u);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool first = s[i] <= l1;
    const double f = first ? s[i] / l1 : (s[i] - l1) / l2;
    const std::size_t a = first ? 0 : 1;
    const double x = tx[a] + f * (tx[a + 1] - tx[a]), y = ty[a] + f * (ty[a + 1] - ty[a]);
    EXPECT_NEAR(z[i], plane(x, y), 1e-9) << s[i];
  }
  // Letters A, B, C at the vertices, in the profile and in the plan.
  const double sv[] = {0, l1, l1 + l2};
  const hg::Handles profileLetters = textsIn(row(0).axes);
  ASSERT_EQ(profileLetters.size(), 3u);
  const hg::Handles plan = planLetters(row(0));
  ASSERT_EQ(plan.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const hg::Handle t = profileLetters[2 - k];  // newest first
    EXPECT_EQ(hg::get(t, "String").str(), std::string(1, static_cast<char>('A' + k)));
    const auto p = hg::get(t, "Position").toVector();
    EXPECT_NEAR(p[0], sv[k], 1e-9);
    EXPECT_NEAR(p[1], plane(tx[k], ty[k]), 1e-9);
    const auto q = hg::get(plan[k], "Position").toVector();
    EXPECT_EQ(q[0], X0 + tx[k]);
    EXPECT_EQ(q[1], Y0 + ty[k]);
    EXPECT_EQ(hg::get(plan[k], "String").str(), std::string(1, static_cast<char>('A' + k)));
    EXPECT_EQ(hg::get(plan[k], "Tag").str(), "TextosPerfil:1");
  }
  EXPECT_EQ(hg::get(row(0).axes, "Visible").str(), "on");
  EXPECT_EQ(hg::get(row(0).frame, "Visible").str(), "off");
  for (const char* tag :
       {"pushbutton9", "pushbutton16", "pushbutton12", "pushbutton18", "pushbutton17", "listbox1"})
    EXPECT_EQ(enable(tag), "on") << tag;
  EXPECT_EQ(status(), texto("INFOListo"));
}

TEST_F(ProfileWindowTest, KrigingReferenceAndATraceOutsideTheData) {
  firstProfile();
  // Kriging on a second row: three lines.
  method(2);
  frameAndTrace({20, 29, 34, 38}, {8.3, 30.1}, {20.2, 6.4});
  // The variogram the first Dibujar estimated serves kriging without a new warning.
  callback("pushbutton3");
  EXPECT_EQ(linesIn(row(1).axes).size(), 3u);
  // Its letters take the codes after A, B, C.
  std::vector<std::string> letters;
  for (hg::Handle t : textsIn(row(1).axes)) letters.push_back(hg::get(t, "String").str());
  EXPECT_EQ(letters, (std::vector<std::string>{"E", "D"}));

  // A reference level of 12.5 typed in the picker: a red line at 12.5.
  hg::set(handles()["radiobutton4"], "Value", Value(1.0));
  callback("radiobutton4");
  EXPECT_EQ(enable("popupmenu2"), "on");
  hg::set(handles()["popupmenu2"], "Value", Value(2.0));
  user.type("Edit1", "12.5").press("OK");
  callback("popupmenu2");
  EXPECT_EQ(hg::get(handles()["popupmenu2"], "String").cellTexts().front(), "Zref = 12.5");
  method(3);
  callback("pushbutton3");
  bool red = false;
  for (hg::Handle l : linesIn(row(1).axes))
    if (hg::get(l, "Color") == Value::row({1, 0, 0})) {
      red = true;
      for (double y : hg::ydataOf(l)) EXPECT_EQ(y, 12.5);
    }
  EXPECT_TRUE(red);

  // A reference layer of two points: the surface error.
  hg::setappdata(fig(), "layers", Value::cellOfTexts({"Layer 1", "Layer 2", "Ground"}));
  programState().layersVisibles = {1, 1, 1};
  for (double x : {12.0, 14.0}) hg::set(point(x, 30.0, 3.0), "UserData", Value(3.0));
  prefs().setField("NivelDeReferencia", Value::empty());
  prefs().setField("superficieDeReferencia", Value(3.0));
  std::string shown;
  user.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
  callback("pushbutton3");
  EXPECT_NE(shown.find(texto("ERRORVOLsuperficieDeReferencia").substr(0, 20)), std::string::npos);

  // A trace outside the data: its error, the frame shown and the axes hidden.
  hg::set(handles()["radiobutton4"], "Value", Value(0.0));
  frameAndTrace({40, 40, 50, 48}, {45.0, 60.0}, {-10.0, -14.0});
  user.press("OKButton");
  callback("pushbutton3");
  EXPECT_EQ(hg::get(row(2).axes, "Visible").str(), "off");
  EXPECT_EQ(hg::get(row(2).frame, "Visible").str(), "on");
}

TEST(LetterCodes, CodesAsATable) {
  struct Case {
    double code;
    const char* text;
  };
  for (const Case& c : {Case{0, "A"}, Case{25, "Z"}, Case{26, "BA"}, Case{676, "BAA"}})
    EXPECT_EQ(letterCode(c.code), c.text);
  struct Read {
    const char* text;
    std::vector<double> codes;
  };
  for (const Read& r : {Read{"B1", {26}}, Read{"A ", {0}}, Read{"A B", {1}}, Read{"P1", {390}},
                        Read{"", {}}, Read{"Ñ", {}}, Read{"[", {}}})
    EXPECT_EQ(codesOf(Value(r.text)), r.codes) << r.text;
  EXPECT_EQ(freeCodes({0, 1, 3, 390}, 4), (std::vector<double>{2, 4, 5, 6}));
}

TEST_F(ProfileWindowTest, CambiarLetrasRenamesInTheProfileAndThePlan) {
  firstProfile();
  const auto strings = [](const hg::Handles& hs) {
    std::vector<std::string> out;
    for (hg::Handle h : hs) {
      const auto lines = hg::textLinesOf(hg::get(h, "String"));
      out.push_back(lines.empty() ? std::string() : lines.front());
    }
    return out;
  };
  std::string prompt;
  user.then("look", [&] { prompt = test::shownTexts(); }).type("Edit1", "P1 P2 P3").press("OK");
  callback("pushbutton12");
  EXPECT_NE(prompt.find("C B A ]"), std::string::npos) << prompt;
  EXPECT_EQ(strings(textsIn(row(0).axes)), (std::vector<std::string>{"P1", "P2", "P3"}));
  EXPECT_EQ(strings(planLetters(row(0))), (std::vector<std::string>{"P3", "P2", "P1"}));
  // Two names: the first and the last; the one between is emptied.
  user.type("Edit1", "X Y").press("OK");
  callback("pushbutton12");
  EXPECT_EQ(strings(textsIn(row(0).axes)), (std::vector<std::string>{"X", "", "Y"}));
  EXPECT_EQ(strings(planLetters(row(0))), (std::vector<std::string>{"Y", "", "X"}));
  // The count error names 3; a bad character is refused; nothing changes.
  for (const char* typed : {"Q R S T", "Q-R"}) {
    std::string shown;
    user.type("Edit1", typed).press("OK");
    user.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
    callback("pushbutton12");
    EXPECT_EQ(strings(textsIn(row(0).axes)), (std::vector<std::string>{"X", "", "Y"}));
    if (std::string(typed) == "Q R S T") {
      EXPECT_NE(shown.find("exactly 3"), std::string::npos);
    }
  }
  // "P1" holds 390 and "X", "Y" their codes: a new profile does not take them.
  EXPECT_EQ(codesOf(Value("P1")), std::vector<double>{390});
}

TEST_F(ProfileWindowTest, AxesSettingsFromTypedAnswers) {
  firstProfile();
  const hg::Handle a = row(0).axes;
  struct Case {
    const char* button;
    const char* typed;  // nullptr: Cancel
    const char* property;
    std::vector<double> expected;  // empty: unchanged
    const char* error;             // nullptr: no error box
  };
  const Case cases[] = {
      {"pushbutton6", "10 20 30", "YTick", {10, 20, 30}, nullptr},
      {"pushbutton6", "30 20 10", "YTick", {}, "WARNValoresDeberianSerMonotonos"},
      {"pushbutton6", "10 10 20", "YTick", {}, "WARNValoresDeberianSerMonotonos"},
      {"pushbutton7", "5", "XTick", {}, "ERRORDeberianHaberDosValoresAlMenos"},
      {"pushbutton7", "abc", "XTick", {}, "ERRORDeberianHaberDosValoresAlMenos"},
      {"pushbutton7", "0, 5, 12.5", "XTick", {0, 5, 12.5}, nullptr},
      {"pushbutton10", "0 100", "XLim", {0, 100}, nullptr},
      {"pushbutton10", "100 0", "XLim", {}, "ERRORDeberianSerExactamenteDosValores"},
      {"pushbutton11", "1 2 3", "YLim", {}, "ERRORDeberianSerExactamenteDosValores"},
      {"pushbutton11", nullptr, "YLim", {}, nullptr},
  };
  for (const Case& c : cases) {
    const Value before = hg::get(a, c.property);
    std::string shown;
    if (c.typed)
      user.type("Edit1", c.typed).press("OK");
    else
      user.press("Cancel");
    if (c.error) user.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
    callback(c.button);
    const std::string label = std::string(c.button) + " " + (c.typed ? c.typed : "cancel");
    if (c.expected.empty())
      EXPECT_EQ(hg::get(a, c.property), before) << label;
    else
      EXPECT_EQ(hg::get(a, c.property), Value::row(c.expected)) << label;
    if (c.error) {
      EXPECT_NE(shown.find(texto(c.error).substr(0, 15)), std::string::npos) << label;
    }
  }
  EXPECT_EQ(hg::textLinesOf(hg::get(a, "YTickLabel")),
            (std::vector<std::string>{"10", "20", "30"}));
  user.type("Edit1", "Height (m)").press("OK");
  callback("pushbutton15");
  const hg::Handle ylabel = static_cast<hg::Handle>(hg::get(a, "YLabel").number(0));
  EXPECT_EQ(hg::get(ylabel, "String").str(), "Height (m)");
  // Grid, direction and exaggeration.
  for (auto [tag, prop, on] :
       {std::tuple{"radiobutton1", "XGrid", "on"}, std::tuple{"radiobutton2", "YGrid", "on"},
        std::tuple{"radiobutton5", "XDir", "reverse"}}) {
    hg::set(handles()[tag], "Value", Value(1.0));
    callback(tag);
    EXPECT_EQ(hg::get(a, prop).str(), on);
  }
  hg::set(handles()["listbox1"], "Value", Value(3.0));
  callback("listbox1");
  EXPECT_EQ(hg::get(a, "DataAspectRatio"), Value::row({1, 1, 1}));
  // "+" cycles the rows and shows the current frame.
  frameAndTrace({20, 29, 34, 38}, {8.3, 30.1}, {20.2, 6.4});
  ASSERT_EQ(editorState().contador, 2);
  callback("pushbutton8");
  EXPECT_EQ(editorState().contador, 1);
  EXPECT_EQ(hg::get(handles()["radiobutton1"], "Value").number(0), 1);
  EXPECT_EQ(hg::get(row(0).frame, "Visible").str(), "on");
  callback("pushbutton8");
  EXPECT_EQ(editorState().contador, 2);
}

TEST_F(ProfileWindowTest, AWaitingRequestDrawsOnlyIntoItsOwnRow) {
  survey(60);
  k72("menuPerfiles");
  choosePolygon();
  frameAndTrace({2, 29, 14, 37}, {10.2, 20.7, 28.9}, {8.1, 15.6, 9.7});
  method(3);
  // While the helper works the user places a new frame; the row buttons wait.
  std::string dibujarWhileWaiting;
  user.duringPause()
      .then("a new frame",
            [&] {
              dibujarWhileWaiting = enable("pushbutton3");
              editorState().venimosDeMenu = "menuperfiles";
              programState().OpEnDibujo = "dibujarRectangulo2";
              left(20, 29);
              left(34, 38);
            })
      .duringWaits();
  callback("pushbutton3");
  EXPECT_EQ(dibujarWhileWaiting, "off");
  ASSERT_EQ(editorState().p_handle.size(), 2u);
  EXPECT_EQ(linesIn(row(0).axes).size(), 1u);
  EXPECT_TRUE(linesIn(row(1).axes).empty());
  EXPECT_TRUE(textsIn(row(1).axes).empty());

  // A frame deleted while its request waits: nothing is drawn, the status line says so.
  callback("pushbutton8");
  ASSERT_EQ(editorState().contador, 1);
  const std::size_t before = linesIn(row(0).axes).size();
  const hg::Handle axes = row(0).axes;
  user.duringPause().then("Borrar", [&] { hg::deleteObject(row(0).frame); }).duringWaits();
  callback("pushbutton3");
  EXPECT_EQ(linesIn(axes).size(), before);
  EXPECT_EQ(status(), texto("INFOPerfilSinFila"));
}

TEST_F(ProfileWindowTest, ClipboardCopyKeepsThePlotBoxProportions) {
  firstProfile();
  double ratio = 0;
  Value axesPosition;
  user.then("look", [&] {
    ASSERT_EQ(dialogs.figuresCopied().size(), 1u);
    const hg::Handle w = dialogs.figuresCopied().front();
    const Value pos = hg::get(w, "Position");
    ratio = pos.number(2) / pos.number(3);
    const hg::Handle copy = hg::findall(w, hg::Query().type(hg::Type::Axes)).front();
    axesPosition = hg::get(copy, "Position");
  });
  user.press("OKButton");
  callback("pushbutton17");
  const double a = 1 / plotBoxAspect(row(0).axes);
  EXPECT_NEAR(ratio, a / 1.1, 1e-9);
  EXPECT_EQ(axesPosition, Value::row({0.05, 0.05, 0.9, 0.9}));
  EXPECT_FALSE(hg::ishandle(dialogs.figuresCopied().front()));
}

// A drawn row made by hand: a frame, a profile axes with set ticks and aspect, one line from
// (25, 105) to (75, 115), a trace and one plan letter.
ProfileRow handRow(hg::Handle fig, hg::Handle ax, std::array<double, 2> origin,
                   std::array<double, 4> f, bool reversed) {
  const double X0 = origin[0], Y0 = origin[1];
  const double x0 = X0 + f[0], x1 = X0 + f[2], y0 = Y0 + f[1], y1 = Y0 + f[3];
  const hg::Handle frame = hg::create(
      hg::Type::Line, ax,
      {{"XData", Value::row({x1, x1, x0, x0, x1})}, {"YData", Value::row({y1, y0, y0, y1, y1})}});
  const hg::Handle axes = hg::create(hg::Type::Axes, fig,
                                     {{"XLim", Value::row({0, 100})},
                                      {"YLim", Value::row({100, 120})},
                                      {"XTick", Value::row({0, 50, 100})},
                                      {"YTick", Value::row({100, 110, 120})},
                                      {"DataAspectRatio", Value::row({10, 1, 1})},
                                      {"XGrid", "on"},
                                      {"GridLineStyle", ":"},
                                      {"XDir", reversed ? "reverse" : "normal"}});
  hg::create(hg::Type::Line, axes,
             {{"XData", Value::row({25, 75})}, {"YData", Value::row({105, 115})}});
  const hg::Handle trace =
      hg::create(hg::Type::Line, ax,
                 {{"XData", Value::row({X0, X0 + 5})}, {"YData", Value::row({Y0, Y0 + 5})}});
  const hg::Handle letter =
      hg::create(hg::Type::Text, ax, {{"Position", Value::row({X0, Y0, 0})}, {"String", "A"}});
  hg::set(frame, "UserData", Value(letter));
  return {axes, frame, static_cast<double>(trace)};
}

TEST_F(ProfileWindowTest, TransferMapsTheProfileIntoItsShrunkFrame) {
  k72("menuPerfiles");
  auto& rows = editorState().p_handle;
  // Tall: the frame 40 x 100 shrinks to 40 x 80 about its centre (aspect 2), ticks 80/20 long.
  rows.push_back(handRow(fig(), ax(), {X0, Y0}, {0, 0, 40, 100}, false));
  // Wide and reversed: 100 x 40 shrinks to 20 x 40, ticks 20/10 long, x mirrored in the box.
  rows.push_back(handRow(fig(), ax(), {X0, Y0}, {50, 0, 150, 40}, true));
  editorState().contador = 2;
  prefs().setField("layerPerfiles", Value(2.0));
  const hg::Handles copies = transferirP_handle(2);
  struct Expect {
    const char* tag;
    std::vector<double> lineX, lineY;
    double tick;
  };
  const Expect expect[] = {{"DibujoPerfil:1", {10, 30}, {30, 70}, 2},
                           {"DibujoPerfil:2", {105, 95}, {10, 30}, 2}};
  for (const Expect& e : expect) {
    const hg::Handles mine = hg::findall(ax(), hg::Query().tag(e.tag));
    ASSERT_FALSE(mine.empty()) << e.tag;
    // The copied profile line is the first copy.
    const hg::Handle line = mine.back();
    const auto x = hg::xdataOf(line), y = hg::ydataOf(line);
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(x[k], X0 + e.lineX[k], 1e-9) << e.tag;
      EXPECT_NEAR(y[k], Y0 + e.lineY[k], 1e-9) << e.tag;
    }
    std::size_t dotted = 0, texts = 0;
    for (hg::Handle h : mine) {
      EXPECT_EQ(hg::get(h, "UserData").number(0), 2);
      EXPECT_EQ(hg::get(h, "Visible").str(), "on");
      if (hg::typeOf(h) == hg::Type::Text) ++texts;
      if (hg::typeOf(h) == hg::Type::Line && hg::get(h, "LineStyle").str() == ":") ++dotted;
    }
    EXPECT_EQ(dotted, 3u) << e.tag;  // the x grid at 0, 50, 100
    EXPECT_EQ(texts, 6u) << e.tag;   // three labels per axis
  }
  EXPECT_EQ(copies.size(), hg::findall(ax(), hg::Query().tag("DibujoPerfil:1")).size() +
                               hg::findall(ax(), hg::Query().tag("DibujoPerfil:2")).size());
  EXPECT_EQ(hg::get(rows[0].axes, "Tag").str(), "AxesPerfil:1");
  EXPECT_EQ(hg::get(rows[1].frame, "Tag").str(), "RectanguloPerfil:2");
  // A profile copied again leaves one set.
  const std::size_t n = hg::findall(ax(), hg::Query().tag("DibujoPerfil:1")).size();
  transferirP_handle(2);
  EXPECT_EQ(hg::findall(ax(), hg::Query().tag("DibujoPerfil:1")).size(), n);
}

TEST(ExportMatrix, LinesOfOtherStepsLeaveMissingHeights) {
  const double nan = std::nan("");
  const Value M = exportMatrix({{{0, 1, 2}, {5, nan, 7}}, {{0, 1.5, 2}, {6, 6.5, 7.5}}});
  ASSERT_EQ(M.rows(), 4u);
  ASSERT_EQ(M.cols(), 3u);
  const std::vector<double> expect = {
      0, 1, 1.5, 2, 5, kMissingHeight, kMissingHeight, 7, 6, kMissingHeight, 6.5, 7.5};
  EXPECT_EQ(std::vector<double>(M.numbers().begin(), M.numbers().end()), expect);
}

TEST_F(ProfileWindowTest, ExportWritesTheTableOrSaysWhyNot) {
  firstProfile();
  test::ScratchFolder out;
  std::vector<std::string> defaults;
  user.then("look", [&] {
    for (const char* tag : {"Edit1", "Edit2"})
      defaults.push_back(
          hg::get(hg::findall(hg::kRoot, hg::Query().tag(tag)).front(), "String").str());
  });
  user.type("Edit1", "road").type("Edit2", out.path().string()).press("OK");
  callback("pushbutton16");
  EXPECT_EQ(defaults.at(0), texto("PERFILESNombreFigura") + "_1_C_B_A.wk1");
  EXPECT_TRUE(std::filesystem::exists(out.path() / "road.wk1"));
  // Cancel writes nothing; a folder that does not exist is named in the error.
  user.press("Cancel");
  callback("pushbutton16");
  std::string shown;
  user.type("Edit1", "road2").type("Edit2", "/no/such/folder").press("OK");
  user.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
  callback("pushbutton16");
  EXPECT_NE(shown.find("/no/such/folder/road2"), std::string::npos) << shown;
  // A profile longer than a worksheet: the error says why.
  std::vector<double> s(9000), z(9000, 100.0);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.013 * static_cast<double>(i) + 0.001;
  hg::create(hg::Type::Line, row(0).axes, {{"XData", Value::row(s)}, {"YData", Value::row(z)}});
  shown.clear();
  user.type("Edit1", "long").type("Edit2", out.path().string()).press("OK");
  user.then("look",
            [&] {
              shown = test::shownTexts();
              std::replace(shown.begin(), shown.end(), '\n', ' ');
            })
      .press("OKButton");
  callback("pushbutton16");
  EXPECT_NE(shown.find("does not fit"), std::string::npos) << shown;
  EXPECT_FALSE(std::filesystem::exists(out.path() / "long.wk1"));
}

TEST_F(ProfileWindowTest, CerrarCopiesIntoThePlanOnceAndTheJobBringsTheRowsBack) {
  firstProfile();
  // An untraced second row goes at Cerrar.
  callback("pushbutton2");
  left(20, 29);
  left(34, 38);
  ASSERT_EQ(editorState().p_handle.size(), 2u);
  const double layer = roleLayer("layerPerfiles");
  callback("pushbutton4");
  EXPECT_EQ(hg::get(window(), "Visible").str(), "off");
  ASSERT_EQ(editorState().p_handle.size(), 1u);
  const auto copies = [&] { return hg::findall(ax(), hg::Query().tag("DibujoPerfil:1")); };
  const std::size_t made = copies().size();
  EXPECT_GT(made, 5u);
  for (hg::Handle h : copies()) EXPECT_EQ(hg::get(h, "UserData").number(0), layer);
  EXPECT_EQ(hg::get(row(0).axes, "Visible").str(), "off");
  // Shown again, the copies go; a second Cerrar leaves one set.
  k72("menuPerfiles");
  EXPECT_TRUE(copies().empty());
  callback("pushbutton4");
  EXPECT_EQ(copies().size(), made);

  // Saved with the window open and opened again: the row is found by its tags.
  k72("menuPerfiles");
  const std::string path = (home / "road.cvj").string();
  dialogs.chooseFile(path);
  k72("salvarComo");
  dialogs.chooseFile(path);
  k72("abrir");
  ASSERT_EQ(editorState().p_handle.size(), 1u);
  EXPECT_EQ(planLetters(row(0)).size(), 3u);
  EXPECT_EQ(linesIn(row(0).axes).size(), 1u);
}

}  // namespace
}  // namespace calvian::profiles
