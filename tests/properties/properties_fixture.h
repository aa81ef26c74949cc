/*
 * Builds a small program around each test of the property windows and takes it down afterwards.
 * The constructor copies the two global states, overwrites them with known texts, preferences and
 * a bare main window, and registers the program functions. The code under test and the helpers
 * here all go through those globals, so the copies have to be taken before the first write. The
 * destructor hands the console back and restores both states, so one test's settings do not reach
 * the next.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "mainwin/cerrarfigs.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"
#include "properties/properties_functions.h"
#include "scratch_folder.h"
#include "state/editor_state.h"
#include "state/program_state.h"
#include "state/properties_state.h"

namespace calvian::properties {

// Every test gets a fresh object world with a screen, a scripted user, the console lines, the
// main window with its drawing axes and status line, language texts with the windows' keys and
// preferences with the windows' places; the program functions of the option windows are
// registered.
class PropertiesTest : public ::testing::Test {
 private:
  // Declared first, so it is built before the other members and destroyed after them. The
  // destructor body still runs with this world in place.
  hg::ScopedWorld world_;

 protected:
  PropertiesTest() {
    hg::setScreen(1600, 1000, 96);
    // The sink captures this and copies each line into console. It must be gone before the members
    // are destroyed, so the destructor puts the previous one back.
    previousSink_ = hg::setConsoleSink([this](std::string_view l) { console.emplace_back(l); });
    saved_ = programState();
    savedProps_ = propertiesState();
    ProgramState& s = programState();
    val::Value t = val::Value::structure();
    // Each text is its own key in angle brackets, for example "<Cerrar>", so an expectation shows
    // which key a window looked up.
    for (const char* key : {"Textos",
                            "Desde",
                            "Secuenciar",
                            "Cerrar",
                            "InsertarDistancia",
                            "LEYENDAtareaCulminada",
                            "LEYENDADIBUJARACOTACIONES",
                            "xplorador",
                            "Agregar",
                            "TodosLosValores",
                            "Aceptar",
                            "TTAprobar",
                            "Cancelar",
                            "TTCancelar",
                            "ERROR",
                            "ERRORAlturaNoNumerica",
                            "ERRORCurvatura",
                            "CurvaturaHorizontal",
                            "CurvaturaVertical",
                            "TTRedondHoriz",
                            "TTRedondVert",
                            "TTCerrar",
                            "LEYENDADIBUJARRECTANGULOCURVO",
                            "VENTANAACOTACIONES",
                            "InsertarElevacion",
                            "InsertarUnTexto",
                            "TTAcotMuestra"})
      t.setField(key, val::Value(std::string("<") + key + ">"));
    // Unlike the bracketed texts, these two carry an ampersand, one at the start and one inside a
    // word, so a test can tell whether a caption keeps it.
    t.setField("MENUDIBUJARRECTANGULOCURVO", val::Value("&Rounded rectangle"));
    t.setField("MENUDIBUJARCUADRADOCURVO", val::Value("Rounded s&quare"));
    s.TEXTOS = t;
    val::Value prefs = val::Value::structure();
    prefs.setField("pointer", val::Value("crosshair"));
    prefs.setField("XplorerStyle", val::Value(1.0));
    prefs.setField("Marker", val::Value("+"));
    for (const auto& [field, place] : std::vector<std::pair<const char*, std::vector<double>>>{
             {"POSmenuacotaciones", {0.4, 0.5, 0.51, 0.2}},
             {"POSeditarpuntos", {0.3, 0.5, 0.3, 0.15}},
             {"POSredondeadas", {0.5, 0.7, 0.4, 0.2}},
             {"POSMarker", {0.3, 0.3, 0.3, 0.3}}})
      prefs.setField(field, val::Value::row(place));
    s.valoresPorDefecto = prefs;
    s.OpEnDibujo.clear();
    s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Name", "plano"}});
    s.ax = hg::create(hg::Type::Axes, s.fig, {{"Tag", "ejes"}});
    s.infoHandle = hg::create(hg::Type::Uicontrol, s.fig, {{"Style", "text"}});
    // Handles from an earlier world mean nothing in this one, so both window handles start at 0.
    s.acot_fig = s.redond_fig = 0;
    propertiesState() = PropertiesState();
    ::setenv("CALVIAN_HOME", (scratch_.path()).c_str(), 1);
    ::setenv("CALVIAN_SHARE", (scratch_.path()).c_str(), 1);
    registerPropertiesFunctions();
    registerCerrarfigs();
  }
  ~PropertiesTest() override {
    // Restored first, while console still exists; previousSink_ is moved from and must not be used
    // after this.
    hg::setConsoleSink(std::move(previousSink_));
    static_cast<ProgramState&>(programState()) = saved_;
    propertiesState() = savedProps_;
    ::unsetenv("CALVIAN_HOME");
    ::unsetenv("CALVIAN_SHARE");
  }

 public:
  std::string status() const { return hg::get(programState().infoHandle, "String").str(); }
  std::string figText(const char* prop) const { return hg::get(programState().fig, prop).str(); }
  val::Value pref(const char* field) const { return programState().valoresPorDefecto.field(field); }
  // Compares the property with the text "on"; pass another on/off property to test something other
  // than Enable.
  bool on(hg::Handle h, const char* prop = "Enable") const { return hg::get(h, prop).isText("on"); }

  std::vector<std::string> console;
  hg::ScriptedUser user;

 private:
  hg::ConsoleSink previousSink_;
  ProgramState saved_;
  PropertiesState savedProps_;
  calvian::test::ScratchFolder scratch_;
};

}  // namespace calvian::properties
