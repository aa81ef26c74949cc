#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <random>
#include <string>

#include "mainwin/tool_window_controls.h"
#include "mainwin/traducir_textos.h"
#include "platform/graphics/app_data.h"
#include "platform/render/figure_painter.h"
#include "selection_fixture.h"
#include "shown_texts.h"
#include "state/contour_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/viewer_state.h"
#include "terrain/mdt_hooks.h"
#include "terrain/mdt_window.h"

namespace calvian::terrain {

// The started program with its tool windows as start-up makes them, irregular survey points in
// the plan and the terrain-model window driven through its callbacks.
class MdtWindowTest : public test::SelectionTest {
 protected:
  MdtWindowTest() {
    if (!QGuiApplication::instance()) {
      static int argc = 1;
      static char name[] = "mdt_tests";
      static char* argv[] = {name, nullptr};
      new QGuiApplication(argc, argv);
    }
    clearToolWindows();
    installSubsystems();
    createToolWindows();
    traducirTextos();
    terrainState().Agujeros.clear();
    terrainState().PoligonalPuntosDatoMDT = 0;
    terrainState().variograma = val::Value();
    terrainState().AZ.reset();
    terrainState().Hmesh = 0;
    contourState().Gotas.clear();
    contourState().Represas = val::Value();
    hg::setappdata(programState().fig, "MDT", val::Value());
    prefs().setField("CNdetalle", val::Value(20.0));
    prefs().setField("CNtipo", val::Value(3.0));
    hg::set(handles()["popupmenu1"], "Value", val::Value(3.0));
    prefs().setField("colormap", val::Value("jet"));
    hg::set(toolWindows().figuraMDT,
            {{"Units", "pixels"}, {"Position", val::Value::row({40, 40, 480, 360})}});
  }
  ~MdtWindowTest() override {
    mdtHooks().clabelMorvela = nullptr, mdtHooks().comet3Morvela = nullptr;
  }

  static hg::Handle window() { return toolWindows().mdt_fig; }
  static hg::Handle demax() { return viewerState().DEMax; }
  static dialogs::GuiHandles handles() { return toolWindowHandles(window()); }
  static void callback(const char* tag) {
    menumdt().call(std::string(tag) + "_Callback", handles()[tag]);
  }
  static void setValue(const char* tag, double v) {
    hg::set(handles()[tag], "Value", val::Value(v));
  }
  static double valueOf(const char* tag) { return hg::get(handles()[tag], "Value").number(0); }
  static std::string enabled(const char* tag) { return hg::get(handles()[tag], "Enable").str(); }
  static val::Value record() { return hg::getappdata(programState().fig, "MDT"); }

  // Survey points of a tilted, wavy terrain at irregular places, with a repeated place.
  hg::Handles survey(int n, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    hg::Handles pts;
    for (int i = 0; i < n; ++i) {
      const double x = 5 + 28 * u(rng) + 0.013 * i, y = 4 + 21 * u(rng);
      pts.push_back(point(x, y, height(x, y)));
    }
    pts.push_back(point(17.2, 14.1, height(17.2, 14.1)));
    pts.push_back(point(17.2, 14.1, height(17.2, 14.1)));
    return pts;
  }
  static double height(double x, double y) {
    return 812.4 + 0.6 * x - 0.3 * y + 2 * std::sin(x / 3) * std::cos(y / 4);
  }

  // The data polygon clicked in the plan after the define button.
  void choosePolygon(const std::vector<std::array<double, 2>>& v) {
    user.press("OKButton");  // the summary of the chosen points
    callback("pushbutton1");
    for (std::size_t i = 0; i + 1 < v.size(); ++i) left(v[i][0], v[i][1]);
    right(v.back()[0], v.back()[1]);
  }
  void chooseAll() { choosePolygon({{2, 1}, {37, 2}, {36, 28}, {3, 29}}); }

  // Scripts the OK of the next message box and what it shows.
  void answerMessage(std::string& shown) {
    user.then("read the message", [&shown] { shown = test::shownTexts(); }).press("OKButton");
  }

  // Whether the shown texts hold the key's text, line breaks aside.
  static bool shows(const std::string& shown, const std::string& key) {
    auto squeeze = [](std::string t) {
      std::erase_if(t, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
      return t;
    };
    return squeeze(shown).find(squeeze(texto(key))) != std::string::npos;
  }
  // Records equal field by field, NaN equal to NaN.
  static bool sameRecord(const val::Value& a, const val::Value& b) {
    if (!a.isStruct() || !b.isStruct()) return a.isEmpty() && b.isEmpty();
    for (const char* f : {"ValoresX", "ValoresY", "ZI", "ZIref", "tipo"}) {
      const val::Value* x = a.findField(f);
      const val::Value* y = b.findField(f);
      if (!x || !y) {
        if (x != y) return false;
        continue;
      }
      if (x->numel() != y->numel()) return false;
      for (std::size_t k = 0; k < x->numel(); ++k)
        if (!(x->number(k) == y->number(k) ||
              (std::isnan(x->number(k)) && std::isnan(y->number(k)))))
          return false;
    }
    return true;
  }

  static QImage render() { return render::renderFigure(toolWindows().figuraMDT); }
};

}  // namespace calvian::terrain
