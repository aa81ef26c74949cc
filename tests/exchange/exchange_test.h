#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/app_data.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/world.h"
#include "platform/value/mat_file.h"
#include "scratch_folder.h"
#include "scripted_dialogs.h"
#include "scripted_user.h"
#include "shown_texts.h"
#include "state/program_state.h"

namespace calvian::exchange::test {

// The shared scratch folder with its paths as text, as the exchange functions take them.
class Scratch : public calvian::test::ScratchFolder {
 public:
  std::string operator/(const std::string& name) const { return (path() / name).string(); }
  std::string write(const std::string& name, std::string_view bytes) const {
    return ScratchFolder::write(name, bytes).string();
  }
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The main window as the exchange code sees it: the drawing axes, the status line, the layer
// pop-up and the layer list, the English texts and the preferences a new job has, on a 1024 x 768
// screen, with a scripted user and scripted file dialogs; the console is captured.
class ExchangeTest : public ::testing::Test {
 protected:
  ExchangeTest() {
    programState() = ProgramState{};
    hg::setScreen(1024, 768, 96);
    previousSink_ = hg::setConsoleSink([this](std::string_view l) { console.emplace_back(l); });
    ProgramState& s = programState();
    s.TEXTOS =
        *val::findVariable(val::loadMat(std::filesystem::path(CALVIAN_SHARE) / "EN.mat"), "TEXTOS");
    val::Value prefs = val::Value::structure();
    prefs.setField("layer", val::Value(1.0));
    prefs.setField("tol", val::Value(0.1));
    prefs.setField("LineColor", val::Value::row({0, 0, 0}));
    prefs.setField("LineWidth", val::Value(1.0));
    prefs.setField("Marker", val::Value("+"));
    prefs.setField("MarkerSize", val::Value(3.0));
    prefs.setField("MarkerEdgeColor", val::Value::row({0, 0, 0}));
    prefs.setField("MarkerFaceColor", val::Value("none"));
    prefs.setField("FontName", val::Value("Helvetica"));
    prefs.setField("FontUnits", val::Value("points"));
    prefs.setField("FontSize", val::Value(7.0));
    prefs.setField("FontWeight", val::Value("normal"));
    prefs.setField("FontAngle", val::Value("normal"));
    prefs.setField("ACADHatchStyle", val::Value("ANSI31"));
    prefs.setField("hatchAngulo", val::Value(30.0));
    prefs.setField("DirectorioDatos", val::Value(home.path().string()));
    prefs.setField("DirectorioTrabajos", val::Value(home.path().string()));
    prefs.setField("pointer", val::Value("arrow"));
    s.valoresPorDefecto = prefs;

    s.fig = hg::create(hg::Type::Figure, hg::kRoot,
                       {{"Visible", "off"},
                        {"Tag", "QUELVARFIG"},
                        {"Units", "pixels"},
                        {"Position", val::Value::row({0, 0, 800, 600})}});
    s.ax = hg::create(hg::Type::Axes, s.fig,
                      {{"Tag", "QUELVARAXES"},
                       {"Units", "normalized"},
                       {"Position", val::Value::row({0.1, 0.1, 0.8, 0.8})},
                       {"XLim", val::Value::row({-1, 20})},
                       {"YLim", val::Value::row({-1, 20})},
                       {"DataAspectRatio", val::Value::row({1, 1, 1})},
                       {"NextPlot", "add"}});
    s.infoHandle =
        hg::create(hg::Type::Uicontrol, s.fig, {{"Style", "text"}, {"Tag", "Informacion"}});
    popup = hg::create(hg::Type::Uicontrol, s.fig,
                       {{"Style", "popupmenu"}, {"Tag", "PopUpDeCapas"}, {"String", "Layer 1"}});
    hg::setappdata(s.fig, "layers", val::Value::cellRow({val::Value("Layer 1")}));
    s.layersVisibles = {1.0};
    s.nombreTrabajo = "Untitled";
  }
  ~ExchangeTest() override {
    hg::setConsoleSink(std::move(previousSink_));
    programState() = ProgramState{};
  }

  // The axis mark of a new job.
  void markNewJob() {
    hg::create(hg::Type::Line, programState().ax,
               {{"XData", val::Value::row({-0.5, -0.5, 9.5})},
                {"YData", val::Value::row({9.5, -0.5, -0.5})},
                {"Tag", "ejesPorDefault"}});
  }

  std::string status() const { return hg::get(programState().infoHandle, "String").str(); }

  std::vector<std::string> layers() const {
    const val::Value list = hg::getappdata(programState().fig, "layers");
    std::vector<std::string> out;
    for (const val::Value& v : list.cells()) out.push_back(v.str());
    return out;
  }

  // The drawn objects of the axes, oldest first.
  hg::Handles drawing() const {
    hg::Handles h = hg::children(programState().ax);
    std::reverse(h.begin(), h.end());
    return h;
  }

  bool consoleHas(std::string_view text) const {
    for (const std::string& l : console)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  // Answers the next modal error dialog by reading its texts and pressing OK.
  // Whether a dialog's texts, as readNextDialog read them, hold a text; the dialog wraps long
  // lines, so white space is not compared.
  static bool shows(const std::string& shown, const std::string& text) {
    const auto flat = [](const std::string& s) {
      std::string out;
      for (char c : s)
        if (c != ' ' && c != '\n') out += c;
      return out;
    };
    return flat(shown).find(flat(text)) != std::string::npos;
  }

  void readNextDialog(std::string& shown) {
    user.then("read", [&shown] { shown = calvian::test::shownTexts(); }).press("OKButton");
  }

  hg::ScopedWorld world_;
  Scratch home;
  std::vector<std::string> console;
  hg::Handle popup = 0;
  hg::ScriptedUser user;
  hg::ScriptedDialogs dialogs;

 private:
  hg::ConsoleSink previousSink_;
};

}  // namespace calvian::exchange::test
